/*
 * A horizontal splitter whose handles each carry a centred hot zone: a left click pressed and
 * released inside the zone closes or reopens the first pane, while presses elsewhere drag the
 * handle as usual. THotZoneSplitter computes the zone's rectangle and remembers the first pane's
 * last open width in openWidth_. Each THotZoneHandle paints the zone, sets the cursor as the
 * pointer moves, and records in hotPress_ whether the current press began in the zone, so that
 * moves and the release are kept from the normal drag.
 */
#include "app/HotZoneSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHotZoneLength = 60;
constexpr int kGripDots = 9;
}  // namespace

THotZoneSplitter::THotZoneSplitter(QWidget* Parent) : QSplitter(Qt::Horizontal, Parent)
{
    setHandleWidth(kHandleWidth);
    setOpaqueResize(true);
    // With panes not collapsible, dragging cannot close one; only ToggleFirstPane makes the first
    // pane collapsible, and only while it is closed.
    setChildrenCollapsible(false);
}

bool THotZoneSplitter::FirstPaneClosed() const
{
    // sizes().value(0) gives 0 for an empty list, so the count check keeps an empty splitter from
    // counting as closed.
    return count() > 1 && sizes().value(0) == 0;
}

void THotZoneSplitter::ToggleFirstPane()
{
    if (count() < 2)
        return;
    QList<int> now = sizes();
    // The two widths are kept as one total, so the second pane takes whatever the first gives up.
    const int total = now[0] + now[1];
    if (now[0] > 0) {
        openWidth_ = now[0];
        // Collapsible is set before the sizes, since a pane that is not collapsible would be held
        // at its minimum width instead of 0.
        setCollapsible(0, true);
        setSizes({0, total});
    } else {
        // With no recorded width (a first pane that starts closed), PositionAfterOpen is used.
        // With panes of 200 and 600, closing stores 200 and gives 0 and 800, and reopening gives
        // 200 and 600.
        const int width = openWidth_ > 0 ? openWidth_ : PositionAfterOpen;
        setSizes({width, total - width});
        setCollapsible(0, false);
    }
}

QRect THotZoneSplitter::HotZoneRect(const QRect& HandleRect)
{
    // The zone is at most 60 tall and centred on the handle; a handle only 40 tall is hot over all
    // 40.
    const int length = std::min(kHotZoneLength, HandleRect.height());
    return QRect(HandleRect.left(), HandleRect.center().y() - length / 2, HandleRect.width(), length);
}

QSplitterHandle* THotZoneSplitter::createHandle()
{
    return new THotZoneHandle(orientation(), this);
}

THotZoneHandle::THotZoneHandle(Qt::Orientation Orientation, THotZoneSplitter* Parent)
    : QSplitterHandle(Orientation, Parent), splitter_(Parent)
{
    // Tracking sends moves with no button held, which the cursor change needs.
    setMouseTracking(true);
}

bool THotZoneHandle::InHotZone(const QPoint& Point) const
{
    return THotZoneSplitter::HotZoneRect(rect()).contains(Point);
}

void THotZoneHandle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect zone = THotZoneSplitter::HotZoneRect(rect());
    // A raised strip with a column of grip dots and an arrow that points
    // the way a click moves the pane's edge.
    QLinearGradient face(zone.topLeft(), zone.topRight());
    face.setColorAt(0, palette().color(QPalette::Light));
    face.setColorAt(1, palette().color(QPalette::Midlight));
    p.fillRect(zone.adjusted(1, 0, -1, 0), face);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(zone.adjusted(1, 0, -2, -1));
    const int x = zone.center().x();
    for (int i = 0; i < kGripDots; ++i) {
        // Nine dots, 4 apart from 14 below the zone's top, fill y 14 to 46 of a full 60-tall zone.
        const int y = zone.top() + 14 + i * 4;
        p.fillRect(x, y, 2, 2, palette().color(QPalette::Dark));
        p.fillRect(x + 1, y + 1, 1, 1, palette().color(QPalette::Light));
    }
    p.setRenderHint(QPainter::Antialiasing);
    const bool closed = splitter_->FirstPaneClosed();
    // The arrows point right while the pane is closed and left while it is open, the way a click
    // would move the edge.
    const qreal dir = closed ? 1.0 : -1.0;
    for (int y : {zone.top() + 6, zone.bottom() - 6}) {
        QPainterPath arrow;
        arrow.moveTo(x + 1 + dir * 2.5, y);
        arrow.lineTo(x + 1 - dir * 1.5, y - 3);
        arrow.lineTo(x + 1 - dir * 1.5, y + 3);
        arrow.closeSubpath();
        p.fillPath(arrow, palette().color(QPalette::Dark));
    }
}

void THotZoneHandle::mousePressEvent(QMouseEvent* Event)
{
    // A hot press is kept from the base handle, so no drag starts.
    hotPress_ = Event->button() == Qt::LeftButton && InHotZone(Event->position().toPoint());
    if (!hotPress_)
        QSplitterHandle::mousePressEvent(Event);
}

void THotZoneHandle::mouseMoveEvent(QMouseEvent* Event)
{
    const bool hot = InHotZone(Event->position().toPoint());
    setCursor(hot ? Qt::PointingHandCursor : Qt::SplitHCursor);
    // While a hot press is held, moves are not passed on, so the handle stays put.
    if (!hotPress_)
        QSplitterHandle::mouseMoveEvent(Event);
}

void THotZoneHandle::mouseReleaseEvent(QMouseEvent* Event)
{
    if (hotPress_) {
        hotPress_ = false;
        // Releasing outside the zone cancels the toggle.
        if (InHotZone(Event->position().toPoint()))
            splitter_->ToggleFirstPane();
        // Repaints so the arrows turn to match the pane's new state.
        update();
        return;
    }
    QSplitterHandle::mouseReleaseEvent(Event);
}
