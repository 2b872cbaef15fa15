// Key column = flag byte, then the value bytes (none when NULL):
//   flag 0x7F value ascending, 0x80 value descending, 0x00 NULL ascending, 0xFF NULL descending.
// Ascending value bytes (descending: every value byte inverted):
//   Byte        the byte
//   Integer, Long, Currency   big-endian two's complement, top bit flipped
//   Single, Double, Date/Time big-endian IEEE bits; sign clear: flip top bit; sign set: invert all
//   Boolean     00 = True, FF = False (never NULL)
//   Text        General (legacy) collation:
//                 primary bytes 01 [extra part] [01 01 01 unprintable part] 00
//               descending: the body up to the last part plus a 00, inverted, then 00.

#include "jet/write/IndexKey.h"

#include <cstdio>
#include <cstring>

namespace jet::write {
namespace {

// Ascending, NULL (0x00) sorts before any value (0x7F). Descending, values (0x80) sort before NULL
// (0xFF).
constexpr std::uint8_t kFlagAscending = 0x7F;
constexpr std::uint8_t kFlagDescending = 0x80;
constexpr std::uint8_t kNullAscending = 0x00;
constexpr std::uint8_t kNullDescending = 0xFF;
// Text longer than 255 UTF-16 units is cut to that length before keying.
constexpr std::size_t kMaxKeyCharacters = 255;
constexpr std::uint8_t kEndText = 0x01;
constexpr std::uint8_t kEndKey = 0x00;
constexpr std::uint8_t kExtraFiller = 0x02;
constexpr std::uint8_t kUnprintableMarker = 0x06;
// An unprintable character is stored as the word 0x8000 | (7 + 4 × positions), high byte first,
// then a marker and the character's extra byte. Worked example: after two printed positions, 7 + 8
// = 15 gives 0x800F, so the bytes are 0x80, 0x0F, 0x06, extra.
constexpr std::uint16_t kUnprintableBase = 0x8000;
constexpr std::uint16_t kUnprintableFirst = 7;
constexpr std::uint16_t kUnprintableStep = 4;

enum class Cls { Ignored, Primary, Diacritic, Unprintable };
struct Code {
    Cls cls;
    const char* primary;
    std::uint8_t extra;
};
// Indexed by the UTF-16 unit 0..255, so only Latin-1 text can be keyed.
const Code kLatin1Codes[256] = {
#include "jet/write/GeneralSortTable.inc"
};

// Writes the low `bytes` bytes of `bits`, most significant first. Worked example: 0x1234 with 2
// gives 12 34.
void PutBigEndian(Bytes& key, std::uint64_t bits, int bytes) {
    for (int k = bytes - 1; k >= 0; --k) PutU8(key, static_cast<std::uint8_t>(bits >> (8 * k)));
}

// Flips bytes only from `from` onward, which leaves the flag byte and any earlier key columns
// untouched.
void Invert(Bytes& b, std::size_t from) {
    for (std::size_t k = from; k < b.size(); ++k) b[k] = static_cast<char>(~static_cast<std::uint8_t>(b[k]));
}

}  // namespace

bool IsIndexableType(JetType type) {
    switch (type) {
    case JetType::Boolean:
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
    case JetType::DateTime:
    case JetType::Text:
        return true;
    default:
        return false;
    }
}

Status GeneralTextKey(const std::u16string& input, Bytes& out) {
    // Trailing spaces are stripped, so "ab " and "ab" produce the same key.
    std::u16string text = input.substr(0, kMaxKeyCharacters);
    while (!text.empty() && text.back() == u' ') text.pop_back();
    Bytes primary, extra, unprintable;
    bool anyDiacritic = false;
    std::uint16_t positions = 0;
    for (char16_t ch : text) {
        // An error returns before anything is appended to out, so the key is left as it was.
        if (ch > 0xFF)
            return Status::Error("the character U+" + [&] {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(ch));
                return std::string(hex);
            }() + " cannot be placed in a text index: the General sort order is known here only up to U+00FF");
        const Code& code = kLatin1Codes[ch];
        switch (code.cls) {
        case Cls::Ignored:
            break;
        case Cls::Primary:
        case Cls::Diacritic:
            primary += code.primary;
            if (code.cls == Cls::Diacritic) anyDiacritic = true;
            // Plain characters add filler to the extra part, so each diacritic byte stays at the
            // position of its character.
            PutU8(extra, code.cls == Cls::Diacritic ? code.extra : kExtraFiller);
            ++positions;
            break;
        case Cls::Unprintable:
            PutU8(unprintable, static_cast<std::uint8_t>((kUnprintableBase | (kUnprintableFirst + kUnprintableStep * positions)) >> 8));
            PutU8(unprintable, static_cast<std::uint8_t>((kUnprintableFirst + kUnprintableStep * positions) & 0xFF));
            PutU8(unprintable, kUnprintableMarker);
            PutU8(unprintable, code.extra);
            break;
        }
    }
    out += primary;
    PutU8(out, kEndText);
    if (anyDiacritic) {
        // Trailing filler, 0x01 and 0x00 bytes are trimmed, and the extra part is written only
        // when some diacritic occurred.
        while (!extra.empty() && (extra.back() == kExtraFiller || extra.back() == 0x01 || extra.back() == 0x00))
            extra.pop_back();
        out += extra;
    }
    if (!unprintable.empty()) {
        out.append(3, static_cast<char>(kEndText));
        out += unprintable;
    }
    return Status::Ok();
}

