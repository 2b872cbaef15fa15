/*
 * Checks whether text is well-formed UTF-8 and returns it unchanged when it is. Otherwise it reads
 * every byte as Windows-1252 and re-encodes it, so text in either encoding comes out as UTF-8.
 */
#include "db/sqlite/Cp1252.h"

#include <cstdint>
#include <cstring>

#include "util/Cp1252.h"
#include "util/Utf8.h"

bool IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        std::uint64_t eight;  // eight ASCII bytes at a time
        // Skips eight bytes at once when none of them has its high bit set; memcpy reads them
        // without an unaligned access.
        if (end - p >= 8 && (std::memcpy(&eight, p, 8), (eight & 0x8080808080808080ull) == 0)) {
            p += 8;
            continue;
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else
            return false;
        // The lead byte and its continuation bytes must all fit: with extra 2 and only two bytes
        // left, end - p is 2 and the sequence is refused as cut short.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, for example C0 80 decodes to 0, which is below the minimum 0x80.
        // It also refuses values past U+10FFFF and surrogates.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

std::string Utf8FromUtf8OrCp1252(const std::string& text)
{
    if (IsValidUtf8(text))
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char ch : text)
        AppendUtf8(out, Cp1252CodePoint(static_cast<std::uint8_t>(ch)));
    return out;
}
