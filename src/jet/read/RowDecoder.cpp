/*
 * Split finds where each column's bytes lie in one stored row and records a pointer, a size and a
 * presence flag in `fields_`; Decode then turns those bytes into a Value. Split must run before
 * IsNull or Decode. The pointers point into the row buffer, so they stay valid only as long as
 * that buffer does. Fixed columns are located by their offset in the fixed area, variable columns
 * by the offset table that ReadVarOffsets reads in the Jet 4 form (2-byte offsets) or the Jet 3
 * form (1-byte offsets plus a jump table). FailRow throws through the Store, so no decode
 * continues after it.
 */
#include "jet/read/RowDecoder.h"

#include <cstdio>

#include "jet/format/Bytes.h"
#include "jet/format/ColumnTypes.h"
#include "jet/format/Format.h"
#include "jet/format/RowLayout.h"
#include "jet/read/LongValue.h"
#include "jet/read/Store.h"

namespace jet {
namespace {

// Jet 3 offsets are single bytes, so each passed jump-table entry adds 256 to the offsets that
// follow.
constexpr size_t kJumpStep = 256;
constexpr uint8_t kMaxDecimalScale = 38;  // a 128-bit magnitude has at most 39 digits

void GuidText(const uint8_t* p, std::string& out)
{
    char buf[40];
    // The first three groups come from Get32 and Get16; the last eight bytes are printed in stored
    // order. The text takes 38 characters, which fits in 40 with the terminator.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Get32(p),
                  Get16(p + 4), Get16(p + 6), p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    out.assign(buf);
}

__extension__ typedef unsigned __int128 u128;

// The exact decimal text of magnitude / 10^scale.
void DecimalDigits(u128 m, bool negative, uint8_t scale, std::string& out)
{
    // Room for the 39 digits of a 128-bit magnitude, or for scale + 1 digits at the largest
    // allowed scale of 38.
    char digits[kMaxDecimalScale + 2];
    int n = 0;
    do {
        digits[n++] = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0);
    // Pads with zeros so at least one digit comes before the point. Example: m = 5, scale 3 gives
    // the digits 5,0,0,0, printed as "0.005".
    while (n <= scale)
        digits[n++] = '0';
    out.clear();
    // The sign is dropped only when the whole output is the single digit 0.
    if (negative && !(n == 1 && digits[0] == '0'))
        out.push_back('-');
    for (int i = n - 1; i >= 0; --i) {
        out.push_back(digits[i]);
        // The point goes after the digit at index `scale`, which leaves exactly `scale` digits
        // after it.
        if (i == scale && scale > 0)
            out.push_back('.');
    }
}

// Decimal: sign byte, then the magnitude x 10^scale as four u32 LE words,
// most significant word first.
void DecimalText(const uint8_t* p, uint8_t scale, std::string& out)
{
    u128 m = 0;
    for (int w = 0; w < 4; ++w)
        m = (m << 32) | Get32(p + 1 + 4 * w);
    DecimalDigits(m, (p[0] & kDecimalNegative) != 0, scale, out);
}

// The digits of a Date/Time Extended field; false when one is not a digit.
bool ReadDigits(const uint8_t* p, size_t count, int64_t& out)
{
    out = 0;
    for (size_t k = 0; k < count; ++k) {
        // Any byte outside '0' to '9' rejects the whole field.
        if (p[k] < '0' || p[k] > '9')
            return false;
        out = out * 10 + (p[k] - '0');
    }
    return true;
}

}  // namespace

size_t NaturalSize(JetType type)
{
    return TypeInfo(type).fixedSize;
}

// `fields_` has one entry per column and is reused for every row this decoder splits.
RowDecoder::RowDecoder(Store& store, std::shared_ptr<const TableDef> def)
    : store_(store), def_(std::move(def)), fields_(def_->columns.size())
{}

void RowDecoder::FailRow(const std::string& what) const
{
    store_.Fail("table '" + def_->name + "', page " + std::to_string(page_) + ", row " +
                    std::to_string(slot_) + ": " + what,
                page_, def_->name);
}

CellName RowDecoder::Where(size_t column) const
{
    return CellName{&def_->name, &def_->columns[column].name, page_, slot_};
}

void RowDecoder::ReadVarOffsets(const uint8_t* row, size_t size, size_t maskBytes, size_t& varAreaEnd)
{
    const Format& f = store_.Fmt();
    varOffsets_.clear();
    // Jet 4 form: a 2-byte variable-column count sits before the null mask, followed by 2-byte
    // offsets placed by the RowLayout helpers.
    if (!f.jet3) {
        if (size < maskBytes + 4)
            FailRow("too short for its variable-column table");
        const size_t maskAt = size - maskBytes;
        size_t varCount = Get16(row + VarCountPosition(maskAt));
        size_t tableBytes = VarTableLength(varCount);
        if (maskBytes + tableBytes + 2 > size)
            FailRow("variable-column count " + std::to_string(varCount) + " does not fit the row");
        // varCount + 1 entries are read; the last one marks the end of the last variable column's
        // data.
        for (size_t k = 0; k <= varCount; ++k)
            varOffsets_.push_back(Get16(row + VarOffsetPosition(maskAt, k)));
        // The variable data area ends where the offset table begins.
        varAreaEnd = size - maskBytes - tableBytes;
        return;
    }
    // Jet 3: 1-byte offsets (the last one is EOD), with the jump table.
    if (size < maskBytes + 2)
        FailRow("too short for its variable-column table");
    // In Jet 3, the variable-column count is the single byte just before the null mask.
    size_t varCount = row[size - maskBytes - 1];
    // One jump entry is allowed per 256 bytes of row. For example, a 600-byte row gives (600 - 1)
    // / 256 = 2.
    size_t jumps = (size - 1) / kJumpStep;
    if (maskBytes + jumps + 2 > size)
        FailRow("jump table does not fit the row");
    // Working back from the end of the row: the mask, the count byte, then the jump bytes. The
    // offset entries then grow downward from `colPtr`, so entry i is at colPtr - i.
    size_t colPtr = size - maskBytes - jumps - 2;  // offset entry 0
    if (colPtr < varCount + 1)
        FailRow("variable-column count " + std::to_string(varCount) + " does not fit the row");
    // When the start of the offset entries lies in an earlier 256-byte block than `jumps` implies,
    // the last jump is dropped. Example: jumps 2 and colPtr - varCount = 500 gives 500 / 256 = 1 <
    // 2, so jumps becomes 1.
    if ((colPtr - varCount) / kJumpStep < jumps)
        --jumps;  // the last jump is a dummy
    size_t used = 0;
    for (size_t i = 0; i <= varCount; ++i) {
        // Each jump entry holds the index of the first offset past a 256-byte boundary; every
        // entry reached by index i adds 256 to that offset and to all later ones.
        while (used < jumps && i == row[size - maskBytes - 2 - used])
            ++used;
        varOffsets_.push_back(uint16_t(row[colPtr - i] + used * kJumpStep));
    }
    // The variable data area ends just before the lowest offset entry.
    varAreaEnd = colPtr - varCount;
}

void RowDecoder::Split(const uint8_t* row, size_t size, uint32_t page, uint32_t slot)
{
    // Kept so that FailRow and Where can name this row in messages.
    page_ = page;
    slot_ = slot;
    const Format& f = store_.Fmt();
    const TableDef& def = *def_;
    size_t w = f.rowCountWidth;
    if (size < w)
        FailRow("empty row");
    // The column count is one or two bytes wide, depending on the format.
    size_t colCount = w == 1 ? row[0] : Get16(row);
    size_t maskBytes = NullMaskLength(colCount);
    if (maskBytes + w > size)
        FailRow("column count " + std::to_string(colCount) + " does not fit the row");
    const uint8_t* mask = row + size - maskBytes;
    // With no variable columns, everything before the null mask counts as row data.
    size_t varAreaEnd = size - maskBytes;
    if (def.numVarCols > 0)
        ReadVarOffsets(row, size, maskBytes, varAreaEnd);
    // This is 0 when the table has no variable columns, which makes every variable column absent
    // below.
    size_t varCount = varOffsets_.empty() ? 0 : varOffsets_.size() - 1;

    for (size_t i = 0; i < def.columns.size(); ++i) {
        const ColumnDef& c = def.columns[i];
        Field& fl = fields_[i];
        // Columns numbered at or above the row's own column count have no bit in the row's mask
        // and are treated as null.
        bool bit = c.number < colCount && NullMaskBit(mask, c.number);
        fl.data = nullptr;
        fl.size = 0;
        // A stored Boolean has no bytes; its null-mask bit is the value itself. It is always
        // present, with size 1 meaning true and 0 meaning false.
        if (c.type == JetType::Boolean && !c.Calculated()) {
            fl.present = true;
            fl.size = bit ? 1 : 0;
            continue;
        }
        fl.present = bit;
        if (!bit)
            continue;
        if (c.fixed()) {
            // A calculated column uses the declared length, because its stored bytes carry a
            // header in front of the value.
            size_t natural = c.Calculated() ? 0 : NaturalSize(c.type);
            size_t len = natural ? natural : c.length;
            size_t start = FixedColumnPosition(f, c.fixedOffset);
            // A fixed column must end at or before the start of the variable area.
            if (!InRange(start, len, varAreaEnd))
                FailRow("fixed column '" + c.name + "' lies outside the row");
            fl.data = row + start;
            fl.size = uint32_t(len);
        } else {
            // The row has fewer variable columns than this column's index, as in a row written
            // before the column existed, so the column reads as null.
            if (c.varIndex >= varCount) {
                fl.present = false;
                continue;
            }
            size_t start = varOffsets_[c.varIndex];
            size_t end = varOffsets_[c.varIndex + 1];
            // An offset must lie past the column count, must not run backwards, and must end
            // inside the variable area.
            if (start < w || start > end || end > varAreaEnd)
                FailRow("variable column '" + c.name + "' has offsets " + std::to_string(start) + ".." +
                        std::to_string(end) + " outside the row");
            fl.data = row + start;
            fl.size = uint32_t(end - start);
        }
    }
}

void RowDecoder::Decode(size_t i, Value& out)
{
    const ColumnDef& c = def_->columns[i];
    const Field& fl = fields_[i];
    if (!fl.present) {
        out.kind = Value::Kind::Null;
        return;
    }
    if (c.Calculated()) {
        DecodeCalculated(i, out);
        return;
    }
    DecodeStored(i, fl.data, fl.size, out);
}

void RowDecoder::DecodeStored(size_t i, const uint8_t* p, size_t n, Value& out)
{
    const ColumnDef& c = def_->columns[i];
    size_t natural = NaturalSize(c.type);
    // This check protects the fixed-width reads below; for example, a Double needs 8 bytes. Types
    // with natural size 0 skip it.
    if (natural && n < natural)
        FailRow("column '" + c.name + "' holds " + std::to_string(n) + " bytes, needs " +
                std::to_string(natural));
    switch (c.type) {
    case JetType::Boolean:
        out.kind = Value::Kind::Bool;
        // For a stored Boolean, `n` is the 0 or 1 that Split set from the null-mask bit.
        out.integer = n ? 1 : 0;
        return;
    case JetType::Byte:
        out.kind = Value::Kind::Int;
        out.integer = p[0];
        return;
    case JetType::Integer:
        out.kind = Value::Kind::Int;
        out.integer = int16_t(Get16(p));
        return;
    case JetType::Long:
    case JetType::Complex:
        out.kind = Value::Kind::Int;
        out.integer = int32_t(Get32(p));
        return;
    case JetType::BigInt:
        out.kind = Value::Kind::Int;
        out.integer = int64_t(Get64(p));
        return;
    case JetType::Currency:
        out.kind = Value::Kind::Currency;
        out.integer = int64_t(Get64(p));
        return;
    case JetType::Single:
        out.kind = Value::Kind::Double;
        out.real = double(GetFloat(p));
        return;
    case JetType::Double:
        out.kind = Value::Kind::Double;
        out.real = GetDouble(p);
        return;
    case JetType::DateTime:
        out.kind = Value::Kind::DateTime;
        out.text.clear();
        out.real = GetDouble(p);
        // The day count must fall inside what IsJetDate accepts; the message prints it with %g.
        if (!IsJetDate(out.real)) {
            char days[32];
            std::snprintf(days, sizeof days, "%g", out.real);
            FailRow("Date/Time column '" + c.name + "' holds the day count " + days +
                    ", outside the years 100 to 9999");
        }
        return;
    case JetType::Guid:
        out.kind = Value::Kind::Guid;
        GuidText(p, out.text);
        return;
    case JetType::Decimal:
        // Limiting the scale keeps DecimalDigits inside its digit buffer.
        if (c.scale > kMaxDecimalScale)
            FailRow("Decimal column '" + c.name + "' declares scale " + std::to_string(c.scale));
        out.kind = Value::Kind::Decimal;
        DecimalText(p, c.scale, out.text);
        return;
    case JetType::Text:
        out.kind = Value::Kind::Text;
        store_.Text().Decode(p, n, out.text, c.codePage);
        return;
    case JetType::Memo:
        out.kind = Value::Kind::Text;
        // The long value's raw bytes go into the reused `scratch_` buffer and are then decoded to
        // text.
        ReadLongValue(store_, p, n, scratch_, Where(i));
        store_.Text().Decode(reinterpret_cast<const uint8_t*>(scratch_.data()), scratch_.size(), out.text,
                             c.codePage);
        return;
    case JetType::Ole:
        out.kind = Value::Kind::Bytes;
        // OLE data is kept as raw bytes, read straight into `out.text`.
        ReadLongValue(store_, p, n, out.text, Where(i));
        return;
    case JetType::ExtDateTime:
        DecodeExtendedDate(i, p, n, out);
        return;
    default:  // Binary, and types this reader does not know: raw bytes
        out.kind = Value::Kind::Bytes;
        out.text.assign(reinterpret_cast<const char*>(p), n);
        return;
    }
}

void RowDecoder::DecodeExtendedDate(size_t i, const uint8_t* p, size_t n, Value& out)
{
    const ColumnDef& c = def_->columns[i];
    int64_t days = 0, ticks = 0;
    bool wellFormed = n >= kExtDateTextSize && ReadDigits(p, kExtDateDigits, days) &&
                      p[kExtDateDigits] == ':' && ReadDigits(p + kExtDateDigits + 1, kExtDateDigits, ticks);
    if (!wellFormed || days >= kExtDateDayCount || ticks >= kExtDateTicksPerDay) {
        // At most kExtDateTextSize bytes are echoed, and non-printable bytes appear as '?'.
        size_t shown = n < kExtDateTextSize ? n : kExtDateTextSize;
        std::string text;
        for (size_t k = 0; k < shown; ++k)
            text.push_back(p[k] >= 0x20 && p[k] < 0x7F ? char(p[k]) : '?');
        FailRow("Date/Time Extended column '" + c.name + "' holds \"" + text +
                "\", not days:ticks of a date in the years 1 to 9999");
    }
    out.kind = Value::Kind::DateTime;
    out.real = ExtendedToJetDate(days, ticks);
    out.text = FormatExtendedDateTime(days, ticks);
}

void RowDecoder::DecodeCalculated(size_t i, Value& out)
{
    const ColumnDef& c = def_->columns[i];
    const Field& fl = fields_[i];
    const uint8_t* p = fl.data;
    size_t n = fl.size;
    if (c.type == JetType::Memo) {
        // The header sits inside the long value.
        ReadLongValue(store_, p, n, calculated_, Where(i));
        // `p` now points into `calculated_`, which the next calculated Memo on this decoder
        // overwrites.
        p = reinterpret_cast<const uint8_t*>(calculated_.data());
        n = calculated_.size();
    }
    if (n < kCalcValueOffset)
        FailRow("calculated column '" + c.name + "' holds " + std::to_string(n) + " bytes, fewer than its " +
                std::to_string(kCalcValueOffset) + "-byte header");
    // The header holds the value's length at kCalcLengthOffset; the value itself starts at
    // kCalcValueOffset.
    size_t length = Get32(p + kCalcLengthOffset);
    if (length > n - kCalcValueOffset)
        FailRow("calculated column '" + c.name + "' gives its value " + std::to_string(length) +
                " bytes, but only " + std::to_string(n - kCalcValueOffset) + " follow its header");
    p += kCalcValueOffset;
    n = length;
    // An expression over a null gives no value: an empty one, except for text.
    if (n == 0 && c.type != JetType::Text && c.type != JetType::Memo) {
        out.kind = Value::Kind::Null;
        return;
    }
    switch (c.type) {
    case JetType::Boolean:
        out.kind = Value::Kind::Bool;
        // Here n > 0, because an empty non-text value has already returned Null.
        out.integer = n > 0 && p[0] != 0 ? 1 : 0;
        return;
    case JetType::Memo:
        out.kind = Value::Kind::Text;
        // The header has already been stripped from the long value, so the bytes are decoded
        // directly as text.
        store_.Text().Decode(p, n, out.text, c.codePage);
        return;
    case JetType::Decimal:
        DecodeCalculatedDecimal(i, p, n, out);
        return;
    default:
        // Other types go through the stored-value path, using the length from the header, so the
        // natural-size check applies to that length.
        DecodeStored(i, p, n, out);
        return;
    }
}

void RowDecoder::DecodeCalculatedDecimal(size_t i, const uint8_t* p, size_t n, Value& out)
{
    const ColumnDef& c = def_->columns[i];
    if (n < kCalcDecimalHeader)
        FailRow("calculated Decimal column '" + c.name + "' holds " + std::to_string(n) + " bytes");
    // The length counts the scale and sign bytes too; 0 means "up to the end".
    size_t declared = Get16(p);
    uint8_t scale = p[2];
    bool negative = p[3] != 0;
    // Examples: declared 10 gives 8 bytes; declared 0 with n = header + 16 gives 16; declared 1
    // gives 0.
    size_t bytes = declared == 0 ? n - kCalcDecimalHeader : declared < 2 ? 0 : declared - 2;
    // Rounds down, so for example 10 becomes 8 and 7 becomes 4.
    bytes = bytes / 4 * 4;  // whole 4-byte groups
    if (bytes > kCalcDecimalMaxBytes)
        bytes = kCalcDecimalMaxBytes;
    if (kCalcDecimalHeader + bytes > n || scale > kMaxDecimalScale)
        FailRow("calculated Decimal column '" + c.name + "' declares " + std::to_string(bytes) +
                " bytes of scale " + std::to_string(scale) + " in a value of " + std::to_string(n));
    const uint8_t* m = p + kCalcDecimalHeader;
    u128 magnitude = 0;
    size_t at = 0;
    // A leftover 4-byte group comes first and is the most significant; for example, 12 bytes read
    // one Get32 and then one Get64.
    if (bytes % 8 != 0) {
        magnitude = Get32(m);
        at = 4;
    }
    for (; at < bytes; at += 8)
        magnitude = (magnitude << 64) | Get64(m + at);
    out.kind = Value::Kind::Decimal;
    DecimalDigits(magnitude, negative, scale, out.text);
}

}  // namespace jet
