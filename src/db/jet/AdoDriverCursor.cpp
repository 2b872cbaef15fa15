/*
 * Turns Jet columns and stored values into the driver's field descriptions and Variants, and
 * serves rows through two cursors. DescribeJetColumn starts from the ADO type the provider would
 * report (AdoTypeOf, then KindOfAdoType), then adjusts the size of GUIDs, the kind of whole-number
 * Decimals and the required flag. JetValueInto converts each stored value into a Variant of that
 * reported kind. AdoTableCursor streams a table through a Jet cursor, describing its columns once
 * and checking row and column before each read. AdoRowsCursor walks rows already held as Variants;
 * on both cursors Next must return true before any value is read.
 */
#include "db/jet/AdoDriverCursor.h"

#include "db/DbError.h"
#include "db/jet/AdoTypes.h"
#include "db/jet/JetErrors.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kGuidTextLength = 38;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// A whole-number Decimal of up to this many digits holds 64-bit integers (a
// Large Number written to a Harrow map comes back as one).
constexpr int kLargeintDigits = 19;

}  // namespace

// Example: a Decimal column of precision 10 and scale 0 maps through adNumeric to ftFloat and is
// then reported as ftLargeint of size 0, while scale 2 or precision 20 keeps the float kind.
TColumnInfo DescribeJetColumn(const jet::Column& column)
{
    TColumnInfo info;
    info.name = column.name;
    const AdoColumnType ado = AdoTypeOf(column);
    AdoFieldKind k = KindOfAdoType(ado.type, ado.definedSize);
    info.type = k.type;
    info.size = k.size;
    // A GUID arrives as its text form, which is longer than its 16 bytes.
    if (ado.type == adGUID)
        info.size = kGuidTextLength;
    // A whole-number Decimal arrives as an integer, not as an inexact float.
    if (column.type == jet::JetType::Decimal && column.scale == 0 && column.precision <= kLargeintDigits) {
        info.type = ftLargeint;
        info.size = 0;
    }
    // AutoNumber columns are filled by the store, so they are not writable.
    info.required = column.required && !column.autoNumber;
    return info;
}

// Fills a fresh Variant through JetValueInto, so both entry points convert the same way.
Variant JetValueToVariant(const jet::Value& value, TFieldType kind)
{
    Variant out;
    JetValueInto(value, kind, out);
    return out;
}

// The reported kind, not the stored value's kind, picks the conversion, so a value of one class
// can be read into another; a null becomes a null Variant whatever the kind.
void JetValueInto(const jet::Value& v, TFieldType kind, Variant& out)
{
    using K = jet::Value::Kind;
    if (v.IsNull()) {
        out.SetNull();
        return;
    }
    switch (kind) {
    case ftBoolean:
        out.SetBool(v.integer != 0);
        return;
    case ftSmallint:
        out.SetInt(v.integer, varSmallint);
        return;
    case ftInteger:
        out.SetInt(v.integer, varInteger);
        return;
    case ftLargeint:
        if (v.kind == K::Decimal) {
            // 19 digits may still pass the 64-bit range: such a value stays a number.
            errno = 0;
            char* end = nullptr;
            // Example: the text "9223372036854775808" overflows, so strtoll sets ERANGE and the
            // value is read as a double; "123" parses to its end and becomes an int64; "12.0"
            // stops before the point, so it too becomes a double.
            long long whole = std::strtoll(v.text.c_str(), &end, 10);
            if (errno == ERANGE || *end != '\0')
                out.SetDouble(std::strtod(v.text.c_str(), nullptr));
            else
                out.SetInt(whole, varInt64);
            return;
        }
        out.SetInt(v.integer, varInt64);
        return;
    case ftFloat:
        if (v.kind == K::Currency)
            out.SetDouble(static_cast<double>(v.integer) / 10000.0);
        else if (v.kind == K::Decimal)
            out.SetDouble(std::strtod(v.text.c_str(), nullptr));
        else if (v.kind == K::Int)
            out.SetDouble(static_cast<double>(v.integer));
        else
            out.SetDouble(v.real);
        return;
    case ftDate:
    case ftTime:
    case ftDateTime:
        out.SetDate(v.real, v.text);
        return;
    case ftBlob:
    case ftBytes:
        out.SetBytes(v.text);
        return;
    case ftWideString:
        out.SetString(v.text, varOleStr);
        return;
    default:
        // Every other kind, ftString among them, takes the text as stored when the value is text,
        // and otherwise the rendering from jet::ValueToText.
        out.SetString(v.kind == K::Text ? v.text : jet::ValueToText(v));
        return;
    }
}

