#pragma once
// A list of equally sized images, drawn by index, enabled or disabled.

#include <QImage>
#include <QList>
#include <QObject>

class QPainter;

class TImageList : public QObject {
    Q_OBJECT
public:
    TImageList(int width, int height, QObject* parent = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return static_cast<int>(FImages.size()); }

    // Appends an image (scaled to the list's size when it differs); answers its index.
    int Add(const QImage& image);
    QImage Image(int index) const;

    // Draws image `index` at (x, y); disabled images are drawn greyed and
    // faded.  Out-of-range indexes draw nothing.
    void Draw(QPainter& p, int x, int y, int index, bool enabled = true) const;

private:
    int FWidth;
    int FHeight;
    QList<QImage> FImages;
};
