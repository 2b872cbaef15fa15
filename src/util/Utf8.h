#pragma once
// The UTF-8 encoder: one code point to its one to four bytes.  Header-only:
// the hot paths of text decoding inline it.

#include <cstdint>
#include <string>

// Writes the UTF-8 form of `cp` (at most U+10FFFF) at `out`; returns the end.
inline char* PutUtf8(char* out, std::uint32_t cp)
{
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

inline void AppendUtf8(std::string& out, std::uint32_t cp)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(PutUtf8(bytes, cp) - bytes));
}