// ---- AdoTableCursor ---------------------------------------------------------

AdoTableCursor::AdoTableCursor(std::unique_ptr<jet::Table> table)
    : table_(std::move(table)), cursor_(table_->Scan())
{
    // The columns are described once, so Value and ReadValue use the same kinds on every row.
    for (const jet::Column& c : table_->Columns())
        columns_.push_back(DescribeJetColumn(c));
}

bool AdoTableCursor::Next()
{
    onRow_ = false;  // stays so when the read fails
    onRow_ = CallJet([&] { return cursor_->Next(); });
    return onRow_;
}

const jet::Value& AdoTableCursor::Get(int column) const
{
    // Get guards every reader. It refuses before the first Next, after Next has returned false,
    // and for an index outside the described columns, so Value and ReadValue can index columns_
    // without checking again.
    if (!onRow_)
        throw EDatabaseError("No current row");
    if (column < 0 || static_cast<size_t>(column) >= columns_.size())
        throw EDatabaseError("Column index out of range: " + std::to_string(column));
    return CallJet([&]() -> const jet::Value& { return cursor_->Get(static_cast<size_t>(column)); });
}

bool AdoTableCursor::IsNull(int column) const
{
    return Get(column).IsNull();
}

Variant AdoTableCursor::Value(int column) const
{
    return JetValueToVariant(Get(column), columns_[static_cast<size_t>(column)].type);
}

void AdoTableCursor::ReadValue(int column, Variant& out) const
{
    JetValueInto(Get(column), columns_[static_cast<size_t>(column)].type, out);
}

// Text and bytes are returned as stored; other kinds go through the Variant conversion first, so a
// Currency of 12345 gives the ToString of the double 1.2345.
std::string AdoTableCursor::Text(int column) const
{
    const jet::Value& v = Get(column);
    if (v.IsNull())
        return {};
    if (v.kind == jet::Value::Kind::Text || v.kind == jet::Value::Kind::Bytes)
        return v.text;
    return Value(column).ToString();
}

// Unlike Text, a null is reported as nullopt rather than as an empty string.
std::optional<std::string> AdoTableCursor::Bytes(int column) const
{
    const jet::Value& v = Get(column);
    if (v.IsNull())
        return std::nullopt;
    if (v.kind == jet::Value::Kind::Text || v.kind == jet::Value::Kind::Bytes)
        return v.text;
    return Value(column).ToString();
}

// ---- AdoRowsCursor ----------------------------------------------------------

const Variant& AdoRowsCursor::Cell(int column) const
{
    // current_ starts at -1 and Next pre-increments it, so the first Next lands on row 0; once it
    // passes the end, current_ equals the row count and every read is refused.
    if (current_ < 0 || current_ >= static_cast<long>(rows_.size()))
        throw EDatabaseError("No current row");
    const auto& row = rows_[static_cast<size_t>(current_)];
    // The index is checked against the row's own length, not columns_, so a row shorter than the
    // descriptions is still guarded.
    if (column < 0 || static_cast<size_t>(column) >= row.size())
        throw EDatabaseError("Column index out of range: " + std::to_string(column));
    return row[static_cast<size_t>(column)];
}

std::optional<std::string> AdoRowsCursor::Bytes(int column) const
{
    const Variant& v = Cell(column);
    if (v.IsNull())
        return std::nullopt;
    // Bytes and strings return their raw text; any other Variant returns its ToString.
    return v.IsBytes() || v.IsString() ? v.RawText() : v.ToString();
}