Status AppendKeyColumn(Bytes& key, JetType type, const TypedValue& value, bool ascending) {
    // Boolean skips the NULL path and is keyed from value.b alone.
    if (value.null && type != JetType::Boolean) {
        PutU8(key, ascending ? kNullAscending : kNullDescending);
        return Status::Ok();
    }
    PutU8(key, ascending ? kFlagAscending : kFlagDescending);
    const std::size_t from = key.size();
    switch (type) {
    case JetType::Boolean:
        PutU8(key, value.b ? 0x00 : 0xFF);
        break;
    case JetType::Byte:
        PutU8(key, static_cast<std::uint8_t>(value.i));
        break;
    case JetType::Integer:
        // Flipping the sign bit makes two's-complement order match unsigned byte order: -1
        // (0xFFFF) becomes 0x7FFF, 0 becomes 0x8000, and 1 becomes 0x8001.
        PutBigEndian(key, static_cast<std::uint16_t>(value.i) ^ 0x8000u, 2);
        break;
    case JetType::Long:
        PutBigEndian(key, static_cast<std::uint32_t>(value.i) ^ 0x80000000u, 4);
        break;
    case JetType::Currency:
        PutBigEndian(key, static_cast<std::uint64_t>(value.i) ^ 0x8000000000000000ull, 8);
        break;
    case JetType::Single: {
        // A Single key is built from the double rounded to float.
        const float f = static_cast<float>(value.d);
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // Positive values flip only the sign bit, so they sort above negatives. Negative values
        // are fully inverted, so larger magnitudes sort lower. Worked example: 1.0f, 0x3F800000,
        // becomes 0xBF800000; -1.0f, 0xBF800000, becomes 0x407FFFFF.
        bits = (bits & 0x80000000u) ? ~bits : (bits ^ 0x80000000u);
        PutBigEndian(key, bits, 4);
        break;
    }
    case JetType::Double:
    case JetType::DateTime: {
        std::uint64_t bits;
        std::memcpy(&bits, &value.d, sizeof bits);
        bits = (bits & 0x8000000000000000ull) ? ~bits : (bits ^ 0x8000000000000000ull);
        PutBigEndian(key, bits, 8);
        break;
    }
    case JetType::Text: {
        JET_RETURN_IF_ERROR(GeneralTextKey(value.text, key));
        if (!ascending) {
            // For descending text, the 00 added before inverting becomes FF. The closing 00 after
            // it stays uninverted.
            PutU8(key, kEndKey);
            Invert(key, from);
        }
        PutU8(key, kEndKey);
        return Status::Ok();
    }
    default:
        return Status::Error("columns of this type cannot be indexed");
    }
    // Descending order inverts every value byte, which reverses the byte order of the values.
    if (!ascending) Invert(key, from);
    return Status::Ok();
}

}  // namespace jet::write
