#pragma once
// A splitter whose handle carries a hot zone: a click on it closes the first
// (left) pane, and a second click opens it again at the width it had, or at
// `PositionAfterOpen` when it had none.  Dragging the handle elsewhere sizes
// the pane as usual, with the contents following.

#include <QSplitter>
#include <QSplitterHandle>

class THotZoneSplitter : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kHandleWidth = 8;

    explicit THotZoneSplitter(QWidget* Parent);

    int PositionAfterOpen = 200;

    bool FirstPaneClosed() const;
    // Closes or reopens the first pane.
    void ToggleFirstPane();
    // Where the hot zone lies in the handle's own coordinates.
    static QRect HotZoneRect(const QRect& HandleRect);

protected:
    QSplitterHandle* createHandle() override;

private:
    int openWidth_ = 0;
};

class THotZoneHandle : public QSplitterHandle {
    Q_OBJECT
public:
    THotZoneHandle(Qt::Orientation Orientation, THotZoneSplitter* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool InHotZone(const QPoint& Point) const;

    THotZoneSplitter* splitter_;
    bool hotPress_ = false;
};
