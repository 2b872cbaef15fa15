#include "engine/TablePlan.h"

#include "engine/RowidHalves.h"
#include "engine/SqlNames.h"
#include "engine/TableDefinition.h"
#include "engine/ValueFit.h"
#include "engine/ValueSurvey.h"
#include "util/Variant.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// A Harrow map holds each text to its column's declared size; a Tessel map
// does not.
bool SourceKeepsDeclaredSizes(const TZConnection& source)
{
    return source.Protocol == "ado";
}

// An integer column holding a value other than an integer in its declared
// range: a fraction or a text differs from its integer part, a larger
// integer is out of range (NULL passes both tests).
std::string StrayNumberCondition(const TField& field)
{
    std::string column = QuoteColumnName(kTesselFormat, field.FieldName());
    TIntegerRange range = *IntegerRange(field.DataType(), kHarrowFormat);
    return "(CAST(" + column + " AS INTEGER) <> " + column + " OR " + column + " NOT BETWEEN " +
           std::to_string(range.Min) + " AND " + std::to_string(range.Max) + ")";
}

// The flags of a query of aggregate tests, each "1" where it holds; every
// flag set where the query fails (a name it cannot reach).
std::vector<bool> QueryFlags(TZConnection& connection, const std::string& sql, std::size_t count)
{
    std::vector<bool> flagged(count, true);
    try {
        TZQuery found;
        found.Connection = &connection;
        found.SetSQL(sql);
        found.Open();
        for (std::size_t k = 0; k < count; ++k)
            flagged[k] = found.GetString(static_cast<int>(k) + 1) == "1";
    } catch (const std::exception&) {
        std::fill(flagged.begin(), flagged.end(), true);
    }
    return flagged;
}

// Runs aggregate tests in one read of a Tessel map's table and gives each
// test's flag (a test holds for the table where it holds for some of its
// rows).  With `helper`, a second connection to the map, a large table is
// read in two halves by rowid at once, the second on a thread of its own.
std::vector<bool> RunTests(TZConnection& source, TZConnection* helper, const std::string& table,
                           const std::vector<std::string>& tests)
{
    if (tests.empty())
        return {};
    std::string sql = "SELECT ";
    for (std::size_t k = 0; k < tests.size(); ++k)
        sql += (k > 0 ? "," : "") + tests[k];
    sql += " FROM " + QuoteTableName(kTesselFormat, table);
    std::optional<std::pair<long long, long long>> bounds;
    if (helper)
        bounds = TesselRowidBounds(source, table);
    if (!bounds || !WorthSplitting(*bounds))
        return QueryFlags(source, sql, tests.size());

    long long middle = RowidMiddle(bounds->first, bounds->second);
    std::vector<bool> second(tests.size(), true);
    std::thread other;
    try {
        other = std::thread([&] {
            try {
                second = QueryFlags(*helper, sql + RowidHalf(false, middle), tests.size());
            } catch (...) {
            }
        });
    } catch (const std::system_error&) {
        return QueryFlags(source, sql, tests.size());
    }
    std::vector<bool> flagged = QueryFlags(source, sql + RowidHalf(true, middle), tests.size());
    other.join();
    for (std::size_t k = 0; k < flagged.size(); ++k)
        flagged[k] = flagged[k] || second[k];
    return flagged;
}

// Keeps the text fields whose longest value may exceed the declared size,
// and the integer fields holding a stray value.  The integer columns are
// nearly always clean: the read that measures the texts also finds whether
// any row holds a stray value in any of them, and only then is each asked
// about.  The condition is asked as a WHERE would ask it (it stops at the
// first column that flags the row, and NULL is no), and a table with no
// flagged row gives NULL.
void KeepColumnsToMeasure(TZConnection& source, TZConnection* helper, const std::string& table,
                          const TZQuery& query, std::vector<int>& texts, std::vector<int>& numbers)
{
    std::vector<std::string> tests;
    for (int field : texts) {
        const TField& f = query.Fields(field);
        tests.push_back("max(length(CAST(" + QuoteColumnName(kTesselFormat, f.FieldName()) +
                        " AS BLOB))) > " + std::to_string(f.Size()));
    }
    std::string anyStray;
    for (int field : numbers)
        anyStray += (anyStray.empty() ? "" : " OR ") + StrayNumberCondition(query.Fields(field));
    if (!anyStray.empty())
        tests.push_back("max(CASE WHEN " + anyStray + " THEN 1 END)");
    std::vector<bool> flagged = RunTests(source, helper, table, tests);
    std::vector<int> kept;
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (flagged[k])
            kept.push_back(texts[k]);
    texts = std::move(kept);
    if (anyStray.empty() || !flagged.back()) {
        numbers.clear();
        return;
    }

    tests.clear();
    for (int field : numbers)
        tests.push_back("max(" + StrayNumberCondition(query.Fields(field)) + ")");
    flagged = RunTests(source, helper, table, tests);
    kept.clear();
    for (std::size_t k = 0; k < numbers.size(); ++k)
        if (flagged[k])
            kept.push_back(numbers[k]);
    numbers = std::move(kept);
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
    std::vector<TFieldType> ladder = HarrowIntegerWidenings();
    auto at = std::find(ladder.begin(), ladder.end(), kind == ftWord ? ftInteger : kind);
    for (; at != ladder.end() && *at != ftFloat; ++at) {
        TIntegerRange holds = *IntegerRange(*at, kHarrowFormat);
        if (spread.MinInteger >= holds.Min && spread.MaxInteger <= holds.Max)
            return *at == kind || (kind == ftWord && *at == ftInteger)
                       ? std::nullopt
                       : std::optional<Widening>({*at, range});
    }
    return Widening{ftFloat, range};
}

