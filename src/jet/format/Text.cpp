#include "jet/format/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "jet/format/Bytes.h"
#include "jet/format/Format.h"
#include "util/Cp1252.h"
#include "util/Utf8.h"

static_assert(std::endian::native == std::endian::little, "AppendUtf16 reads four units as one word");

namespace jet {
namespace {

constexpr uint8_t kCompressedMark0 = 0xFF;
constexpr uint8_t kCompressedMark1 = 0xFE;

}  // namespace

void AppendCodePoint(uint32_t cp, std::string& out)
{
    AppendUtf8(out, cp);
}

void AppendUtf16(const uint8_t* p, size_t n, std::string& out)
{
    // Converted a stretch at a time into a buffer with room for the longest
    // form (3 bytes a unit, 4 for a pair whose second unit is past the stretch).
    constexpr size_t kStretch = 256;
    constexpr uint64_t kNonAscii = 0xFF80FF80FF80FF80ull;  // four units read as one word
    char buffer[kStretch * 3 + 4];
    const size_t units = n / 2;
    size_t i = 0;
    while (i < units) {
        char* dst = buffer;
        const size_t end = std::min(units, i + kStretch);
        while (i < end) {
            uint64_t a, b;  // eight units, four to a little-endian word
            if (i + 8 <= end && (std::memcpy(&a, p + 2 * i, 8), std::memcpy(&b, p + 2 * i + 8, 8),
                                 ((a | b) & kNonAscii) == 0)) {
                // 00 d 00 c 00 b 00 a -> d c b a, twice.
                a = (a | (a >> 8)) & 0x0000FFFF0000FFFFull;
                b = (b | (b >> 8)) & 0x0000FFFF0000FFFFull;
                const uint64_t eight = ((a | (a >> 16)) & 0xFFFFFFFFull) | ((b | (b >> 16)) << 32);
                std::memcpy(dst, &eight, 8);
                dst += 8;
                i += 8;
                continue;
            }
            uint32_t u = Get16(p + 2 * i++);
            if (u < 0x80) {
                *dst++ = char(u);
                continue;
            }
            if (u >= 0xD800 && u <= 0xDFFF) {
                const uint32_t low = i < units ? Get16(p + 2 * i) : 0;
                if (u <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                    dst = PutUtf8(dst, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
                u = 0xFFFD;
            }
            dst = PutUtf8(dst, u);
        }
        out.append(buffer, size_t(dst - buffer));
    }
}

namespace {

// Appends one byte a character, U+0000-U+00FF.
void AppendLatin1(const uint8_t* p, size_t n, std::string& out)
{
    constexpr size_t kStretch = 256;
    char buffer[kStretch * 2];
    for (size_t i = 0; i < n;) {
        char* dst = buffer;
        for (const size_t end = std::min(n, i + kStretch); i < end; ++i)
            dst = PutUtf8(dst, p[i]);
        out.append(buffer, size_t(dst - buffer));
    }
}

}  // namespace

TextDecoder::TextDecoder(bool jet3, uint16_t codePage, bool forced)
    : jet3_(jet3), codePage_(codePage ? codePage : kCodePage1252), forced_(forced)
{}

TextDecoder::~TextDecoder() = default;

void TextDecoder::Decode(const uint8_t* p, size_t n, std::string& out, uint16_t codePage)
{
    out.clear();
    if (jet3_) {
        DecodeCodePage(p, n, out, (codePage && !forced_) ? codePage : codePage_);
        return;
    }
    if (n >= 2 && p[0] == kCompressedMark0 && p[1] == kCompressedMark1) {
        bool compressed = true;
        size_t i = 2;
        while (i < n) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                size_t j = i;
                while (j < n && p[j] != 0)
                    ++j;
                AppendLatin1(p + i, j - i, out);
                i = j;
            } else if (i + 1 < n) {
                // Plain stretch: run to the next toggle byte at a character boundary.
                size_t j = i;
                while (j + 1 < n && p[j] != 0)
                    j += 2;
                AppendUtf16(p + i, j - i, out);
                i = j;
                if (j + 1 >= n && j < n && p[j] != 0)
                    break;
            } else {
                break;
            }
        }
        return;
    }
    AppendUtf16(p, n, out);
}

void TextDecoder::DecodeName(const uint8_t* p, size_t n, std::string& out)
{
    out.clear();
    if (jet3_)
        DecodeCodePage(p, n, out, codePage_);
    else
        AppendUtf16(p, n, out);
}

platform::CodePageDecoder* TextDecoder::Converter(uint16_t codePage)
{
    std::unique_ptr<platform::CodePageDecoder>& slot = codePage == codePage_ ? main_ : other_;
    if (!slot || slot->CodePage() != codePage)
        slot = std::make_unique<platform::CodePageDecoder>(codePage);
    return slot->Valid() ? slot.get() : nullptr;
}

void TextDecoder::DecodeCodePage(const uint8_t* p, size_t n, std::string& out, uint16_t codePage)
{
    bool ascii = true;
    for (size_t i = 0; i < n && ascii; ++i)
        ascii = p[i] < 0x80;
    if (ascii) {
        out.assign(reinterpret_cast<const char*>(p), n);
        return;
    }
    // Windows-1252 by our table rather than the system's converter, which
    // refuses the five bytes the code page leaves unassigned.
    platform::CodePageDecoder* converter = codePage == kCodePage1252 ? nullptr : Converter(codePage);
    if (converter) {
        converter->Decode(p, n, out);
        return;
    }
    // Windows-1252, or a code page without a converter: Windows-1252 by table.
    for (size_t i = 0; i < n; ++i)
        AppendCodePoint(Cp1252CodePoint(p[i]), out);
}

}  // namespace jet
