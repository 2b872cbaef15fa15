#pragma once
// The fuzz input as a file on disk, since maps are opened by name.

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to a scratch file (one per process) and returns its name.
std::string WriteFuzzFile(const std::uint8_t* data, std::size_t size, const char* extension);
