// Key column = flag byte, then the value bytes (none when NULL):
//   flag 0x7F value ascending, 0x80 value descending, 0x00 NULL ascending, 0xFF NULL descending.
// Ascending value bytes (descending: every value byte inverted):
//   Byte        the byte
//   Integer, Long, Currency, Large Number   big-endian two's complement, top bit flipped
//   Single, Double, Date/Time big-endian IEEE bits; sign clear: flip top bit; sign set: invert all
//   Boolean     00 = True, FF = False (never NULL)
//   Decimal     FF + the 16-byte big-endian magnitude; negative: 00 + the
//               magnitude inverted.  Descending, Jet 4 keeps the order of
//               Access 2000-2003 (fixed in ACE 12): positive FF + inverted
//               magnitude, negative 00 + magnitude, so negatives still come
//               first (from Jackcess' legacy numeric index codes; not checked
//               against a file Access wrote)
//   Text, Memo  General (legacy) collation (GeneralSortOrder.cpp), then 00;
//               descending: the collation bytes plus a 00, inverted, then 00.

#include "jet/format/IndexKey.h"

#include "jet/format/GeneralSortOrder.h"

#include <cstdio>
#include <cstring>

namespace jet {
namespace {

constexpr std::uint8_t kFlagAscending = 0x7F;
constexpr std::uint8_t kFlagDescending = 0x80;
constexpr std::uint8_t kNullAscending = 0x00;
constexpr std::uint8_t kNullDescending = 0xFF;
constexpr std::uint8_t kEndKey = 0x00;
constexpr std::uint8_t kDecimalPositiveSign = 0xFF;
constexpr std::uint8_t kDecimalNegativeSign = 0x00;

void PutBigEndian(Bytes& key, std::uint64_t bits, int bytes)
{
    char be[8];
    for (int k = 0; k < bytes; ++k)
        be[k] = static_cast<char>(bits >> (8 * (bytes - 1 - k)));
    key.append(be, static_cast<std::size_t>(bytes));
}

void Invert(Bytes& b, std::size_t from)
{
    for (std::size_t k = from; k < b.size(); ++k)
        b[k] = static_cast<char>(~static_cast<std::uint8_t>(b[k]));
}

}  // namespace

bool IsIndexableType(JetType type)
{
    switch (type) {
    case JetType::Boolean:
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Currency:
    case JetType::BigInt:  // read only: the writer makes no such column
    case JetType::Single:
    case JetType::Double:
    case JetType::DateTime:
    case JetType::Decimal:
    case JetType::Text:
    case JetType::Memo:  // its first 255 characters, like Text
        return true;
    default:
        return false;
    }
}

void AppendKeyColumn(Bytes& key, JetType type, const StoredValue& value, bool ascending)
{
    if (value.null && type != JetType::Boolean) {
        PutU8(key, ascending ? kNullAscending : kNullDescending);
        return;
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
        PutBigEndian(key, static_cast<std::uint16_t>(value.i) ^ 0x8000u, 2);
        break;
    case JetType::Long:
        PutBigEndian(key, static_cast<std::uint32_t>(value.i) ^ 0x80000000u, 4);
        break;
    case JetType::Currency:
    case JetType::BigInt:
        PutBigEndian(key, static_cast<std::uint64_t>(value.i) ^ 0x8000000000000000ull, 8);
        break;
    case JetType::Single: {
        const float f = static_cast<float>(value.d);
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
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
    case JetType::Decimal: {
        const bool negative = value.b;
        PutU8(key, negative ? kDecimalNegativeSign : kDecimalPositiveSign);
        const std::size_t magnitude = key.size();
        PutBigEndian(key, static_cast<std::uint64_t>(value.decimal >> 64), 8);
        PutBigEndian(key, static_cast<std::uint64_t>(value.decimal), 8);
        if (negative == ascending)
            Invert(key, magnitude);
        return;
    }
    case JetType::Text:
    case JetType::Memo: {
        AppendGeneralSortKey(value.text, key);
        if (!ascending) {
            PutU8(key, kEndKey);
            Invert(key, from);
        }
        PutU8(key, kEndKey);
        return;
    }
    default:
        throw Error(ErrorKind::Misuse, "columns of this type cannot be indexed");
    }
    if (!ascending)
        Invert(key, from);
}

}  // namespace jet
