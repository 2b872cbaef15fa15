#pragma once
// Glyphs drawn in code for the gallery (no image files needed).

#include <QColor>
#include <QImage>

// Mask colour of the glyphs (their pixel at (0, 0)).
inline const QColor kGlyphKey(255, 0, 255);

// A right-pointing arrow in `color` on the mask colour, size x size, 24-bit.
QImage ArrowGlyph(int size, QColor color);
// Two opposed arrows ("swap"), 24-bit.
QImage SwapGlyph(int size);
// A small spanner-like glyph as an 8-bit palette image.
QImage PaletteGlyph(int size);
