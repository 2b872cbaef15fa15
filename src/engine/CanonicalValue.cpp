#include "engine/CanonicalValue.h"

#include "db/sqlite/SqliteValues.h"
#include "engine/ValueFit.h"
#include "util/AsciiCase.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

void AppendInteger(std::string& out, long long value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A number as the shortest text that reads back to it; whole numbers
// without a fraction, so 3, 3.0 and a stored integer 3 agree.
std::string_view NumberText(double value, char (&buffer)[64])
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18) {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
    }
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

void AppendNumber(std::string& out, double value)
{
    char buffer[64];
    out += 'n';
    out += NumberText(value, buffer);
}

void AppendInteger(std::string& out, char tag, long long value)
{
    out += tag;
    AppendInteger(out, value);
}

void AppendDate(std::string& out, double days)
{
    AppendInteger(out, 'd', std::llround(days * kMillisecondsPerDay));
}

// Text that is exactly a number's own shortest text counts as that number:
// a store that keeps a currency column as text (a Tessel map) and one that
// keeps it as a number (a Harrow map) then agree.
void AppendText(std::string& out, std::string_view text)
{
    // A number's shortest text starts with a digit or '-', or is "inf" or
    // "nan": no other text needs reading as one.
    char first = text.empty() ? ' ' : text.front();
    if (!(first == '-' || (first >= '0' && first <= '9') || first == 'i' || first == 'n')) {
        out += 't';
        out += text;
        return;
    }
    double value;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    char buffer[64];
    bool number = !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
                  NumberText(value, buffer) == text;
    out += number ? 'n' : 't';
    out += text;
}

bool IsDateKind(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}

void AppendStandIn(std::string& out, TFieldType type)
{
    if (IsTextFieldType(type))
        AppendText(out, "");
    else if (type == ftBlob || type == ftBytes || type == ftVarBytes)
        out += "b0";  // the integer 0 a run writes for it, as bytes
    else if (IsDateKind(type))
        AppendDate(out, 0);
    else
        AppendInteger(out, 'n', 0);
}

}  // namespace

std::string CanonicalValue(const TZQuery& Query, int Index, bool ClearDeleted)
{
    std::string form;
    Variant stored;
    AppendCanonicalValue(form, Query, Index, ClearDeleted, stored);
    return form;
}

void AppendCanonicalValue(std::string& Out, const TZQuery& Query, int Index, bool ClearDeleted,
                          Variant& Stored)
{
    const TField& field = Query.Fields(Index);
    TFieldType type = field.DataType();
    int column = Index + 1;
    if (type == ftBlob) {
        if (Query.IsNull(column)) {
            AppendStandIn(Out, type);
        } else {
            Out += 'b';
            Out += Query.GetBlob(column).value_or(std::string());
        }
        return;
    }
    // A value as the store holds it is null exactly where the field is.
    Query.ReadStoredValue(column, Stored);
    AppendCanonicalForm(Out, field, Stored, ClearDeleted);
}

void AppendCanonicalForm(std::string& Out, const TField& Field, const Variant& Stored, bool ClearDeleted)
{
    TFieldType type = Field.DataType();
    const Variant& stored = Stored;
    if (stored.IsNull()) {
        AppendStandIn(Out, type);
        return;
    }
    if (type == ftBoolean) {
        if (ClearDeleted && Field.FieldName() == "Deleted") {
            AppendInteger(Out, 'n', 0);
            return;
        }
        // A Boolean or a whole number is true where it is not 0, and a
        // Y or an N in either case is what it says, as FitStoredValue takes
        // them; other forms are left to that.
        if (stored.Type() == varBoolean || stored.IsInteger()) {
            AppendInteger(Out, 'n', stored.ToDouble() != 0 ? 1 : 0);
            return;
        }
        if (stored.IsString() && stored.RawText().size() == 1) {
            char letter = AsciiLower(stored.RawText().front());
            if (letter == 'y' || letter == 'n') {
                AppendInteger(Out, 'n', letter == 'y' ? 1 : 0);
                return;
            }
        }
        TFittedValue flag = FitStoredValue(ftBoolean, kHarrowFormat, stored);
        if (!flag.Exact) {  // no Boolean form: it stays what it is
            Out += 't';
            Out += stored.ToString();
            return;
        }
        AppendInteger(Out, 'n', flag.Value->ToBool() ? 1 : 0);
        return;
    }
    if (IsDateKind(type)) {
        if (stored.Type() == varDate || stored.IsInteger() || stored.IsFloat()) {
            AppendDate(Out, stored.ToDouble());
            return;
        }
        if (stored.IsString())
            if (std::optional<double> days = ReadDateTimeWithFraction(stored.RawText())) {
                AppendDate(Out, *days);
                return;
            }
    }
    if (stored.IsBytes()) {
        Out += 'b';
        Out += stored.RawText();
    } else if (stored.IsString()) {
        // A stored text is already the field's whole text in UTF-8 (both
        // drivers read a text column's text so): no second read.
        AppendText(Out, stored.RawText());
    } else if (stored.Type() == varDate) {
        AppendDate(Out, stored.RawDouble());
    } else if (stored.Type() == varBoolean) {
        AppendInteger(Out, 'n', stored.ToBool() ? 1 : 0);
    } else if (stored.IsInteger()) {
        AppendInteger(Out, 'n', stored.ToInt64());
    } else if (stored.IsFloat() && std::isnan(stored.ToDouble())) {
        Out += "tNaN";
    } else {
        AppendNumber(Out, stored.ToDouble());
    }
}

std::string ShowCanonicalValue(const std::string& Form)
{
    if (Form.empty())
        return Form;
    std::string rest = Form.substr(1);
    switch (Form[0]) {
    case 't':
        return "'" + rest + "'";
    case 'd':
        return DateTimeText(static_cast<double>(std::stoll(rest)) / kMillisecondsPerDay);
    case 'b':
        return std::to_string(rest.size()) + " bytes";
    default:
        return rest;
    }
}
