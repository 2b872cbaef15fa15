/*
 * Reads a table's structure and compares two such structures, giving one difference line per
 * mismatch. ReadTableSchema takes the columns from the open query, with their defaults translated
 * by Harrow rules. It then reads the primary key from the connection, and reads the indexes
 * through ReadIndexes, which needs that key to leave the key's own index out. SchemaDifferences
 * appends to one list in a fixed order: columns, then primary key, then indexes. Each check is
 * strict for MapRelation::None. For any other relation it accepts what a run makes of the first
 * map: wider types, a key given up, and non-unique indexes matched by their columns.
 */
#include "engine/TableSchema.h"

#include "engine/DefaultTranslation.h"
#include "engine/TableDefinition.h"
#include "engine/ValueFit.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <map>

namespace {

// A type text that starts with this prefix is read as a sized character type by VarcharLength.
constexpr const char* kVarchar = "VARCHAR(";

// Gives the text the two sides' types are compared by, in the second map's dialect. An unknown
// kind still yields a text carrying its number, so two different unknown kinds differ and both
// show.
std::string TranslatedType(const TSchemaColumn& column, MapFormat dialect)
{
    if (column.Kind == ftAutoInc)
        return "IDENTITY";  // its seed is the next value, not part of the type
    return ColumnTypeText(column.Kind, column.Size, dialect, 0)
        .value_or("an unknown type (" + std::to_string(static_cast<int>(column.Kind)) + ")");
}

// GetIndexInfo gives one row per index column. Rows are grouped by index name, and an index's
// Unique flag comes from the last row listed for it.
std::vector<TSchemaIndex> ReadIndexes(TZConnection& connection, const std::string& table,
                                      const std::vector<std::string>& primaryKey)
{
    std::map<std::string, std::vector<std::pair<int, std::string>>> columns;
    std::map<std::string, bool> unique;
    TZResultSet rows = connection.GetIndexInfo("", "", table, false, false);
    for (int listed = 1; rows.Next(); ++listed) {
        std::string name = rows.GetString("INDEX_NAME");
        // `listed` counts rows across all indexes, so the fallback still orders one index's
        // columns as they were listed. For example, rows 3 and 4 of index X get positions 3 and 4.
        int position = rows.IsNull("ORDINAL_POSITION") ? listed : rows.GetInt("ORDINAL_POSITION");
        columns[name].emplace_back(position, rows.GetString("COLUMN_NAME"));
        unique[name] = !rows.GetBoolean("NON_UNIQUE");
    }
    std::vector<TSchemaIndex> indexes;
    for (auto& [name, keyed] : columns) {
        // Stable, so columns with equal positions keep their listing order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        TSchemaIndex index{name, {}, unique[name]};
        for (const auto& [position, column] : keyed)
            index.Columns.push_back(column);
        // Only a unique index whose columns equal the primary key's, in key order, is taken as the
        // key's own index. A non-unique one, or one in another column order, is kept.
        if (!(index.Unique && index.Columns == primaryKey))
            indexes.push_back(std::move(index));
    }
    // Sorted by lower-cased name, so two maps whose drivers list indexes differently still compare
    // in one order.
    std::sort(indexes.begin(), indexes.end(), [](const TSchemaIndex& a, const TSchemaIndex& b) {
        return AsciiLower(a.Name) < AsciiLower(b.Name);
    });
    return indexes;
}

// Builds "(a, b)". A size above 1 means a column already follows "(", so every column after the
// first gets a separator; an empty list gives "()".
std::string ColumnList(const std::vector<std::string>& columns)
{
    std::string text = "(";
    for (const std::string& c : columns)
        text += (text.size() > 1 ? ", " : "") + c;
    return text + ")";
}

std::string Describe(const TSchemaIndex& index)
{
    return (index.Unique ? "unique index " : "index ") + index.Name + " " + ColumnList(index.Columns);
}

// Returns -1 for a type without the prefix. Otherwise atoi reads the digits up to ")", so
// "VARCHAR(40)" gives 40.
int VarcharLength(const std::string& type)
{
    if (type.rfind(kVarchar, 0) != 0)
        return -1;
    return std::atoi(type.c_str() + std::string(kVarchar).size());
}

// The steps a run widens an integer column through to hold its values.
int IntegerRank(const std::string& type, MapFormat dialect)
{
    // The rank is the position on the widening ladder, matched by the exact type text in this
    // dialect (SMALLINT 0, INTEGER 1), or -1 for a type not on it.
    std::vector<TFieldType> ladder = HarrowIntegerWidenings();
    for (std::size_t i = 0; i < ladder.size(); ++i)
        if (type == ColumnTypeText(ladder[i], 0, dialect, 0))
            return static_cast<int>(i);
    return -1;
}

// For a VARCHAR, the target must be a VARCHAR at least as long, or the dialect's MEMO type:
// VARCHAR(40) to VARCHAR(60) passes, to VARCHAR(30) fails. Otherwise both types must be on the
// integer ladder with the target strictly higher.
bool IsWidening(const std::string& from, const std::string& to, MapFormat dialect)
{
    int fromLength = VarcharLength(from), toLength = VarcharLength(to);
    if (fromLength >= 0)
        return toLength >= fromLength || to == ColumnTypeText(ftMemo, 0, dialect, 0);
    int fromRank = IntegerRank(from, dialect), toRank = IntegerRank(to, dialect);
    return fromRank >= 0 && toRank > fromRank;
}

std::string KeyText(const std::vector<std::string>& key)
{
    return key.empty() ? "none" : ColumnList(key);
}

// Columns are compared by position, over the longer list; a missing column shows as "none". A name
// mismatch at a position skips that position's type and default checks. Positions are counted from
// 1 in the text.
void CompareColumns(const TTableSchema& first, const TTableSchema& second, MapRelation relation,
                    MapFormat dialect, std::vector<TSchemaDifference>& out)
{
    std::size_t count = std::max(first.Columns.size(), second.Columns.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::string where = "column " + std::to_string(i + 1) + ": ";
        if (i >= second.Columns.size()) {
            out.push_back({"columns differ", where + first.Columns[i].Name + " / none"});
            continue;
        }
        if (i >= first.Columns.size()) {
            out.push_back({"columns differ", where + "none / " + second.Columns[i].Name});
            continue;
        }
        const TSchemaColumn& a = first.Columns[i];
        const TSchemaColumn& b = second.Columns[i];
        if (a.Name != b.Name) {
            out.push_back({"columns differ", where + a.Name + " / " + b.Name});
            continue;
        }
        std::string typeA = TranslatedType(a, dialect), typeB = TranslatedType(b, dialect);
        // Between two unrelated maps every type difference counts. After a run, only a difference
        // that is not a widening counts.
        if (typeA != typeB && !(relation != MapRelation::None && IsWidening(typeA, typeB, dialect)))
            out.push_back({"types differ", "column " + a.Name + " declared " + typeA + " / " + typeB});
        // Compared as translated text, so "" means no default on either side.
        if (a.Default != b.Default)
            out.push_back({"defaults differ", "column " + a.Name + " default " +
                                                  (a.Default.empty() ? "none" : a.Default) + " / " +
                                                  (b.Default.empty() ? "none" : b.Default)});
    }
}

// Unrelated maps need identical keys. After a run, an empty second key is accepted, as the run may
// have given the key up. Otherwise the second key must be exactly the first integer column of the
// first map.
void ComparePrimaryKeys(const TTableSchema& first, const TTableSchema& second, MapRelation relation,
                        std::vector<TSchemaDifference>& out)
{
    if (relation == MapRelation::None) {
        if (first.PrimaryKey != second.PrimaryKey)
            out.push_back({"primary key differs",
                           "primary key " + KeyText(first.PrimaryKey) + " / " + KeyText(second.PrimaryKey)});
        return;
    }
    // A run keys the first integer column, unless its values do not allow it.
    std::vector<std::string> expected;
    for (const TSchemaColumn& c : first.Columns)
        if (c.Kind == ftInteger || c.Kind == ftWord) {
            expected.push_back(c.Name);
            break;
        }
    // Example: first columns Name (text), Id (integer), Code (integer) give expected (Id), so a
    // second key (Code) is reported. With no integer column, expected is empty and any second key
    // is reported.
    if (!second.PrimaryKey.empty() && second.PrimaryKey != expected)
        out.push_back({"primary key differs", "primary key " + KeyText(second.PrimaryKey) +
                                                  " where the run keys " + KeyText(expected)});
}

void CompareIndexes(const TTableSchema& first, const TTableSchema& second, MapRelation relation,
                    std::vector<TSchemaDifference>& out)
{
    // Indexes are matched by lower-cased name. A match whose name differs only in case, or whose
    // columns or uniqueness differ, is reported with both sides. Second-map indexes left over are
    // reported afterwards, in lower-cased name order.
    if (relation == MapRelation::None) {
        std::map<std::string, const TSchemaIndex*> seconds;
        for (const TSchemaIndex& index : second.Indexes)
            seconds[AsciiLower(index.Name)] = &index;
        for (const TSchemaIndex& a : first.Indexes) {
            auto found = seconds.find(AsciiLower(a.Name));
            if (found == seconds.end()) {
                out.push_back({"indexes differ", Describe(a) + " / none"});
                continue;
            }
            const TSchemaIndex& b = *found->second;
            if (a.Name != b.Name || a.Columns != b.Columns || a.Unique != b.Unique)
                out.push_back({"indexes differ", Describe(a) + " / " + Describe(b)});
            seconds.erase(found);
        }
        for (const auto& [folded, b] : seconds)
            out.push_back({"indexes differ", "none / " + Describe(*b)});
        return;
    }
    // A run carries the non-unique indexes over, by their columns.
    std::vector<const TSchemaIndex*> unmatched;
    for (const TSchemaIndex& b : second.Indexes)
        unmatched.push_back(&b);
    for (const TSchemaIndex& a : first.Indexes) {
        if (a.Unique)
            continue;
        auto found = std::find_if(unmatched.begin(), unmatched.end(), [&](const TSchemaIndex* b) {
            return !b->Unique && b->Columns == a.Columns;
        });
        if (found == unmatched.end())
            out.push_back({"indexes differ", Describe(a) + " / none"});
        else
            unmatched.erase(found);
    }
    for (const TSchemaIndex* b : unmatched)
        out.push_back({"indexes differ", "none / " + Describe(*b)});
}

}  // namespace

