#pragma once
// The window's own pictures, drawn in code: the header picture, the glyphs of
// Go, Swap, Repair and Browse, and the program icon.  The window's pictures
// are drawn for a device pixel ratio (2: twice as many pixels each way, for
// a doubled screen), so that they stay sharp on a scaled screen; their sizes
// below are in the window's own units.

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The highest device pixel ratio among the screens; 1 without a GUI
// application.
qreal ScreenPixelRatio();

QPixmap HeaderPicture(qreal Ratio = ScreenPixelRatio());  // 100 x 40
QPixmap GoPicture(qreal Ratio = ScreenPixelRatio());      // 24 x 24
QPixmap SwapPicture(qreal Ratio = ScreenPixelRatio());    // 24 x 24
QPixmap RepairPicture(qreal Ratio = ScreenPixelRatio());  // 16 x 16
QPixmap BrowsePicture(qreal Ratio = ScreenPixelRatio());  // 12 x 11

// The program icon at `Size` x `Size` pixels (needs no application object,
// so the build can write it out for the desktop).
QImage ProgramIconImage(int Size);
// The program icon at the usual sizes.
QIcon ProgramIcon();
