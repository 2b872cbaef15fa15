/*
 * Keeps images at one fixed size in ARGB32 and draws them by index, greying a private copy for the
 * disabled look.
 */
#include "controls/ImageList.h"

#include <QPainter>

TImageList::TImageList(int width, int height, QObject* parent)
    : QObject(parent), FWidth(width), FHeight(height)
{}

int TImageList::Add(const QImage& image)
{
    // ARGB32 makes the QRgb writes in Draw valid. Scaling ignores aspect ratio, so a 32x16 image
    // is squashed into a 16x16 list.
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    if (img.size() != QSize(FWidth, FHeight))
        img = img.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImages.append(img);
    return Count() - 1;
}

QImage TImageList::Image(int index) const
{
    // An out-of-range index yields a null image, which Draw treats as nothing to draw.
    return index >= 0 && index < Count() ? FImages.at(index) : QImage();
}

void TImageList::Draw(QPainter& p, int x, int y, int index, bool enabled) const
{
    QImage img = Image(index);
    if (img.isNull())
        return;
    if (!enabled) {
        // Grey, half faded.
        for (int yy = 0; yy < img.height(); ++yy) {
            // Non-const scanLine detaches the copy, so the image held in the list keeps its
            // colours.
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(yy));
            for (int xx = 0; xx < img.width(); ++xx) {
                const int g = qGray(line[xx]);
                // Alpha is halved, so an opaque 255 becomes 127.
                line[xx] = qRgba(g, g, g, qAlpha(line[xx]) / 2);
            }
        }
    }
    p.drawImage(x, y, img);
}