// The context only carries the connection for ReadColumnDefaults, which fills one entry per field
// position. A default whose translation yields nothing becomes "", the same as no default.
TTableSchema ReadTableSchema(TZConnection& Connection, const std::string& Table, const TZQuery& Query,
                             bool RepairRules)
{
    TTableSchema schema;
    ConversionContext context;
    context.SourceConnection = &Connection;
    TColumnDefaults defaults(static_cast<std::size_t>(Query.FieldCount()));
    ReadColumnDefaults(context, Table, defaults);
    for (int i = 0; i < Query.FieldCount(); ++i) {
        const TField& field = Query.Fields(i);
        const TColumnDefault& def = defaults[static_cast<std::size_t>(i)];
        std::string translated;
        if (def.Present)
            translated =
                TranslateDefault(field.DataType(), field.FieldName(), def.Text, kHarrowFormat, RepairRules)
                    .value_or("");
        schema.Columns.push_back({field.FieldName(), field.DataType(), field.Size(), translated});
    }
    // Read before the indexes, because ReadIndexes drops the unique index that duplicates this
    // key.
    schema.PrimaryKey = Connection.GetPrimaryKeyColumns(Table);
    schema.Indexes = ReadIndexes(Connection, Table, schema.PrimaryKey);
    return schema;
}

std::vector<TSchemaDifference> SchemaDifferences(const TTableSchema& First, const TTableSchema& Second,
                                                 MapRelation Relation, MapFormat Dialect)
{
    std::vector<TSchemaDifference> out;
    CompareColumns(First, Second, Relation, Dialect, out);
    ComparePrimaryKeys(First, Second, Relation, out);
    CompareIndexes(First, Second, Relation, out);
    return out;
}
