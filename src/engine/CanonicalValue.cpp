#include "engine/CanonicalValue.h"

#include "db/sqlite/SqliteValues.h"
#include "engine/ValueFit.h"

#include <charconv>
#include <cmath>

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// A number as the shortest text that reads back to it; whole numbers
// without a fraction, so 3, 3.0 and a stored integer 3 agree.
std::string NumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Number(double value)
{
    return "n" + NumberText(value);
}

std::string Integer(long long value)
{
    return "n" + std::to_string(value);
}

std::string Date(double days)
{
    return "d" + std::to_string(std::llround(days * kMillisecondsPerDay));
}

// Text that is exactly a number's own shortest text counts as that number:
// a store that keeps a currency column as text (a Tessel map) and one that
// keeps it as a number (a Harrow map) then agree.
std::string Text(const std::string& text)
{
    double value;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
        NumberText(value) == text)
        return "n" + text;
    return "t" + text;
}

bool IsDateKind(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}

std::string StandIn(TFieldType type)
{
    if (IsTextFieldType(type))
        return Text("");
    if (type == ftBlob || type == ftBytes || type == ftVarBytes)
        return "b0";  // the integer 0 a run writes for it, as bytes
    if (IsDateKind(type))
        return Date(0);
    return Integer(0);
}

}  // namespace

std::string CanonicalValue(const TZQuery& Query, int Index, bool ClearDeleted)
{
    const TField& field = Query.Fields(Index);
    TFieldType type = field.DataType();
    int column = Index + 1;
    if (Query.IsNull(column))
        return StandIn(type);
    if (type == ftBlob)
        return "b" + Query.GetBlob(column).value_or(std::string());
    Variant stored = Query.GetStoredValue(column);
    if (type == ftBoolean) {
        if (ClearDeleted && field.FieldName() == "Deleted")
            return Integer(0);
        TFittedValue flag = FitStoredValue(ftBoolean, kHarrowFormat, stored);
        if (!flag.Exact)  // no Boolean form: it stays what it is
            return "t" + stored.ToString();
        return Integer(flag.Value->ToBool() ? 1 : 0);
    }
    if (IsDateKind(type)) {
        if (stored.Type() == varDate || stored.IsInteger() || stored.IsFloat())
            return Date(stored.ToDouble());
        if (stored.IsString())
            if (std::optional<double> days = ReadDateTimeWithFraction(stored.RawText()))
                return Date(*days);
    }
    if (stored.IsBytes())
        return "b" + stored.RawText();
    if (stored.IsString())
        return Text(IsTextFieldType(type) ? Query.GetString(column) : stored.RawText());
    if (stored.Type() == varDate)
        return Date(stored.RawDouble());
    if (stored.Type() == varBoolean)
        return Integer(stored.ToBool() ? 1 : 0);
    if (stored.IsInteger())
        return Integer(stored.ToInt64());
    if (stored.IsFloat() && std::isnan(stored.ToDouble()))
        return "tNaN";
    return Number(stored.ToDouble());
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
