// The first stage of a table: one CREATE TABLE for the destination built
// from the source table's fields and column defaults.
//
//   CREATE TABLE <table> (<clause>,<clause>,...)
//   clause:  <[column]> <type> [ PRIMARY KEY | DEFAULT <d> | NOT NULL]
//
// The first ftInteger/ftWord column becomes the primary key where its values
// allow it, and character columns of a Harrow map are as wide as their
// values (TablePlan.h); defaults come from the source's column metadata
// (DefaultTranslation.h).

#include "engine/TableDefinition.h"

#include "engine/DefaultTranslation.h"
#include "engine/EngineError.h"
#include "engine/SqlNames.h"
#include "engine/PlanAhead.h"
#include "engine/TablePlan.h"
#include "log/Log.h"

namespace {

// An SQLite destination's page size and default cache, set once per run.
constexpr const char* kPageSizePragma = "PRAGMA page_size=8192";
constexpr const char* kDefaultCachePragma = "PRAGMA default_cache_size=8000";

std::string CharacterType(int size, MapFormat format)
{
    if (size <= kLongestVarchar)
        return "VARCHAR(" + std::to_string(size) + ")";
    const FieldKindInfo& longText = FieldKind(ftMemo);
    return format == kHarrowFormat ? longText.harrowType : longText.tesselType;
}

// The suffix of one column clause, by the first rule that applies.
std::string ColumnSuffix(const ConversionContext& context, const TField& field, const TColumnDefault& def,
                         bool primaryKey)
{
    TFieldType type = field.DataType();
    if (primaryKey)
        return " PRIMARY KEY";
    if (def.Present) {
        std::optional<std::string> d =
            TranslateDefault(type, field.FieldName(), def.Text, context.DestinationFormat, context.Repair);
        if (d) {
            SiMain().LogMessage("Default value: Orig: ", def.Text, " New: ", *d);
            return " DEFAULT " + *d;
        }
        // Written bare, this text would become part of the statement.
        SiMain().LogMessage("Default value: Orig: ", def.Text,
                            " left out: not a plain literal of the column's type");
    }
    if (!field.DefaultExpression().empty())
        return " DEFAULT " + SqlStringLiteral(field.DefaultExpression());
    if (field.Required())
        return " NOT NULL";
    return {};
}

}  // namespace

int IdentitySeed(const TField& Field)
{
    // An empty table has no last value: its numbering starts at 1.
    Variant last = Field.Value();
    if (last.IsNull())
        return 1;
    return last.Add(1).ToInt32();
}

std::optional<std::string> ColumnTypeText(TFieldType Type, int Size, MapFormat Format, int Seed)
{
    const FieldKindInfo& kind = FieldKind(Type);
    switch (kind.shape) {
    case ColumnTypeShape::Plain:
        return Format == kHarrowFormat ? kind.harrowType : kind.tesselType;
    case ColumnTypeShape::Character:
        return CharacterType(Size, Format);
    case ColumnTypeShape::FixedChar:
        return "CHAR(" + std::to_string(Size) + ")";
    case ColumnTypeShape::Identity:
        return "IDENTITY(" + std::to_string(Seed) + ",1)";
    case ColumnTypeShape::None:
        break;
    }
    return std::nullopt;
}

void ReadColumnDefaults(ConversionContext& Context, const std::string& TableName, TColumnDefaults& Defaults)
{
    TZResultSet columns = Context.SourceConnection->GetColumns("", "", TableName, "");
    while (columns.Next()) {
        int position = columns.GetInt("ORDINAL_POSITION");
        std::string text = DefaultLiteralValue(columns.GetString("COLUMN_DEF"));
        if (position < 1 || static_cast<std::size_t>(position) > Defaults.size())
            continue;
        TColumnDefault& entry = Defaults[static_cast<std::size_t>(position - 1)];
        entry.Text = text;
        entry.Present = !text.empty();
    }
}

void CreateTableFromSource(ConversionContext& Context, const std::string& TableName)
{
    MapFormat format = Context.DestinationFormat;
    if (format == kTesselFormat && Context.FirstTable) {
        ExecuteDestinationSQL(Context, kPageSizePragma);
        ExecuteDestinationSQL(Context, kDefaultCachePragma);
    }
    Context.FirstTable = false;

    qmlog::TLogSession& log = SiMain();
    log.LogSeparator();
    log.EnterMethod("Creating Table ", TableName);

    std::string sql = "CREATE TABLE " + QuoteTableName(format, TableName) + " (";
    TZQuery& query = *Context.SourceQuery;
    query.Last();

    auto planHere = [&Context, &TableName] { return PlanTable(Context, TableName); };
    TTablePlan plan = Context.Planner ? Context.Planner->Plan(TableName, planHere) : planHere();
    for (const std::string& note : plan.Notes)
        log.LogMessage(note);
    Context.ColumnKinds = plan.Kinds;
    Context.KeyField = plan.KeyField;
    int fieldCount = query.FieldCount();
    TColumnDefaults defaults(static_cast<std::size_t>(fieldCount));
    ReadColumnDefaults(Context, TableName, defaults);

    for (int i = 0; i < fieldCount; ++i) {
        const TField& field = query.Fields(i);
        if (i > 0)
            sql += ",";
        sql += QuoteColumnName(format, field.FieldName()) + " ";
        int seed = field.DataType() == ftAutoInc ? IdentitySeed(field) : 0;
        std::optional<std::string> type = ColumnTypeText(
            plan.Kinds[static_cast<std::size_t>(i)], plan.Sizes[static_cast<std::size_t>(i)], format, seed);
        if (!type)
            throw EConvertError("Unknown field type: " + field.FieldName());
        sql += *type;
        log.LogFmtMessage("Field %s Type %s from %d", field.FieldName().c_str(), type->c_str(),
                          static_cast<int>(field.DataType()));
        sql += ColumnSuffix(Context, field, defaults[static_cast<std::size_t>(i)], i == plan.KeyField);
    }
    sql += ")";

    log.LogSql("Creating Table", sql);
    ExecuteDestinationSQL(Context, sql);
    log.LeaveMethod("Leaving create table");
}
