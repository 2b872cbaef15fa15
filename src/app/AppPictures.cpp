/*
 * Draws the window's pictures and the program icon with QPainter onto transparent images, then
 * returns them as pixmaps, or as an image for the icon. Each window picture starts from Blank at
 * its size in units times the requested ratio, so the painter draws in window units while the
 * pixels match the screen. Three helpers are shared: Arrow builds an arrow outline, DrawRooms
 * draws a small grid of joined rooms, and DrawDrum draws a shaded database drum. ProgramIconImage
 * instead draws at ratio 1 and scales its painter from a 64-unit square to the requested pixel
 * size. No state is kept between calls.
 */
#include "app/AppPictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QSize kHeaderSize(100, 40);
constexpr int kGoSize = 24;
constexpr int kSwapSize = 24;
constexpr int kRepairSize = 16;
constexpr QSize kBrowseSize(12, 11);
// Icon drawings are made on a 64-unit square and scaled.
constexpr qreal kIconUnits = 64.0;

// A transparent picture of `size` units at `ratio` pixels per unit; a
// painter on it draws in units.
QImage Blank(QSize size, qreal ratio = 1.0)
{
    // QSize times a ratio rounds each side, so 12 x 11 units at ratio 1.5 gives an 18 x 17 pixel
    // image.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    // With this ratio set, a painter on the image and the window showing the pixmap both measure
    // in units, not pixels.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    return image;
}

// An arrow along the x axis from `x0` to `x1` at height `y` (head at x1).
QPainterPath Arrow(qreal x0, qreal x1, qreal y, qreal stem, qreal head)
{
    // dir is +1 for an arrow pointing right and -1 for one pointing left; neck is where the head
    // begins, `head` units back from the tip, so Arrow(22, 2, 16.5, 4, 5.5) has its neck at x 7.5.
    const qreal dir = x1 > x0 ? 1.0 : -1.0;
    const qreal neck = x1 - dir * head;
    QPainterPath path;
    // The outline runs along the top of the stem, out to the upper barb, to the tip, to the lower
    // barb and back along the bottom. `head` is both the head's length and its half-height.
    path.moveTo(x0, y - stem / 2);
    path.lineTo(neck, y - stem / 2);
    path.lineTo(neck, y - head);
    path.lineTo(x1, y);
    path.lineTo(neck, y + head);
    path.lineTo(neck, y + stem / 2);
    path.lineTo(x0, y + stem / 2);
    path.closeSubpath();
    return path;
}

// A little map: rooms joined by exits, in a box of `cell`-sized rooms.
void DrawRooms(QPainter& p, QPointF origin, qreal cell, const QColor& room, const QColor& exit)
{
    // Room positions on a 3 x 2 grid and the exits between them.
    static constexpr int kRooms[][2] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}};
    // Each exit holds two indexes into kRooms.
    static constexpr int kExits[][2] = {{0, 1}, {1, 2}, {1, 3}, {3, 4}, {2, 4}};
    // Room centres are 1.8 cells apart, which leaves 0.8 cell between rooms for the exit lines; at
    // cell 7 the step is 12.6 and the map is 32.2 units wide.
    const qreal step = cell * 1.8;
    auto centre = [&](int i) {
        return origin + QPointF(kRooms[i][0] * step + cell / 2, kRooms[i][1] * step + cell / 2);
    };
    // Exits are drawn before the rooms so that the filled rooms cover the line ends at their
    // centres.
    p.setPen(QPen(exit, cell / 4.0, Qt::SolidLine, Qt::RoundCap));
    for (const auto& e : kExits)
        p.drawLine(centre(e[0]), centre(e[1]));
    p.setPen(QPen(exit, cell / 8.0));
    p.setBrush(room);
    for (std::size_t i = 0; i < std::size(kRooms); ++i)
        p.drawRect(QRectF(centre(static_cast<int>(i)) - QPointF(cell / 2, cell / 2), QSizeF(cell, cell)));
}

// A database drum of width `w` and height `h` at `topLeft`.
void DrawDrum(QPainter& p, QPointF topLeft, qreal w, qreal h, const QColor& body, const QColor& line)
{
    // The top and bottom ellipses are a quarter of the height tall.
    const qreal lid = h / 4;
    QRectF top(topLeft, QSizeF(w, lid));
    QPainterPath drum;
    // The body runs down the left side, along the lower half of the bottom ellipse (180 degrees
    // turning to 360), up the right side and back over the upper half of the top ellipse; the full
    // lid ellipse is drawn over it afterwards.
    drum.moveTo(topLeft + QPointF(0, lid / 2));
    drum.lineTo(topLeft + QPointF(0, h - lid / 2));
    drum.arcTo(QRectF(topLeft + QPointF(0, h - lid), QSizeF(w, lid)), 180, 180);
    drum.lineTo(topLeft + QPointF(w, lid / 2));
    drum.arcTo(top, 0, -180);
    // A left-to-right shade, lighter then darker, gives the body a rounded look.
    QLinearGradient shade(topLeft, topLeft + QPointF(w, 0));
    shade.setColorAt(0, body.lighter(130));
    shade.setColorAt(1, body.darker(120));
    p.setPen(QPen(line, 1));
    p.setBrush(shade);
    p.drawPath(drum);
    p.setBrush(body.lighter(150));
    p.drawEllipse(top);
}

}  // namespace

