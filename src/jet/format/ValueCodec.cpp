// Stored forms (little-endian): Byte u8; Integer int16; Long int32; Currency
// int64 = value x 10 000; Single/Double IEEE; Date/Time double days since
// 1899-12-30; Text UTF-16LE or compressed (FF FE + Latin-1 bytes); Boolean only
// in the null mask; Decimal a sign byte (0x80 negative) and the magnitude x
// 10^scale as four u32 words, most significant word first.

#include "jet/format/ValueCodec.h"

#include <cstring>

#include "jet/format/ColumnTypes.h"
#include "jet/format/RowLayout.h"
#include "jet/format/TextEncode.h"

namespace jet {

Bytes FixedBytes(const ColumnDef& column, const StoredValue& v)
{
    Bytes b;
    FixedBytes(column, v, b);
    return b;
}

void FixedBytes(const ColumnDef& column, const StoredValue& v, Bytes& b)
{
    // Filled little-endian according to the type, then padded with zeros or cut to column.length.
    b.clear();
    switch (column.type) {
    case JetType::Byte:
        PutU8(b, static_cast<std::uint8_t>(v.i));
        break;
    case JetType::Integer:
        PutU16(b, static_cast<std::uint16_t>(v.i));
        break;
    case JetType::Long:
        PutU32(b, static_cast<std::uint32_t>(v.i));
        break;
    case JetType::Currency:
        PutU64(b, static_cast<std::uint64_t>(v.i));
        break;
    case JetType::Single: {
        const float f = static_cast<float>(v.d);
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        PutU32(b, bits);
        break;
    }
    case JetType::Double:
    case JetType::DateTime: {
        std::uint64_t bits;
        std::memcpy(&bits, &v.d, sizeof bits);
        PutU64(b, bits);
        break;
    }
    case JetType::Text:
        // A fixed Text slot holds plain UTF-16LE, never the compressed form, sized to the column's
        // byte length by the resize below.
        EncodeUtf16(v.text, b);
        break;
    case JetType::Decimal:
        PutU8(b, v.b ? kDecimalNegative : 0);
        // Word 3 comes first, so the magnitude's most significant 32 bits follow the sign byte.
        for (int w = kDecimalWords - 1; w >= 0; --w)
            PutU32(b, static_cast<std::uint32_t>(v.decimal >> (32 * w)));
        break;
    default:
        // Any other type is written from v.bytes as it stands.
        b = v.bytes;
        break;
    }
    b.resize(column.length, '\0');
}

void DecodeStoredText(std::string_view stored, std::u16string& out)
{
    out.clear();
    // FF FE starts in one-byte mode and each 00 byte flips the mode, so FF FE 41 42 00 3A 04
    // decodes to A, B, U+043A. In two-byte mode, a lone last byte ends the value.
    if (stored.size() >= 2 && GetU8(stored, 0) == 0xFF && GetU8(stored, 1) == 0xFE) {
        bool compressed = true;
        for (std::size_t i = 2; i < stored.size();) {
            if (GetU8(stored, i) == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                out.push_back(GetU8(stored, i++));
            } else if (i + 1 < stored.size()) {
                out.push_back(GetU16(stored, i));
                i += 2;
            } else {
                break;
            }
        }
        return;
    }
    // In plain UTF-16LE, an odd trailing byte is dropped by the halving.
    out.resize(stored.size() / 2);
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = GetU16(stored, 2 * k);
}

// Sets only the fields the type uses; null and the other fields are left to the caller.
void DecodeStoredValue(JetType type, std::string_view bytes, StoredValue* v)
{
    // Two little-endian u32 reads are joined into one u64, low word first.
    auto u64 = [&]() { return GetU32(bytes, 0) | (static_cast<std::uint64_t>(GetU32(bytes, 4)) << 32); };
    switch (type) {
    case JetType::Byte:
        v->i = GetU8(bytes, 0);
        break;
    case JetType::Integer:
        // The cast through int16_t sign-extends, so stored FF FF reads as -1.
        v->i = static_cast<std::int16_t>(GetU16(bytes, 0));
        break;
    case JetType::Long:
        v->i = static_cast<std::int32_t>(GetU32(bytes, 0));
        break;
    case JetType::Currency:
        v->i = static_cast<std::int64_t>(u64());
        break;
    case JetType::Single: {
        const std::uint32_t bits = GetU32(bytes, 0);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        v->d = f;
        break;
    }
    case JetType::Double:
    case JetType::DateTime: {
        const std::uint64_t bits = u64();
        std::memcpy(&v->d, &bits, sizeof v->d);
        break;
    }
    case JetType::Text:
        DecodeStoredText(bytes, v->text);
        break;
    case JetType::BigInt:
        v->i = static_cast<std::int64_t>(u64());
        break;
    case JetType::Decimal: {
        // A value cut short reads as if zero-filled.
        Bytes full(bytes);
        full.resize(TypeInfo(JetType::Decimal).fixedSize, '\0');
        v->b = (GetU8(full, 0) & kDecimalNegative) != 0;
        v->decimal = 0;
        for (int w = 0; w < kDecimalWords; ++w)
            v->decimal = (v->decimal << 32) | GetU32(full, 1 + 4 * static_cast<std::size_t>(w));
        break;
    }
    default:
        v->bytes.assign(bytes);
        break;
    }
}

void DecodeColumn(const ColumnDef& column, std::string_view row, StoredValue* v)
{
    v->Clear();
    // The row starts with a u16 column count, and the null mask at the row's end is sized from
    // that count.
    const std::uint16_t columnCount = GetU16(row, 0);
    const std::size_t maskAt = row.size() - NullMaskLength(columnCount);
    // A column numbered at or beyond the row's count reads as absent.
    const bool present =
        column.number < columnCount &&
        NullMaskBit(reinterpret_cast<const std::uint8_t*>(row.data()) + maskAt, column.number);
    // A Boolean's value is its mask bit, so it is never NULL.
    if (column.type == JetType::Boolean) {
        v->null = false;
        v->b = present;
        return;
    }
    if (!present)
        return;
    v->null = false;
    if (column.fixed()) {
        DecodeStoredValue(column.type,
                          row.substr(FixedColumnPosition(kJet4, column.fixedOffset), column.length), v);
        return;
    }
    const std::uint16_t nvar = GetU16(row, VarCountPosition(maskAt));
    // A row with fewer variable entries than varIndex + 1 holds NULL for this column.
    if (column.varIndex >= nvar) {
        v->null = true;
        return;
    }
    // The value runs from its offset entry to the next one: entries 10 and 25 give 15 bytes
    // starting at row byte 10.
    const std::size_t start = GetU16(row, VarOffsetPosition(maskAt, column.varIndex));
    const std::size_t end = GetU16(row, VarOffsetPosition(maskAt, column.varIndex + 1u));
    DecodeStoredValue(column.type, row.substr(start, end - start), v);
}

}  // namespace jet
