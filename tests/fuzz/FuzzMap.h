#pragma once
// The fuzz input as a map file on disk (maps are opened by name), read the
// way a conversion reads it.

#include "engine/MapFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to a scratch file (one per process) and returns its name.
std::string WriteFuzzFile(const std::uint8_t* data, std::size_t size, const char* extension);

// Opens the file as a map of the format and reads its catalogue, every
// table's columns, indexes and rows (every value, long ones included).
// Errors are the expected outcome for damaged input and are swallowed.
void ReadWholeMap(const std::string& file, MapFormat format);
