#pragma once
// The window's own pictures, drawn in code: the header picture, the glyphs of
// Go, Swap, Repair and Browse, and the program icon.

#include <QIcon>
#include <QImage>
#include <QPixmap>

QPixmap HeaderPicture();  // 100 x 40
QPixmap GoPicture();      // 24 x 24
QPixmap SwapPicture();    // 24 x 24
QPixmap RepairPicture();  // 16 x 16
QPixmap BrowsePicture();  // 12 x 11

// The program icon at `Size` x `Size` pixels (needs no application object,
// so the build can write it out for the desktop).
QImage ProgramIconImage(int Size);
// The program icon at the usual sizes.
QIcon ProgramIcon();
