#pragma once
// Windows-1252, the code page of text written on Western Windows systems.

#include <cstdint>

// The character a Windows-1252 byte stands for, as Windows converts it: the
// five bytes the code page leaves unassigned give the C1 control of the same
// number (0x81 gives U+0081).
std::uint32_t Cp1252CodePoint(std::uint8_t byte);
