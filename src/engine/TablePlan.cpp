#include "engine/TablePlan.h"

#include "engine/SqlNames.h"
#include "engine/TableDefinition.h"
#include "engine/ValueFit.h"
#include "engine/ValueSurvey.h"
#include "log/Log.h"
#include "util/Variant.h"

#include <algorithm>
#include <functional>

namespace {

// A Harrow map holds each text to its column's declared size; a Tessel map
// does not.
bool SourceKeepsDeclaredSizes(const TZConnection& source)
{
    return source.Protocol == "ado";
}

// The fields whose column `test` (an SQL aggregate that is 1 for a column
// needing a closer look) flags, in one query of a Tessel map; every field
// where the query fails (a name it cannot reach).
std::vector<int> FlaggedColumns(TZConnection& source, const std::string& table, const TZQuery& query,
                                const std::vector<int>& fields,
                                const std::function<std::string(const TField&, const std::string&)>& test)
{
    if (fields.empty())
        return fields;
    std::string sql = "SELECT ";
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const TField& field = query.Fields(fields[k]);
        sql += (k > 0 ? "," : "") + test(field, QuoteColumnName(kTesselFormat, field.FieldName()));
    }
    sql += " FROM " + QuoteTableName(kTesselFormat, table);
    std::vector<int> flagged;
    try {
        TZQuery found;
        found.Connection = &source;
        found.SetSQL(sql);
        found.Open();
        for (std::size_t k = 0; k < fields.size(); ++k)
            if (found.GetString(static_cast<int>(k) + 1) == "1")
                flagged.push_back(fields[k]);
    } catch (const std::exception&) {
        return fields;
    }
    return flagged;
}

// A text has at least as many bytes as UTF-16 units, so only a column with
// a value of more bytes than its declared size can need more room.
std::vector<int> ColumnsWithLongValues(TZConnection& source, const std::string& table, const TZQuery& query,
                                       const std::vector<int>& fields)
{
    return FlaggedColumns(source, table, query, fields, [](const TField& field, const std::string& column) {
        return "max(length(CAST(" + column + " AS BLOB))) > " + std::to_string(field.Size());
    });
}

// The integer columns holding a value other than an integer in their
// declared range (a fraction, a text, a larger integer).
std::vector<int> ColumnsWithStrayNumbers(TZConnection& source, const std::string& table, const TZQuery& query,
                                         const std::vector<int>& fields)
{
    return FlaggedColumns(source, table, query, fields, [](const TField& field, const std::string& column) {
        TIntegerRange range = *IntegerRange(field.DataType(), kHarrowFormat);
        return "max(CASE typeof(" + column + ") WHEN 'null' THEN 0 WHEN 'integer' THEN (" + column +
               " NOT BETWEEN " + std::to_string(range.Min) + " AND " + std::to_string(range.Max) +
               ") ELSE 1 END)";
    });
}

// The kind an integer column is written as to hold `spread` exactly, and
// why, or nothing when its own kind holds it.
struct Widening {
    TFieldType kind;
    std::string reason;
};

std::optional<Widening> WidenInteger(TFieldType kind, const TNumberSpread& spread)
{
    if (spread.Fraction)
        return Widening{ftFloat, "a fraction (" + FormatFloat15(*spread.Fraction) + ")"};
    if (!spread.AnyInteger)
        return std::nullopt;
    std::string range =
        "integers from " + std::to_string(spread.MinInteger) + " to " + std::to_string(spread.MaxInteger);
    for (TFieldType wider : {kind, ftInteger}) {
        TIntegerRange holds = *IntegerRange(wider, kHarrowFormat);
        if (spread.MinInteger >= holds.Min && spread.MaxInteger <= holds.Max)
            return wider == kind ? std::nullopt : std::optional<Widening>({wider, range});
    }
    return Widening{ftFloat, range};
}

