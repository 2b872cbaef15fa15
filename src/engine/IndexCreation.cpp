// The last stage of a table: the source's non-unique indexes created again
// on the destination table, one statement per index with all its columns in
// the index's column order:
//
//   CREATE INDEX <index> ON <table> ([c1],[c2],...)
//
// Unique indexes (the primary key's among them) are not carried over.  An
// SQLite file keeps tables and indexes in one name space, Access keeps index
// names per table: when the name is taken in the destination (by another
// table's index or a table), or belongs to a table of the source that is
// still to come (Access names a foreign key's index after the table it points
// to), the index gets a free name made of the table and index names.  The
// choice depends only on the source's names and the order of its tables, so
// a map converted again gets the same names; each choice is logged.

#include "engine/DBConvert.h"

#include "engine/SqlNames.h"
#include "log/Log.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <set>

namespace {

struct SourceIndex {
    std::string name;
    std::vector<std::pair<int, std::string>> columns;  // (position in the index, name)
};

// The non-unique indexes of a table, in the order the listing first names
// them, each with its columns in index column order.
std::vector<SourceIndex> ReadNonUniqueIndexes(TZConnection& source, const std::string& table)
{
    std::vector<SourceIndex> indexes;
    TZResultSet rows = source.GetIndexInfo("", "", table, false, false);
    int listed = 0;
    while (rows.Next()) {
        ++listed;
        if (!rows.GetBoolean("NON_UNIQUE"))
            continue;
        std::string name = rows.GetString("INDEX_NAME");
        auto found = std::find_if(indexes.begin(), indexes.end(),
                                  [&](const SourceIndex& x) { return x.name == name; });
        if (found == indexes.end()) {
            indexes.push_back({name, {}});
            found = indexes.end() - 1;
        }
        // Without a position the listing's own order stands.
        int position = rows.IsNull("ORDINAL_POSITION") ? listed : rows.GetInt("ORDINAL_POSITION");
        found->columns.emplace_back(position, rows.GetString("COLUMN_NAME"));
    }
    for (SourceIndex& index : indexes)
        std::stable_sort(index.columns.begin(), index.columns.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    return indexes;
}

// SQLite compares names without regard to the case of ASCII letters.
std::string NameKey(const std::string& name)
{
    return AsciiLower(name);
}

// Every name in an SQLite destination's catalogue (tables, indexes, views
// and triggers share one name space there), and every table name of the
// source, which the run creates or has created.
std::set<std::string> TakenNames(TZConnection& destination, TZConnection& source)
{
    std::set<std::string> names;
    std::vector<std::string> tables;
    GetTableNames(source, tables);
    for (const std::string& table : tables)
        names.insert(NameKey(table));
    TZQuery query;
    query.Connection = &destination;
    query.SetSQL("SELECT name FROM sqlite_master");
    query.Open();
    for (; !query.Eof(); query.Next())
        names.insert(NameKey(query.GetString(1)));
    return names;
}

std::string FreeName(const std::string& wanted, const std::string& table, const std::set<std::string>& taken)
{
    if (!taken.count(NameKey(wanted)))
        return wanted;
    std::string base = table + "_" + wanted;
    std::string name = base;
    for (int n = 2; taken.count(NameKey(name)); ++n)
        name = base + "_" + std::to_string(n);
    return name;
}

}  // namespace

void CreateIndexes(ConversionContext& Context, const std::string& TableName)
{
    std::vector<SourceIndex> indexes = ReadNonUniqueIndexes(*Context.SourceConnection, TableName);
    if (indexes.empty())
        return;

    MapFormat format = Context.DestinationFormat;
    bool sqlite = format == kTesselFormat;
    std::set<std::string> taken;
    if (sqlite)
        taken = TakenNames(*Context.DestinationConnection, *Context.SourceConnection);

    for (const SourceIndex& index : indexes) {
        std::string name = index.name;
        if (sqlite) {
            name = FreeName(index.name, TableName, taken);
            if (name != index.name)
                SiMain().LogMessage("Index name ", index.name, " is taken: using ", name);
            taken.insert(NameKey(name));
        }
        std::string columns;
        for (const auto& [position, column] : index.columns) {
            if (!columns.empty())
                columns += ",";
            columns += QuoteColumnName(format, column);
        }
        std::string sql = "CREATE INDEX " + QuoteTableName(format, name) + " ON " +
                          QuoteTableName(format, TableName) + " (" + columns + ")";
        SiMain().LogSql("Creating Index", sql);
        ExecuteDestinationSQL(Context, sql);
    }
}
