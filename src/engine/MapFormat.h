#pragma once
// The two map formats, numbered as the window's format selectors list them.

using MapFormat = int;
inline constexpr MapFormat kHarrowFormat = 0;  // ".mdb", Access (Jet 4), protocol "ado"
inline constexpr MapFormat kTesselFormat = 1;  // ".dbm", SQLite, "sqlite-3" or "sqlite-2.8"
