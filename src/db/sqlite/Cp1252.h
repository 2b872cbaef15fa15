#pragma once
// Text read from maps written on Windows may be in the Windows-1252 code page
// rather than UTF-8.

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);
// UTF-8 text unchanged; anything else taken as Windows-1252 and converted.
std::string Utf8FromUtf8OrCp1252(const std::string& text);
