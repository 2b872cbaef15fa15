#pragma once
// The two map formats, numbered as the window's format selectors list them.

enum class MapFormat {
    Harrow = 0,  // ".mdb", Access (Jet 4), protocol "ado"
    Tessel = 1,  // ".dbm", SQLite, "sqlite-3" or "sqlite-2.8"
};

inline constexpr MapFormat kHarrowFormat = MapFormat::Harrow;
inline constexpr MapFormat kTesselFormat = MapFormat::Tessel;

// The format's place in the format selectors and in the extension table.
constexpr int FormatIndex(MapFormat format)
{
    return static_cast<int>(format);
}

// The format at a place in the format selectors: 0 is Harrow, 1 Tessel.
constexpr MapFormat FormatAt(int index)
{
    return index == 0 ? MapFormat::Harrow : MapFormat::Tessel;
}

// The format a map of `format` converts to by default.
constexpr MapFormat OtherFormat(MapFormat format)
{
    return format == MapFormat::Harrow ? MapFormat::Tessel : MapFormat::Harrow;
}
