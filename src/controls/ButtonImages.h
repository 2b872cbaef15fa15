#pragma once
// Glyph drawing and the generated glyphs of the explorer button: masked
// drawing, the disabled look and the shaded "no focus" copy.  Works on
// QPainter and QImage only.

#include <QImage>

#include "controls/ExplorerButtonTypes.h"

class QPainter;

// The size a glyph takes on the button: its pixels divided by its device
// pixel ratio (a 48 x 48 image made for a doubled screen covers 24 x 24).
QSize GlyphSize(const QImage& bitmap);

// Draws `bitmap` at (x, y) leaving out every pixel of the colour at (0, 0).
void DrawMaskedBitmap(QPainter& p, const QImage& bitmap, int x, int y);

// Draws the disabled look of `bitmap` at (x, y).
// - 8-bit palette images: every palette entry but the one used by the
//   bottom-right pixel becomes a grey pulled toward the lightness of the
//   button face (darker entries keep a quarter of their distance below it,
//   lighter ones half of their distance above); the colour of the
//   bottom-left pixel is left out as transparent.
// - other images: a monochrome copy (black where a pixel is neither the
//   colour at (0, 0) nor white) is stamped in the highlight colour one
//   pixel right and down, then in the shadow colour in place.
void DrawDisabledBitmap(QPainter& p, int x, int y, const QImage& bitmap);

// The greyed palette of an 8-bit image as DrawDisabledBitmap uses it: a copy
// of `bitmap` with its palette (256 entries) replaced.
QImage GreyedPaletteImage(const QImage& bitmap);

// The monochrome copy DrawDisabledBitmap stamps: true where ink is drawn.
QImage MonochromeMask(const QImage& bitmap);

// The shaded copy of `source`: every pixel not of the colour at (0, 0) is
// replaced by white, highlight, shadow or black after the sum of its red,
// green and blue values, against the thresholds of `shading`.
QImage GenerateShadedImage(const QImage& source, TExplorerButtonShadingType shading);