// One line for the log, from its pieces.
template <class... Parts>
std::string Concat(const Parts&... parts)
{
    std::string line;
    (line.append(std::string_view(parts)), ...);
    return line;
}

bool SourceKeepsUnique(TZConnection& source, const std::string& table, const std::string& column)
{
    std::vector<std::string> columns = source.GetUniqueKeyColumns(table);
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

}  // namespace

TTablePlan PlanTable(ConversionContext& Context, const std::string& TableName)
{
    return PlanTable(*Context.SourceConnection, *Context.SourceQuery, Context.DestinationFormat, TableName);
}

TTablePlan PlanTable(TZConnection& Source, const TZQuery& Query, MapFormat DestinationFormat,
                     const std::string& TableName, const std::atomic<bool>* Stop, TZConnection* Helper)
{
    const TZQuery& query = Query;
    bool harrow = DestinationFormat == kHarrowFormat;
    // A Harrow map holds each value in its column's type; a Tessel map does not.
    bool measureTexts = harrow && !SourceKeepsDeclaredSizes(Source);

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
    KeepColumnsToMeasure(Source, Helper, TableName, query, request.TextFields, request.NumberFields);
    if (plan.KeyField >= 0 &&
        !SourceKeepsUnique(Source, TableName, query.Fields(plan.KeyField).FieldName())) {
        request.KeyField = plan.KeyField;
    }
    if (request.KeyField < 0 && request.TextFields.empty() && request.NumberFields.empty())
        return plan;

    request.Stop = Stop;
    TValueSurvey survey = SurveyValues(Source, query.SQL(), request);
    std::vector<std::string>& notes = plan.Notes;
    if (survey.RepeatedKey) {
        notes.push_back(
            Concat("Table ", TableName, ": column ", query.Fields(plan.KeyField).FieldName(),
                   " holds the value ", std::to_string(*survey.RepeatedKey),
                   " more than once (a null counts as 0), so it is an ordinary column and the table "
                   "has no primary key"));
        plan.KeyField = -1;
    }
    for (std::size_t k = 0; k < request.TextFields.size(); ++k) {
        int field = request.TextFields[k];
        int longest = survey.LongestText[k];
        if (longest <= plan.Sizes[static_cast<std::size_t>(field)])
            continue;
        notes.push_back(
            Concat("Table ", TableName, ": column ", query.Fields(field).FieldName(),
                   " holds texts of up to ", std::to_string(longest), " characters, more than its declared ",
                   std::to_string(plan.Sizes[static_cast<std::size_t>(field)]), ": it is widened to ",
                   ColumnTypeText(ftWideString, longest, kHarrowFormat, 0).value_or("")));
        plan.Sizes[static_cast<std::size_t>(field)] = longest;
    }
    for (std::size_t k = 0; k < request.NumberFields.size(); ++k) {
        int field = request.NumberFields[k];
        TFieldType kind = query.Fields(field).DataType();
        std::optional<Widening> widening = WidenInteger(kind, survey.Numbers[k]);
        if (!widening)
            continue;
        notes.push_back(Concat(
            "Table ", TableName, ": column ", query.Fields(field).FieldName(), " holds ", widening->reason,
            ", more than ", ColumnTypeText(kind, 0, kHarrowFormat, 0).value_or(""),
            " holds: it is widened to ", ColumnTypeText(widening->kind, 0, kHarrowFormat, 0).value_or("")));
        plan.Kinds[static_cast<std::size_t>(field)] = widening->kind;
        if (field == plan.KeyField && widening->kind == ftFloat) {
            notes.push_back(Concat("Table ", TableName, ": column ", query.Fields(field).FieldName(),
                                   " is an ordinary column, and the table has no primary key"));
            plan.KeyField = -1;
        }
    }
    return plan;
}
