#include "engine/MapComparison.h"

#include "engine/DBConvert.h"
#include "engine/SqlNames.h"
#include "platform/Paths.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// ---- values in one form, whatever store they come from -----------------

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

// Text that is exactly a number's own text counts as that number: a
// store that keeps a currency column as text (a Tessel map) and one that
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

// The value of field `index` of the current row, as the run stores it.
std::string Canonical(const TZQuery& query, int index, bool clearDeleted)
{
    const TField& field = query.Fields(index);
    TFieldType type = field.DataType();
    int column = index + 1;
    // A null arrives as the 0 or "" that stands in for it, in the
    // column's own kind.
    if (query.IsNull(column)) {
        if (IsTextFieldType(type))
            return Text("");
        if (type == ftBlob || type == ftBytes || type == ftVarBytes)
            return "b0";
        if (type == ftDate || type == ftTime || type == ftDateTime)
            return "d0";
        return Integer(0);
    }
    if (type == ftBlob) {
        std::optional<std::string> bytes = query.GetBlob(column);
        return "b" + bytes.value_or(std::string());
    }
    if (type == ftMemo || type == ftWideString)
        return Text(query.GetString(column));
    Variant value = field.Value();
    if (type == ftBoolean || value.Type() == varBoolean) {
        bool flag = value.ToBool() && !(clearDeleted && field.FieldName() == "Deleted");
        return Integer(flag ? 1 : 0);
    }
    if (value.IsBytes())
        return "b" + value.RawText();
    if (value.IsString())
        return Text(value.ToString());
    if (value.Type() == varDate)  // to the millisecond: what every store keeps
        return "d" + std::to_string(std::llround(value.RawDouble() * 86400000.0));
    if (value.IsInteger())
        return Integer(value.ToInt64());
    return Number(value.ToDouble());
}

// ---- the digest ---------------------------------------------------------

std::uint64_t Hash(const std::string& bytes, std::uint64_t seed)
{
    std::uint64_t h = seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    // A final mix, so that sums of hashes do not cancel in simple ways.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// Walks the table once.  Rows are summed as hashes (two independent ones),
// so their order does not matter and a repeated row counts twice.
TableSide ReadTable(TZConnection& connection, MapFormat format, const std::string& name, bool clearDeleted)
{
    TableSide read;
    read.Present = true;
    read.Rows = 0;
    TZQuery query;
    query.Connection = &connection;
    query.SetSQL("SELECT * FROM " + QuoteTableName(format, name));
    query.Open();
    read.StoredCount = query.RecordCount();

    std::vector<std::pair<std::string, int>> order;  // folded name, field index
    for (int i = 0; i < query.FieldCount(); ++i)
        order.emplace_back(AsciiLower(query.Fields(i).FieldName()), i);
    std::sort(order.begin(), order.end());
    for (const auto& [folded, index] : order)
        read.Columns.push_back(folded);

    std::uint64_t sumA = 0, sumB = 0;
    std::string row;
    for (query.First(); !query.Eof(); query.Next()) {
        row.clear();
        for (const auto& [folded, index] : order) {
            std::string value = Canonical(query, index, clearDeleted);
            row += std::to_string(value.size());
            row += ':';
            row += value;
        }
        sumA += Hash(row, 0xcbf29ce484222325ULL);
        sumB += Hash(row, 0x84222325cbf29ce4ULL);
        ++read.Rows;
    }
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(sumA),
                  static_cast<unsigned long long>(sumB));
    read.Digest = text;
    return read;
}

struct OpenMap {
    std::unique_ptr<TZConnection> connection;
    MapFormat format;
    std::vector<std::string> tables;
};

OpenMap Open(const std::string& file, MapFormat format)
{
    // A run from a map without tables leaves an empty file for a Tessel map:
    // SQLite's empty database, which has no header to recognise it by.
    std::error_code error;
    if (format == kTesselFormat && std::filesystem::file_size(platform::PathFromUtf8(file), error) == 0 &&
        !error)
        return OpenMap{nullptr, format, {}};
    OpenMap map{CreateMapConnection(file, format), format, {}};
    map.connection->ReadOnly = true;
    ConnectMap(*map.connection, file);
    GetTableNames(*map.connection, map.tables);
    return map;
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

constexpr const char* kSkipped = "skipped: the name holds a blank";
constexpr const char* kSame = "same";

std::string Result(const TableComparison& t)
{
    if (t.Skipped && !(t.First.Present && t.Second.Present))
        return kSkipped;
    if (!t.First.Present)
        return "only in the second";
    if (!t.Second.Present)
        return "only in the first";
    if (t.First.Columns != t.Second.Columns)
        return "columns differ";
    if (t.First.Rows != t.Second.Rows)
        return "rows differ";
    if (t.First.Digest != t.Second.Digest)
        return "values differ";
    return kSame;
}

}  // namespace

bool TableComparison::Differs() const
{
    std::string result = Result(*this);
    return result != kSame && result != kSkipped;
}

bool MapComparison::Differs() const
{
    return std::any_of(Tables.begin(), Tables.end(), [](const TableComparison& t) { return t.Differs(); });
}

MapComparison CompareMaps(const std::string& FirstFile, MapFormat FirstFormat, const std::string& SecondFile,
                          MapFormat SecondFormat, bool Repair)
{
    OpenMap first = Open(FirstFile, FirstFormat);
    OpenMap second = Open(SecondFile, SecondFormat);

    MapComparison comparison;
    std::map<std::string, std::size_t> byName;  // folded name -> entry
    auto entry = [&](const std::string& name) -> TableComparison& {
        auto [at, added] = byName.emplace(AsciiLower(name), comparison.Tables.size());
        if (added) {
            comparison.Tables.emplace_back();
            comparison.Tables.back().Name = name;
            comparison.Tables.back().Skipped = name.find(' ') != std::string::npos;
        }
        return comparison.Tables[at->second];
    };
    for (const std::string& name : first.tables)
        entry(name).First = ReadTable(*first.connection, FirstFormat, name, Repair);
    for (const std::string& name : second.tables)
        entry(name).Second = ReadTable(*second.connection, SecondFormat, name, false);
    return comparison;
}

std::string FormatComparison(const MapComparison& Comparison, const std::string& FirstLabel,
                             const std::string& SecondLabel)
{
    std::vector<std::vector<std::string>> lines{
        {"Table", FirstLabel + " rows", SecondLabel + " rows", "Result"}};
    for (const TableComparison& t : Comparison.Tables) {
        std::string result = Result(t);
        if (result == "only in the first")
            result = "only in the " + FirstLabel;
        else if (result == "only in the second")
            result = "only in the " + SecondLabel;
        lines.push_back({t.Name, Cell(t.First), Cell(t.Second), result});
    }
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
    out += Comparison.Differs() ? "The maps differ.\n" : "The maps match.\n";
    return out;
}