bool SourceKeepsUnique(TZConnection& source, const std::string& table, const std::string& column)
{
    std::vector<std::string> columns = source.GetUniqueKeyColumns(table);
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

}  // namespace

TTablePlan PlanTable(ConversionContext& Context, const std::string& TableName)
{
    const TZQuery& query = *Context.SourceQuery;
    bool harrow = Context.DestinationFormat == kHarrowFormat;
    // A Harrow map holds each value in its column's type; a Tessel map does not.
    bool measureTexts = harrow && !SourceKeepsDeclaredSizes(*Context.SourceConnection);

    TTablePlan plan;
    TValueSurveyRequest request;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TField& field = query.Fields(i);
        TFieldType type = field.DataType();
        plan.Sizes.push_back(field.Size());
        plan.Kinds.push_back(type);
        if (measureTexts && IntegerRange(type, kHarrowFormat))
            request.NumberFields.push_back(i);
        if (plan.KeyField < 0 && (type == ftInteger || type == ftWord))
            plan.KeyField = i;
        if (measureTexts && (type == ftString || type == ftWideString) && field.Size() <= kLongestVarchar)
            request.TextFields.push_back(i);
    }
    request.TextFields =
        ColumnsWithLongValues(*Context.SourceConnection, TableName, query, request.TextFields);
    request.NumberFields =
        ColumnsWithStrayNumbers(*Context.SourceConnection, TableName, query, request.NumberFields);
    if (plan.KeyField >= 0 &&
        !SourceKeepsUnique(*Context.SourceConnection, TableName, query.Fields(plan.KeyField).FieldName())) {
        request.KeyField = plan.KeyField;
        request.KeyMustFitLong = harrow;
    }
    if (request.KeyField < 0 && request.TextFields.empty() && request.NumberFields.empty())
        return plan;

    TValueSurvey survey = SurveyValues(*Context.SourceConnection, query.SQL(), request);
    qmlog::TLogSession& log = SiMain();
    if (survey.RepeatedKey) {
        log.LogMessage("Table ", TableName, ": column ", query.Fields(plan.KeyField).FieldName(),
                       " holds the value ", std::to_string(*survey.RepeatedKey),
                       " more than once (a null counts as 0), so it is an ordinary column and the table "
                       "has no primary key");
        plan.KeyField = -1;
    }
    for (std::size_t k = 0; k < request.TextFields.size(); ++k) {
        int field = request.TextFields[k];
        int longest = survey.LongestText[k];
        if (longest <= plan.Sizes[static_cast<std::size_t>(field)])
            continue;
        log.LogMessage("Table ", TableName, ": column ", query.Fields(field).FieldName(),
                       " holds texts of up to ", std::to_string(longest),
                       " characters, more than its declared ",
                       std::to_string(plan.Sizes[static_cast<std::size_t>(field)]), ": it is widened to ",
                       ColumnTypeText(ftWideString, longest, kHarrowFormat, 0).value_or(""));
        plan.Sizes[static_cast<std::size_t>(field)] = longest;
    }
    for (std::size_t k = 0; k < request.NumberFields.size(); ++k) {
        int field = request.NumberFields[k];
        TFieldType kind = query.Fields(field).DataType();
        std::optional<Widening> widening = WidenInteger(kind, survey.Numbers[k]);
        if (!widening)
            continue;
        log.LogMessage("Table ", TableName, ": column ", query.Fields(field).FieldName(), " holds ",
                       widening->reason, ", more than ",
                       ColumnTypeText(kind, 0, kHarrowFormat, 0).value_or(""), " holds: it is widened to ",
                       ColumnTypeText(widening->kind, 0, kHarrowFormat, 0).value_or(""));
        plan.Kinds[static_cast<std::size_t>(field)] = widening->kind;
        if (field == plan.KeyField) {
            log.LogMessage("Table ", TableName, ": column ", query.Fields(field).FieldName(),
                           " is an ordinary column, and the table has no primary key");
            plan.KeyField = -1;
        }
    }
    return plan;
}
