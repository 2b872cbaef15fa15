// Compressed text: FF FE, then one byte per character U+0001..U+00FF.  (A 0x00
// byte would switch to two-byte mode; the writer compresses only values that
// never need it, which is also the only form Access was seen to produce.)

#include "jet/format/TextEncode.h"

#include <bit>
#include <cstring>

#include "util/Utf8.h"

namespace jet {
namespace {

// Written for each byte that does not start a valid sequence, and for each decoded code point
// above U+10FFFF.
constexpr char16_t kReplacement = 0xFFFD;
// Values of fewer than three units stay plain UTF-16LE, because with the two-byte FF FE header,
// compressing two characters saves nothing.
constexpr std::size_t kMinCompressedLength = 3;

}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8)
{
    std::u16string out;
    Utf8ToUtf16(utf8, out);
    return out;
}

void Utf8ToUtf16(const std::string& utf8, std::u16string& out)
{
    // At most one unit a byte: written in place, then cut to size.
    out.resize(utf8.size());
    char16_t* dst = out.data();
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        std::uint64_t eight;  // eight ASCII bytes at a time
        // The memcpy inside the condition runs only when eight bytes remain, and the path is taken
        // only when none of them has its top bit set, so each byte is one unit.
        if (i + 8 <= n && (std::memcpy(&eight, utf8.data() + i, 8), (eight & 0x8080808080808080ull) == 0)) {
            // d c b a -> 00 d 00 c 00 b 00 a, twice.
            std::uint64_t low = eight & 0xFFFFFFFFull, high = eight >> 32;
            // The first step moves the upper byte pair of each 32-bit half up by 16 bits, and the
            // second gives each byte its own 16-bit lane, so on a little-endian host bytes a b c d
            // land as units a b c d.
            low = (low | (low << 16)) & 0x0000FFFF0000FFFFull;
            high = (high | (high << 16)) & 0x0000FFFF0000FFFFull;
            low = (low | (low << 8)) & 0x00FF00FF00FF00FFull;
            high = (high | (high << 8)) & 0x00FF00FF00FF00FFull;
            std::memcpy(dst, &low, 8);
            std::memcpy(dst + 4, &high, 8);
            dst += 8;
            i += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = 0;
        std::size_t extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            *dst++ = kReplacement;
            ++i;
            continue;
        }
        // A cut-short or broken sequence yields one U+FFFD for its lead byte only. Scanning
        // resumes at i + 1, so each stray continuation byte hits the replacement branch above: E2
        // 82 at the end gives U+FFFD U+FFFD.
        bool bad = false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        if (bad) {
            *dst++ = kReplacement;
            ++i;
            continue;
        }
        i += extra + 1;
        // U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D and low ten bits 0x200 give the
        // pair D83D DE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            *dst++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *dst++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else if (cp > 0x10FFFF) {
            *dst++ = kReplacement;
        } else {
            *dst++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        // Only a high unit followed by a low unit is joined: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = U+1F600. Every other unit, lone surrogates included, goes to AppendUtf8
        // unchanged.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

Bytes EncodeUtf16(const std::u16string& text)
{
    Bytes b;
    EncodeUtf16(text, b);
    return b;
}

void EncodeUtf16(const std::u16string& text, Bytes& out)
{
    static_assert(std::endian::native == std::endian::little, "the units are copied as they lie in memory");
    out.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

Bytes EncodeUtf16(const std::string& utf8)
{
    return EncodeUtf16(Utf8ToUtf16(utf8));
}

void EncodeTextValue(const std::u16string& text, bool compressionAllowed, Bytes& out)
{
    if (!compressionAllowed || text.size() < kMinCompressedLength)
        return EncodeUtf16(text, out);
    // Written as compressed while every unit is in U+0001..U+00FF, four units at a time.
    constexpr std::uint64_t kHighBytes = 0xFF00FF00FF00FF00ull;
    constexpr std::uint64_t kOnes = 0x0001000100010001ull;
    constexpr std::uint64_t kTops = 0x8000800080008000ull;
    out.resize(text.size() + 2);
    out[0] = static_cast<char>(0xFF);
    out[1] = static_cast<char>(0xFE);
    char* dst = out.data() + 2;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4, dst += 4) {
        std::uint64_t four;
        std::memcpy(&four, text.data() + i, 8);
        // kHighBytes catches a unit above U+00FF, and the second test is nonzero exactly when some
        // 16-bit lane is zero. Either way the plain UTF-16 form replaces whatever was already
        // written to out.
        if ((four & kHighBytes) != 0 || ((four - kOnes) & ~four & kTops) != 0)
            return EncodeUtf16(text, out);  // a unit above U+00FF, or U+0000
        // The first step puts units a and b into the low 16 bits and units c and d into bits
        // 32-47. The second shifts c and d down beside them, leaving a b c d as the four low
        // bytes.
        four = (four | (four >> 8)) & 0x0000FFFF0000FFFFull;
        const auto packed = static_cast<std::uint32_t>(four | (four >> 16));
        std::memcpy(dst, &packed, 4);
    }
    for (; i < text.size(); ++i) {
        if (text[i] == 0 || text[i] > 0xFF)
            return EncodeUtf16(text, out);
        *dst++ = static_cast<char>(text[i]);
    }
}

bool EncodeCompressedTextValue(std::string_view utf8, bool compressionAllowed, Bytes& out)
{
    // At most one byte a character, written in place, then cut to size.
    constexpr std::uint64_t kTops = 0x8080808080808080ull;
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr unsigned char kLatin1Lead = 0xC2;  // C2 80..C3 BF: U+0080..U+00FF
    if (!compressionAllowed || utf8.size() < kMinCompressedLength)
        return false;
    out.resize(utf8.size() + 2);
    char* const start = out.data();
    char* dst = start + 2;
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        std::uint64_t eight;  // eight ASCII bytes, none zero, copied as they are
        // Eight bytes are copied together only when none has its top bit set and none is zero,
        // since a zero byte would be the mode-switch byte in the stored form.
        if (i + 8 <= n && (std::memcpy(&eight, utf8.data() + i, 8),
                           (eight & kTops) == 0 && ((eight - kOnes) & ~eight & kTops) == 0)) {
            std::memcpy(dst, &eight, 8);
            dst += 8;
            i += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c != 0 && c < 0x80) {
            *dst++ = static_cast<char>(c);
            ++i;
            continue;
        }
        const auto next = i + 1 < n ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        // Only C2 or C3 followed by a continuation byte becomes one byte. Any other lead, a 00
        // byte, or a lead at the very end (where next reads as 0) makes the whole value fall back.
        if ((c != kLatin1Lead && c != kLatin1Lead + 1) || (next & 0xC0) != 0x80) {
            out.clear();
            return false;
        }
        *dst++ = static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        i += 2;
    }
    // The byte-length test above is not enough: C3 A9 C3 A9 is four bytes but only two characters.
    if (static_cast<std::size_t>(dst - start - 2) < kMinCompressedLength) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(dst - start));
    out[0] = static_cast<char>(0xFF);
    out[1] = static_cast<char>(0xFE);
    return true;
}

}  // namespace jet
