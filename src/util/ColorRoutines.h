#pragma once
// Colour arithmetic shared by the custom controls: conversion between RGB
// colours and hue/lightness/saturation on a 0..240 scale, and signed integer
// maximum and minimum.  Nothing here depends on a windowing toolkit.

#include <cstdint>

// A colour value as the controls store it (32 bits).  A plain RGB colour holds
//   bits  0-7   red
//   bits  8-15  green
//   bits 16-23  blue
// A negative value names a system colour (high byte $FF, low byte the system
// colour index); the controls resolve those through the application palette
// before they reach the routines below.
using TColor = std::int32_t;

// The HLS scale: hue, lightness and saturation each run from 0 to 240.
constexpr int kHlsMax = 240;
// RGB channels run from 0 to 255.
constexpr int kRgbMax = 255;
// Hue given to colours without one (greys).
constexpr int kUndefinedHue = 160;

// Splits an RGB colour into hue, lightness and saturation (each 0..240).
// Only bits 0-23 of `color` are read: resolve system colours first.
void ColorToHLS(TColor color, int& hue, int& lightness, int& saturation);

// Builds the RGB colour for hue, lightness and saturation (each 0..240).
TColor HLSToRGB(int hue, int lightness, int saturation);

// One channel of an HLS-to-RGB conversion, on the 0..240 scale.  All values
// are unsigned 16-bit, so hues below zero arrive wrapped near 65536.
std::uint16_t HueToRGB(std::uint16_t magic1, std::uint16_t magic2, std::uint16_t hue);

// Signed maximum and minimum: b when a < b (a > b), else a.
inline int IntMax(int a, int b)
{
    return a < b ? b : a;
}
inline int IntMin(int a, int b)
{
    return a > b ? b : a;
}

// Channel access and assembly for RGB colours.
constexpr int RedOf(TColor c)
{
    return c & 0xFF;
}
constexpr int GreenOf(TColor c)
{
    return (c >> 8) & 0xFF;
}
constexpr int BlueOf(TColor c)
{
    return (c >> 16) & 0xFF;
}
constexpr TColor RGBColor(int r, int g, int b)
{
    return r + g * 256 + b * 65536;
}
