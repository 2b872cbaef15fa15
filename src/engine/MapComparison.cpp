#include "engine/MapComparison.h"

#include "engine/CanonicalValue.h"
#include "engine/DBConvert.h"
#include "engine/RowidHalves.h"
#include "engine/SqlNames.h"
#include "engine/TableDigest.h"
#include "platform/Paths.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <unordered_map>

namespace {

// Differences named per table; the rest are only counted.
constexpr std::size_t kNamedDifferences = 10;

constexpr const char* kSkipped = "skipped: the name holds a blank";
constexpr const char* kSame = "same";
constexpr const char* kOnlyInFirst = "only in the first";
constexpr const char* kOnlyInSecond = "only in the second";

struct OpenMap {
    std::unique_ptr<TZConnection> connection;
    MapFormat format;
    std::vector<std::string> tables;
};

OpenMap Open(const std::string& file, MapFormat format, const TPasswordRequest& passwords)
{
    // A run from a map without tables leaves an empty file for a Tessel map:
    // SQLite's empty database, which has no header to recognise it by.
    std::error_code error;
    if (format == kTesselFormat && std::filesystem::file_size(platform::PathFromUtf8(file), error) == 0 &&
        !error)
        return OpenMap{nullptr, format, {}};
    OpenMap map{CreateMapConnection(file, format), format, {}};
    map.connection->ReadOnly = true;
    ConnectMap(*map.connection, file, passwords);
    GetTableNames(*map.connection, map.tables);
    return map;
}

// A second connection to an open map, with the password found for it: a
// thread of its own reads some of its tables.
OpenMap Reopen(const OpenMap& map, const std::string& file)
{
    OpenMap again{CreateMapConnection(file, map.format), map.format, map.tables};
    again.connection->ReadOnly = true;
    again.connection->Password = map.connection->Password;
    ConnectMap(*again.connection, file, {});
    return again;
}

// One side of a table being compared: the map, its open query and how its
// values are read.
struct SideReader {
    SideReader(TZConnection& c, MapFormat f, std::string n, bool clear)
        : connection(&c), format(f), name(std::move(n)), clearDeleted(clear)
    {}

    TZConnection* connection;  // the map's, or another of its own to the same file
    MapFormat format;
    std::string name;
    bool clearDeleted;
    TZQuery query;