qreal ScreenPixelRatio()
{
    // qGuiApp is only usable under a QGuiApplication, so a missing or console-only application
    // falls back to 1.0.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap HeaderPicture(qreal Ratio)
{
    QImage image = Blank(kHeaderSize, Ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // In 100 x 40 units: the rooms run from x 4 to about x 36, the arrow from 45 to 64 at
    // mid-height, and the drum from x 70 to 94, 6 to 34 down.
    DrawRooms(p, QPointF(4, 9), 7, QColor(0xF4, 0xF8, 0xFF), QColor(0x2F, 0x5D, 0x9E));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0x8A, 0x1A));
    p.drawPath(Arrow(45, 64, 20, 5, 7));
    DrawDrum(p, QPointF(70, 6), 24, 28, QColor(0x3D, 0x9A, 0x4B), QColor(0x1F, 0x5A, 0x28));
    return QPixmap::fromImage(image);
}

QPixmap GoPicture(qreal Ratio)
{
    QImage image = Blank(QSize(kGoSize, kGoSize), Ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre sits up and left of the disc's centre (12, 12), which puts the
    // highlight there.
    QRadialGradient disc(QPointF(9, 8), 15);
    disc.setColorAt(0, QColor(0x8E, 0xDB, 0x7A));
    disc.setColorAt(1, QColor(0x2E, 0x8B, 0x2E));
    p.setPen(QPen(QColor(0x1E, 0x5E, 0x1E), 1));
    p.setBrush(disc);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A white arrow across the disc at its centre height.
    p.drawPath(Arrow(6, 19, 12, 4.5, 6));
    return QPixmap::fromImage(image);
}

QPixmap SwapPicture(qreal Ratio)
{
    QImage image = Blank(QSize(kSwapSize, kSwapSize), Ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1D, 0x4E, 0x89), 0.8));
    p.setBrush(QColor(0x3A, 0x7B, 0xD5));
    // Two arrows pointing opposite ways over the same span, the upper one pointing right and the
    // lower one pointing left.
    p.drawPath(Arrow(2, 22, 7.5, 4, 5.5));
    p.setPen(QPen(QColor(0x9A, 0x55, 0x0C), 0.8));
    p.setBrush(QColor(0xE8, 0x8A, 0x1A));
    p.drawPath(Arrow(22, 2, 16.5, 4, 5.5));
    return QPixmap::fromImage(image);
}

QPixmap RepairPicture(qreal Ratio)
{
    QImage image = Blank(QSize(kRepairSize, kRepairSize), Ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A spanner: a round head with an open jaw, and a handle down to the left.
    QPainterPath head;
    head.addEllipse(QPointF(11, 5), 4.2, 4.2);
    QPainterPath jaw;
    jaw.addRect(QRectF(10, 0, 2.6, 5.5));
    // Translating, rotating and translating back turns the jaw 45 degrees about the head's centre
    // (11, 5) rather than about the origin.
    QTransform turn;
    turn.translate(11, 5);
    turn.rotate(45);
    turn.translate(-11, -5);
    QPainterPath tool = head.subtracted(turn.map(jaw));
    QPainterPath handle;
    // The handle starts inside the head's circle (about 2.5 units from its centre, radius 4.2), so
    // the union is one joined shape with a single outline.
    handle.moveTo(9.2, 6.8);
    handle.lineTo(2.2, 13.8);
    QPainterPathStroker stroker;
    stroker.setWidth(3.2);
    stroker.setCapStyle(Qt::RoundCap);
    tool = tool.united(stroker.createStroke(handle));
    p.setPen(QPen(QColor(0x37, 0x47, 0x4F), 0.9));
    p.setBrush(QColor(0x90, 0xA4, 0xAE));
    p.drawPath(tool);
    return QPixmap::fromImage(image);
}

QPixmap BrowsePicture(qreal Ratio)
{
    QImage image = Blank(kBrowseSize, Ratio);
    // No antialiasing here: the whole-unit rectangles stay crisp on the pixel grid.
    QPainter p(&image);
    // A folder: tab on the left, body below.
    p.setPen(QColor(0xA0, 0x70, 0x10));
    p.setBrush(QColor(0xF5, 0xC8, 0x4C));
    p.drawRect(0, 1, 4, 2);
    p.drawRect(0, 2, 11, 8);
    p.setPen(QColor(0xFD, 0xE6, 0x9A));
    p.drawLine(1, 3, 10, 3);
    return QPixmap::fromImage(image);
}

QImage ProgramIconImage(int Size)
{
    QImage image = Blank(QSize(Size, Size));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing is in 64-unit space; at Size 16 each unit is a quarter of a pixel.
    p.scale(Size / kIconUnits, Size / kIconUnits);
    QLinearGradient back(0, 0, 0, kIconUnits);
    back.setColorAt(0, QColor(0x4A, 0x90, 0xE2));
    back.setColorAt(1, QColor(0x1C, 0x4F, 0x96));
    p.setPen(QPen(QColor(0x12, 0x35, 0x66), 2));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
    DrawRooms(p, QPointF(9, 10), 10, QColor(0xF4, 0xF8, 0xFF), QColor(0xDD, 0xE8, 0xF7));
    p.setPen(QPen(QColor(0x7A, 0x45, 0x08), 1.2));
    p.setBrush(QColor(0xF2, 0x99, 0x1E));
    // The arrow at y 50 ends at x 40, where the drum's left edge begins.
    p.drawPath(Arrow(10, 40, 50, 7, 8));
    DrawDrum(p, QPointF(40, 34), 17, 22, QColor(0x3D, 0x9A, 0x4B), QColor(0x14, 0x44, 0x1C));
    return image;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // QIcon picks the closest of these pixmaps for each size it is asked for.
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}
