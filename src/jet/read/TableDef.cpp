#include "jet/read/TableDef.h"

#include <algorithm>

#include "jet/format/Bytes.h"
#include "jet/read/Store.h"

namespace jet {
namespace {

constexpr size_t kMaxTdefPages = 1024;

// Reads fields of the definition string, failing when one runs past its end.
class Reader {
public:
    Reader(Store& store, const std::vector<uint8_t>& buf, const std::string& table)
        : store_(store), buf_(buf), table_(table)
    {}

    const uint8_t* At(size_t offset, size_t length, const char* what) const
    {
        if (!InRange(offset, length, buf_.size()))
            store_.Fail("table '" + table_ + "': the definition is cut short reading " + what + " (needs " +
                        std::to_string(offset + length) + " bytes, has " + std::to_string(buf_.size()) + ")");
        return buf_.data() + offset;
    }
    // A name at `pos`; advances `pos`.
    std::string Name(size_t& pos, const char* what) const
    {
        const Format& f = store_.Fmt();
        const uint8_t* p = At(pos, f.nameLengthWidth, what);
        size_t n = f.nameLengthWidth == 1 ? *p : Get16(p);
        pos += f.nameLengthWidth;
        const uint8_t* bytes = At(pos, n, what);
        pos += n;
        std::string out;
        store_.Text().DecodeName(bytes, n, out);
        return out;
    }
    // Fails unless `count` entries of `size` bytes fit from `pos`.
    void CheckCount(size_t pos, uint64_t count, size_t size, const char* what) const
    {
        if (pos > buf_.size() || count > (buf_.size() - pos) / size)
            store_.Fail("table '" + table_ + "': " + std::to_string(count) + " " + what +
                        " do not fit its definition (damaged file)");
    }

private:
    Store& store_;
    const std::vector<uint8_t>& buf_;
    const std::string& table_;
};

std::vector<uint8_t> ReadDefinitionBytes(Store& store, uint32_t page, const std::string& name)
{
    const uint32_t pageSize = store.PageSize();
    const uint8_t* p = store.Page(page, ("table '" + name + "'").c_str());
    if (p[0] != kPageTableDef)
        store.Fail("table '" + name + "': page " + std::to_string(page) +
                   " is not a table definition (type " + std::to_string(p[0]) + ")");
    size_t declared = Get32(p + store.Fmt().tdefLength);
    std::vector<uint8_t> buf(p, p + pageSize);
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
        buf.insert(buf.end(), q + kTdefContinuationHeader, q + pageSize);
        next = Get32(q + kTdefNextPage);
    }
    return buf;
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
    const Format& f = store.Fmt();
    std::vector<uint8_t> buf = ReadDefinitionBytes(store, page, name);
    Reader r(store, buf, name);
    auto def = std::make_shared<TableDef>();
    def->page = page;
    def->name = name;

    const uint8_t* h = r.At(0, f.tdefHeaderSize, "the header");
    def->rowCount = Get32(h + f.tdefRowCount);
    def->autoNumber = Get32(h + f.tdefAutoNumber);
    def->tableType = h[f.tdefTableType];
    def->maxCols = Get16(h + f.tdefMaxCols);
    def->numVarCols = Get16(h + f.tdefNumVarCols);
    uint16_t numCols = Get16(h + f.tdefNumCols);
    uint32_t numLogIdx = Get32(h + f.tdefNumLogIdx);
    uint32_t numRealIdx = Get32(h + f.tdefNumRealIdx);
    def->ownedMap = Get32(h + f.tdefOwnedMap);
    def->freeMap = Get32(h + f.tdefFreeMap);

    size_t pos = f.tdefHeaderSize;
    r.CheckCount(pos, numRealIdx, f.realIdxCounterSize, "index counters");
    pos += size_t(numRealIdx) * f.realIdxCounterSize;

    r.CheckCount(pos, numCols, f.colSize, "column descriptors");
    def->columns.resize(numCols);
    for (ColumnDef& c : def->columns) {
        const uint8_t* d = r.At(pos, f.colSize, "a column descriptor");
        c.type = JetType{d[f.colType]};
        c.number = Get16(d + f.colNumber);
        c.varIndex = Get16(d + f.colVarIndex);
        c.precision = d[f.colPrecision];
        c.scale = d[f.colScale];
        if (f.jet3)
            c.codePage = Get16(d + f.colCodePage);
        c.flags = d[f.colFlags];
        if (f.colExtFlags != 0)
            c.extFlags = d[f.colExtFlags];
        c.fixedOffset = Get16(d + f.colFixedOffset);
        c.length = Get16(d + f.colLength);
        c.fixed = (c.flags & kColFixed) != 0;
        pos += f.colSize;
    }
    for (ColumnDef& c : def->columns)
        c.name = r.Name(pos, "column names");

    r.CheckCount(pos, numRealIdx, f.realIdxSize, "real indexes");
    def->realIndexes.resize(numRealIdx);
    for (RealIndexDef& ix : def->realIndexes) {
        const uint8_t* d = r.At(pos, f.realIdxSize, "a real index");
        for (size_t k = 0; k < kIndexColumnSlots; ++k) {
            const uint8_t* slot = d + f.realIdxColumns + 3 * k;
            uint16_t number = Get16(slot);
            if (number == kUnusedIndexColumn)
                continue;
            ix.columns.push_back({number, slot[2] == kIndexOrderAscending});
        }
        ix.rootPage = Get32(d + f.realIdxRoot);
        ix.flags = d[f.realIdxFlags];
        pos += f.realIdxSize;
    }

    r.CheckCount(pos, numLogIdx, f.logIdxSize, "logical indexes");
    def->logicalIndexes.resize(numLogIdx);
    for (LogicalIndexDef& ix : def->logicalIndexes) {
        const uint8_t* d = r.At(pos, f.logIdxSize, "a logical index");
        ix.number = Get32(d + f.logIdxNumber);
        ix.realIndex = Get32(d + f.logIdxRealIndex);
        ix.type = d[f.logIdxType];
        pos += f.logIdxSize;
    }
    for (LogicalIndexDef& ix : def->logicalIndexes)
        ix.name = r.Name(pos, "index names");

    std::stable_sort(def->columns.begin(), def->columns.end(),
                     [](const ColumnDef& a, const ColumnDef& b) { return a.number < b.number; });
    return def;
}

}  // namespace jet