    void Open()
    {
        query.Connection = connection;
        query.SetSQL("SELECT * FROM " + QuoteTableName(format, name));
        query.Open();
    }
};

// ---- reading a side ------------------------------------------------------

// The table's structure, and the count of rows its store keeps.
TableSide ReadStructure(SideReader& side, bool repairRules)
{
    TableSide read;
    read.Present = true;
    read.Name = side.name;
    side.Open();
    read.StoredCount = side.query.RecordCount();
    read.Schema = ReadTableSchema(*side.connection, side.name, side.query, repairRules);
    return read;
}

// Sums the rows of an open query into a digest (TableDigest.h).
TTableDigest DigestRows(TZQuery& query, bool clearDeleted)
{
    TTableDigest digest(query, clearDeleted);
    for (query.First(); !query.Eof(); query.Next())
        digest.AddRow(query);
    return digest;
}

// Reads the table's structure and walks its rows once.  Where `known`
// holds the table's digest, taken by the run's own read of the same map,
// the rows are not walked again: the rows and digest come from it.
TableSide ReadSide(SideReader& side, bool repairRules, const TSourceDigest* known)
{
    TableSide read = ReadStructure(side, repairRules);
    if (known) {
        read.Rows = known->Rows;
        read.Digest = known->Digest;
        return read;
    }
    TTableDigest digest = DigestRows(side.query, side.clearDeleted);
    read.Rows = digest.Rows();
    read.Digest = digest.Text();
    return read;
}

// ---- a table read in parts -------------------------------------------------

// Part of the reading of a map's tables: a whole table, or one half of a
// Tessel map's table by rowid: the rows up to `middle` (the first part,
// which reads the table's structure too) or the rows after it.
struct ReadPart {
    std::size_t table;
    bool first = true;
    bool whole = true;
    long long middle = 0;
    std::optional<TTableDigest> digest;
};

// A Tessel map's table's first and last rowids; nothing for a Harrow map.
std::optional<std::pair<long long, long long>> RowidBounds(SideReader& side)
{
    if (side.format != kTesselFormat)
        return std::nullopt;
    return TesselRowidBounds(*side.connection, side.name);
}

// The parts the second map's tables are read in.
std::vector<ReadPart> PartsOf(std::vector<std::unique_ptr<SideReader>>& sides)
{
    std::vector<ReadPart> parts;
    for (std::size_t at = 0; at < sides.size(); ++at) {
        if (!sides[at])
            continue;
        auto bounds = RowidBounds(*sides[at]);
        if (!bounds || !WorthSplitting(*bounds)) {
            parts.push_back({at});
            continue;
        }
        long long middle = RowidMiddle(bounds->first, bounds->second);
        parts.push_back({at, true, false, middle});
        parts.push_back({at, false, false, middle});
    }
    return parts;
}

// Reads one part on `connection`.
void ReadPartOf(ReadPart& part, SideReader& side, TableSide& read, TZConnection* connection)
{
    if (part.first) {
        side.connection = connection;
        read = ReadStructure(side, false);
    }
    if (part.whole) {
        part.digest = DigestRows(side.query, side.clearDeleted);
        return;
    }
    TZQuery query;
    query.Connection = connection;
    query.SetSQL("SELECT * FROM " + QuoteTableName(side.format, side.name) +
                 RowidHalf(part.first, part.middle));
    query.Open();
    part.digest = DigestRows(query, side.clearDeleted);
}

// ---- naming the differing values -----------------------------------------

// A column both maps hold: its name and its field in each.
struct SharedColumn {
    std::string name;
    int first;
    int second;
};

std::vector<SharedColumn> SharedColumns(const TZQuery& first, const TZQuery& second)
{
    std::map<std::string, int> seconds;
    for (int i = 0; i < second.FieldCount(); ++i)
        seconds.emplace(AsciiLower(second.Fields(i).FieldName()), i);
    std::vector<SharedColumn> shared;
    for (int i = 0; i < first.FieldCount(); ++i) {
        auto found = seconds.find(AsciiLower(first.Fields(i).FieldName()));
        if (found != seconds.end())
            shared.push_back({first.Fields(i).FieldName(), i, found->second});
    }
    return shared;
}

// The columns rows are matched by: a primary key both maps hold, or none.
std::vector<std::size_t> MatchingKey(const TableComparison& table, const std::vector<SharedColumn>& shared)
{
    for (const std::vector<std::string>* key :
         {&table.First.Schema.PrimaryKey, &table.Second.Schema.PrimaryKey}) {
        std::vector<std::size_t> positions;
        for (const std::string& column : *key)
            for (std::size_t k = 0; k < shared.size(); ++k)
                if (AsciiLower(shared[k].name) == AsciiLower(column))
                    positions.push_back(k);
        if (!key->empty() && positions.size() == key->size())
            return positions;
    }
    return {};
}

using Row = std::vector<std::string>;  // canonical values of the shared columns

std::vector<Row> ReadRows(SideReader& side, const std::vector<SharedColumn>& shared, bool first)
{
    std::vector<Row> rows;
    side.Open();
    for (side.query.First(); !side.query.Eof(); side.query.Next()) {
        Row row;
        for (const SharedColumn& c : shared)
            row.push_back(CanonicalValue(side.query, first ? c.first : c.second, side.clearDeleted));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string KeyOf(const Row& row, const std::vector<std::size_t>& key)
{
    std::string text;
    for (std::size_t k : key)
        AppendFramedField(text, row[k]);
    return text;
}

std::string ShowKey(const Row& row, const std::vector<std::size_t>& key,
                    const std::vector<SharedColumn>& shared)
{
    std::string text;
    for (std::size_t k : key)
        text += (text.empty() ? "" : ", ") + shared[k].name + " " + ShowCanonicalValue(row[k]);
    return text;
}

std::string ShowRow(const Row& row)
{
    std::string text = "(";
    for (const std::string& value : row)
        text += (text.size() > 1 ? ", " : "") + ShowCanonicalValue(value);
    return text + ")";
}

// Rows matched by key: each differing value, and rows only one map holds.
void KeyedDifferences(const std::vector<Row>& first, const std::vector<Row>& second,
                      const std::vector<std::size_t>& key, const std::vector<SharedColumn>& shared,
                      std::vector<std::string>& out)
{
    std::unordered_map<std::string, std::size_t> seconds;
    for (std::size_t r = 0; r < second.size(); ++r)
        seconds.emplace(KeyOf(second[r], key), r);
    std::vector<bool> matched(second.size(), false);
    for (const Row& a : first) {
        auto found = seconds.find(KeyOf(a, key));
        if (found == seconds.end()) {
            out.push_back("row with " + ShowKey(a, key, shared) + " only in the first");
            continue;
        }
        matched[found->second] = true;
        const Row& b = second[found->second];
        for (std::size_t k = 0; k < shared.size(); ++k)
            if (a[k] != b[k])
                out.push_back("column " + shared[k].name + ", row with " + ShowKey(a, key, shared) + ": " +
                              ShowCanonicalValue(a[k]) + " / " + ShowCanonicalValue(b[k]));
    }
    for (std::size_t r = 0; r < second.size(); ++r)
        if (!matched[r])
            out.push_back("row with " + ShowKey(second[r], key, shared) + " only in the second");
}

// Rows without a key: those one map holds more often than the other.
void UnkeyedDifferences(std::vector<Row> first, std::vector<Row> second, std::vector<std::string>& out)
{
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    std::vector<Row> onlyFirst, onlySecond;
    std::set_difference(first.begin(), first.end(), second.begin(), second.end(),
                        std::back_inserter(onlyFirst));
    std::set_difference(second.begin(), second.end(), first.begin(), first.end(),
                        std::back_inserter(onlySecond));
    for (const Row& row : onlyFirst)
        out.push_back("row " + ShowRow(row) + " only in the first");
    for (const Row& row : onlySecond)
        out.push_back("row " + ShowRow(row) + " only in the second");
}

std::vector<std::string> ValueDifferences(TableComparison& table, SideReader& first, SideReader& second)
{
    std::vector<SharedColumn> shared = SharedColumns(first.query, second.query);
    std::vector<std::size_t> key = MatchingKey(table, shared);
    std::vector<Row> a = ReadRows(first, shared, true), b = ReadRows(second, shared, false);
    std::vector<std::string> out;
    if (key.empty())
        UnkeyedDifferences(std::move(a), std::move(b), out);
    else
        KeyedDifferences(a, b, key, shared, out);
    return out;
}

// ---- one table ------------------------------------------------------------

void Compare(TableComparison& table, SideReader* first, SideReader* second, MapRelation relation)
{
    if (table.Skipped && !(first && second)) {
        table.Result = kSkipped;
        return;
    }
    if (!first || !second) {
        table.Result = first ? kOnlyInFirst : kOnlyInSecond;
        return;
    }
    std::vector<std::string> results;
    if (table.First.Name != table.Second.Name) {
        results.push_back("names differ");
        table.Differences.push_back("table name " + table.First.Name + " / " + table.Second.Name);
    }
    for (const TSchemaDifference& d :
         SchemaDifferences(table.First.Schema, table.Second.Schema, relation, second->format)) {
        results.push_back(d.Result);
        table.Differences.push_back(d.Text);
    }
    if (table.First.Rows != table.Second.Rows) {
        results.push_back("rows differ");
        table.Differences.push_back("rows " + std::to_string(table.First.Rows) + " / " +
                                    std::to_string(table.Second.Rows));
    }
    if (table.First.Digest != table.Second.Digest) {
        std::vector<std::string> values = ValueDifferences(table, *first, *second);
        // Rows that differ only where their columns differ name no value.
        // With the same columns, the digests differ because the values do,
        // even where a read now finds them alike: the first map's digest
        // came from a run's read of it, and the map has changed since.
        if (!values.empty() || results.empty()) {
            results.push_back("values differ");
            if (values.empty())
                values.push_back("digest of the rows " + table.First.Digest + " / " + table.Second.Digest);
        }
        table.Differences.insert(table.Differences.end(), values.begin(), values.end());
    }
    table.Result = results.empty() ? kSame : results.front();
    if (table.Differences.size() > kNamedDifferences) {
        std::size_t more = table.Differences.size() - kNamedDifferences;
        table.Differences.resize(kNamedDifferences);
        table.Differences.push_back("... and " + std::to_string(more) + " more");
    }
}

std::string Cell(const TableSide& side)
{
    long long rows = side.Rows, stored = side.StoredCount;
    if (rows < 0)
        return "-";
    std::string text = std::to_string(rows);
    if (stored != rows)
        text += " (count " + std::to_string(stored) + ")";
    return text;
}

// "only in the first" and "only in the second", at the end of a result or a
// difference, with the maps' own labels.
std::string Labelled(std::string text, const std::string& firstLabel, const std::string& secondLabel)
{
    for (const auto& [ending, label] :
         {std::pair<std::string, std::string>{"only in the first", firstLabel},
          std::pair<std::string, std::string>{"only in the second", secondLabel}})
        if (text.size() >= ending.size() &&
            text.compare(text.size() - ending.size(), ending.size(), ending) == 0) {
            text.resize(text.size() - ending.size());
            text += "only in the " + label;
        }
    return text;
}

}  // namespace

bool TableComparison::Differs() const
{
    return Result != kSame && Result != kSkipped;
}

bool MapComparison::Differs() const
{
    return std::any_of(Tables.begin(), Tables.end(), [](const TableComparison& t) { return t.Differs(); });
}

MapComparison CompareMaps(const std::string& FirstFile, MapFormat FirstFormat, const std::string& SecondFile,
                          MapFormat SecondFormat, MapRelation Relation, const TPasswordRequest& Passwords,
                          const std::vector<TSourceDigest>& FirstDigests)
{
    OpenMap first = Open(FirstFile, FirstFormat, Passwords);
    OpenMap second = Open(SecondFile, SecondFormat, Passwords);
    bool repair = Relation == MapRelation::Repair;

    MapComparison comparison;
    std::map<std::string, std::size_t> byName;  // folded name -> entry
    std::vector<std::unique_ptr<SideReader>> firstSides, secondSides;
    auto entry = [&](const std::string& name) -> std::size_t {
        auto [at, added] = byName.emplace(AsciiLower(name), comparison.Tables.size());
        if (added) {
            comparison.Tables.emplace_back();
            comparison.Tables.back().Name = name;
            comparison.Tables.back().Skipped = name.find(' ') != std::string::npos;
            firstSides.emplace_back();
            secondSides.emplace_back();
        }
        return at->second;
    };
    for (const std::string& name : first.tables) {
        std::size_t at = entry(name);
        firstSides[at] = std::make_unique<SideReader>(*first.connection, FirstFormat, name, repair);
    }
    for (const std::string& name : second.tables) {
        std::size_t at = entry(name);
        secondSides[at] = std::make_unique<SideReader>(*second.connection, SecondFormat, name, false);
    }
    // Each map is read once.  The second map's tables, a large table of a
    // Tessel map in two halves by rowid, are shared out as each comes free
    // between two threads with a connection each; this thread reads the
    // first map's beside them (little, where a run summed its source's
    // rows already).  The threads share nothing but the parts, made here,
    // and the next part's number.
    std::vector<ReadPart> parts = PartsOf(secondSides);
    std::optional<OpenMap> secondAgain;
    if (parts.size() > 1)
        secondAgain = Reopen(second, SecondFile);
    std::atomic<std::size_t> nextPart{0};
    auto readSecond = [&](TZConnection* connection) {
        for (std::size_t at = nextPart++; at < parts.size(); at = nextPart++) {
            ReadPart& part = parts[at];
            ReadPartOf(part, *secondSides[part.table], comparison.Tables[part.table].Second, connection);
        }
    };
    auto readSecondHere = std::async(std::launch::async, readSecond, second.connection.get());
    std::future<void> readSecondAgain;
    if (secondAgain)
        readSecondAgain = std::async(std::launch::async, readSecond, secondAgain->connection.get());
    for (std::size_t at = 0; at < firstSides.size(); ++at)
        if (firstSides[at]) {
            const std::string& name = firstSides[at]->name;
            auto known = std::find_if(FirstDigests.begin(), FirstDigests.end(),
                                      [&name](const TSourceDigest& d) { return d.Table == name; });
            comparison.Tables[at].First =
                ReadSide(*firstSides[at], repair, known == FirstDigests.end() ? nullptr : &*known);
        }
    readSecondHere.get();
    if (readSecondAgain.valid())
        readSecondAgain.get();
    // A table's parts, summed in the order they were made.
    for (std::size_t at = 0; at < parts.size(); ++at) {
        std::size_t first = at;
        while (at + 1 < parts.size() && !parts[at + 1].first)
            parts[first].digest->Add(*parts[++at].digest);
        TableSide& read = comparison.Tables[parts[first].table].Second;
        read.Rows = parts[first].digest->Rows();
        read.Digest = parts[first].digest->Text();
    }
    for (std::size_t at = 0; at < comparison.Tables.size(); ++at)
        Compare(comparison.Tables[at], firstSides[at].get(), secondSides[at].get(), Relation);
    return comparison;
}

std::string FormatComparison(const MapComparison& Comparison, const std::string& FirstLabel,
                             const std::string& SecondLabel)
{
    std::vector<std::vector<std::string>> lines{
        {"Table", FirstLabel + " rows", SecondLabel + " rows", "Result"}};
    for (const TableComparison& t : Comparison.Tables)
        lines.push_back({t.Name, Cell(t.First), Cell(t.Second), Labelled(t.Result, FirstLabel, SecondLabel)});
    std::vector<std::size_t> widths(4, 0);
    for (const auto& line : lines)
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    std::string out;
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            text += line[i];
            if (i + 1 < line.size())
                text += std::string(widths[i] - line[i].size() + 2, ' ');
        }
        out += text + "\n";
    }
    bool named = false;
    for (const TableComparison& t : Comparison.Tables)
        for (const std::string& d : t.Differences) {
            if (!named)
                out += "Differences (" + FirstLabel + " / " + SecondLabel + "):\n";
            named = true;
            out += "  " + t.Name + ": " + Labelled(d, FirstLabel, SecondLabel) + "\n";
        }
    out += Comparison.Differs() ? "The maps differ.\n" : "The maps match.\n";
    return out;
}
