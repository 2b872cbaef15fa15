#include "jet/read/TableDef.h"

#include <algorithm>

#include "jet/format/ByteString.h"
#include "jet/format/Bytes.h"
#include "jet/format/Error.h"
#include "jet/format/TableDef.h"
#include "jet/read/Store.h"

namespace jet {
namespace {

constexpr size_t kMaxTdefPages = 1024;

write::Bytes ReadDefinitionBytes(Store& store, uint32_t page, const std::string& name)
{
    const uint32_t pageSize = store.PageSize();
    const uint8_t* p = store.Page(page, ("table '" + name + "'").c_str());
    if (p[0] != kPageTableDef)
        store.Fail("table '" + name + "': page " + std::to_string(page) +
                   " is not a table definition (type " + std::to_string(p[0]) + ")");
    size_t declared = Get32(p + store.Fmt().tdefLength);
    write::Bytes buf(reinterpret_cast<const char*>(p), pageSize);
    std::vector<uint32_t> visited{page};
    uint32_t next = Get32(p + kTdefNextPage);
    while (next != 0 && buf.size() < declared + kTdefContinuationHeader) {
        if (std::find(visited.begin(), visited.end(), next) != visited.end() ||
            visited.size() >= kMaxTdefPages)
            store.Fail("table '" + name + "': the definition pages form a loop at page " +
                       std::to_string(next));
        visited.push_back(next);
        const uint8_t* q = store.Page(next, ("the definition of table '" + name + "'").c_str());
        if (q[0] != kPageTableDef)
            store.Fail("table '" + name + "': continuation page " + std::to_string(next) +
                       " is not a table definition (type " + std::to_string(q[0]) + ")");
        buf.append(reinterpret_cast<const char*>(q) + kTdefContinuationHeader,
                   pageSize - kTdefContinuationHeader);
        next = Get32(q + kTdefNextPage);
    }
    return buf;
}

// The reader's view of a stored definition: columns in number order.
std::shared_ptr<const TableDef> FromStored(const write::TableDef& stored, uint32_t page,
                                           const std::string& name)
{
    auto def = std::make_shared<TableDef>();
    def->page = page;
    def->name = name;
    def->rowCount = stored.rowCount;
    def->autoNumber = stored.autoNumber;
    def->tableType = stored.tableType;
    def->maxCols = stored.maxCols;
    def->numVarCols = stored.numVarCols;
    def->ownedMap = stored.ownedRef;
    def->freeMap = stored.freeRef;
    for (const write::ColumnDef& s : stored.columns) {
        ColumnDef& c = def->columns.emplace_back();
        c.name = s.name;
        c.type = s.type;
        c.flags = s.flags;
        c.extFlags = s.extFlags;
        c.precision = s.precision;
        c.scale = s.scale;
        c.number = s.number;
        c.varIndex = s.varIndex;
        c.fixedOffset = s.fixedOffset;
        c.length = s.length;
        c.codePage = s.codePage;
        c.fixed = s.fixed();
    }
    for (const write::RealIndexDef& s : stored.real) {
        RealIndexDef& ix = def->realIndexes.emplace_back();
        for (const write::IndexColumn& k : s.columns)
            ix.columns.push_back({k.column, k.ascending});
        ix.rootPage = s.rootPage;
        ix.flags = s.flags;
    }
    for (const write::LogicalIndexDef& s : stored.logical)
        def->logicalIndexes.push_back({s.name, s.number, s.realNumber, s.type});
    std::stable_sort(def->columns.begin(), def->columns.end(),
                     [](const ColumnDef& a, const ColumnDef& b) { return a.number < b.number; });
    return def;
}

}  // namespace

int TableDef::FindColumn(uint16_t number) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].number == number)
            return int(i);
    return -1;
}

std::shared_ptr<const TableDef> ReadTableDef(Store& store, uint32_t page, const std::string& name)
{
    const write::Bytes bytes = ReadDefinitionBytes(store, page, name);
    write::TableDefDecoding how;
    how.format = &store.Fmt();
    how.exactLength = false;
    how.table = name;
    how.decodeName = [&store](const uint8_t* p, size_t n) {
        std::string out;
        store.Text().DecodeName(p, n, out);
        return out;
    };
    write::TableDef stored;
    try {
        write::DecodeTableDef(bytes, page, how, &stored);
    } catch (const Error& e) {
        throw e.WithContext(store.Path() + ": ");
    }
    return FromStored(stored, page, name);
}

}  // namespace jet
