#include "engine/TablePlan.h"

#include "engine/SqlNames.h"
#include "engine/TableDefinition.h"
#include "engine/ValueSurvey.h"
#include "log/Log.h"

#include <algorithm>

namespace {

// A Harrow map holds each text to its column's declared size; a Tessel map
// does not.
bool SourceKeepsDeclaredSizes(const TZConnection& source)
{
    return source.Protocol == "ado";
}

// A text has at least as many bytes as UTF-16 units, so only a column with
// a value of more bytes than its declared size can need more room.  One
// query of the Tessel map finds those; the others are not read again.
std::vector<int> ColumnsWithLongValues(TZConnection& source, const std::string& table, const TZQuery& query,
                                       const std::vector<int>& fields)
{
    if (fields.empty())
        return fields;
    std::string sql = "SELECT ";
    for (std::size_t k = 0; k < fields.size(); ++k)
        sql += (k > 0 ? ",max(length(CAST(" : "max(length(CAST(") +
               QuoteColumnName(kTesselFormat, query.Fields(fields[k]).FieldName()) + " AS BLOB)))";
    sql += " FROM " + QuoteTableName(kTesselFormat, table);
    std::vector<int> longer;
    try {
        TZQuery lengths;
        lengths.Connection = &source;
        lengths.SetSQL(sql);
        lengths.Open();
        for (std::size_t k = 0; k < fields.size(); ++k) {
            int column = static_cast<int>(k) + 1;
            if (!lengths.IsNull(column) &&
                std::stoll(lengths.GetString(column)) > query.Fields(fields[k]).Size())
                longer.push_back(fields[k]);
        }
    } catch (const std::exception&) {
        return fields;  // a name the query cannot reach: every value is measured
    }
    return longer;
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
    bool measureTexts = harrow && !SourceKeepsDeclaredSizes(*Context.SourceConnection);

    TTablePlan plan;
    TValueSurveyRequest request;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TField& field = query.Fields(i);
        TFieldType type = field.DataType();
        plan.Sizes.push_back(field.Size());
        if (plan.KeyField < 0 && (type == ftInteger || type == ftWord))
            plan.KeyField = i;
        if (measureTexts && (type == ftString || type == ftWideString) && field.Size() <= kLongestVarchar)
            request.TextFields.push_back(i);
    }
    request.TextFields =
        ColumnsWithLongValues(*Context.SourceConnection, TableName, query, request.TextFields);
    if (plan.KeyField >= 0 &&
        !SourceKeepsUnique(*Context.SourceConnection, TableName, query.Fields(plan.KeyField).FieldName())) {
        request.KeyField = plan.KeyField;
        request.KeyMustFitLong = harrow;
    }
    if (request.KeyField < 0 && request.TextFields.empty())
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
    return plan;
}
