#pragma once
// Drawing routines of the explorer button that work on a QPainter alone:
// bevels, frame, drop-down mark, captions, the down pattern and the gauge
// arithmetic.  Lines follow the classic "move to / line to" rule: each
// segment includes its start pixel and leaves out its end pixel.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <initializer_list>

#include "controls/ExplorerButtonTypes.h"

class QPainter;

// Draws a polyline of horizontal and vertical segments, each segment without
// its end pixel (so a closed outline is drawn exactly once).
void DrawPolyline(QPainter& p, std::initializer_list<QPoint> points, const QColor& color);

// The bevel of a button of `size` at inset `n`: nothing without boShowBevel;
// with boShowBorder a black outline first (and the bevel one pixel further
// in).  Top-left is highlight for raised+bsRaised and sunken+bsLowered,
// shadow otherwise; bottom-right takes the other colour.
void DrawBevel(QPainter& p, QSize size, bool sunken, int n, TExplorerButtonOptions options,
               TBevelStyle bevelStyle);

// A one-pixel outline round the whole button.
void DrawFrame(QPainter& p, QSize size, const QColor& color);

// Width of the drop-down mark and the room kept for it.
constexpr int kPopupMarkWidth = 7;
constexpr int kPopupReserve = 12;
// A downward triangle, 7 pixels wide and 4 rows high, whose top row is y - 1.
void DrawPopupMark(QPainter& p, int x, int y, const QColor& color);

// Measures `text` as DrawCaption lays it out in `rect` (only its left, top
// and width are read): answers the rectangle from rect's top-left to the
// right and bottom edge of the text.
QRect CalcCaptionRect(QPainter& p, const QString& text, const QRect& rect, TAlignment alignment,
                      bool wordWrap);

// Draws `text` (with accelerator underline) in `rect`, clipped to it; a
// single-line text wider than the rectangle ends in an ellipsis.
void DrawCaption(QPainter& p, const QRect& rect, const QString& text, TAlignment alignment, bool wordWrap,
                 const QColor& color);

// The caption of a disabled button: highlight one pixel right and down, then
// shadow in place.
void DrawEmbossedCaption(QPainter& p, const QRect& rect, const QString& text, TAlignment alignment,
                         bool wordWrap);

// The 8 x 8 pattern a down button is filled with: button face, with the
// highlight colour where x and y are both even or both odd.  Shared by all
// buttons; built on first use, released by ReleaseDownPattern.
const QImage& DownPattern();
void ReleaseDownPattern();

// Length of the filled part of a gauge of `span` pixels: 0 for a zero
// maximum, the full span at or above the maximum, 0 at or below zero; in
// between it is never 0 nor the full span.
std::int64_t GaugeScale(std::int64_t value, std::int64_t span, std::int64_t maximum);
