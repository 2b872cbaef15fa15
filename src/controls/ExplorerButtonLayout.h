#pragma once
// Placement of glyph and caption inside an explorer button (pure arithmetic).

#include "controls/ExplorerButtonTypes.h"

struct ButtonLayoutInput {
    int width = 0;
    int height = 0;
    int textW = 0;
    int textH = 0;
    int glyphW = 0;
    int glyphH = 0;
    int popupW = 0;   // room kept for the drop-down mark (0 or 12)
    int spacing = 0;  // between glyph and caption
    int margin = 2;   // the button's Margin; below -1 it pins the glyph to an edge
    bool hasGlyph = false;
    TAlignment alignment = taCenter;
    TExplorerButtonLayout layout = blBitmapTop;
};

struct ButtonLayout {
    int textX = 0;
    int textY = 0;
    int glyphX = 0;
    int glyphY = 0;
    int textW = 0;  // the caption width, shortened for side-by-side layouts
};

// Left edge of caption and glyph when nothing else decides it.
constexpr int kButtonEdge = 3;

ButtonLayout LayoutButton(const ButtonLayoutInput& in);
