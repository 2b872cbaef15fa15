// Index checks: the tree walked level by level (types, owner, levels, links,
// masks, free space, node entries repeating their child's last entry), the
// entries in order, and the entries re-derived from the table's rows.

#include "jet/check/CheckerInternal.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "jet/write/IndexKey.h"
#include "jet/write/Text.h"

namespace jet::check {

using write::AppendKeyColumn;
using write::IsIndexableType;
using write::PutBE24;
using write::PutU8;

void Checker::CheckIndex(const ParsedTable& t, const std::string& name, std::size_t k,
                         const std::vector<LiveRow>& rows)
{
    const RealIndexDef& ri = t.def.real[k];
    const std::string in = "table " + name + " index " + std::to_string(k);
    const auto mapPages = Map(ri.umapRef, in + " map");
    std::set<std::uint32_t> listed(mapPages.begin(), mapPages.end());
    std::set<std::uint32_t> visited;
    // Expected entries from the rows.
    std::vector<Bytes> expected;
    std::vector<Bytes> nonNullKeys;  // keys without a NULL column, for the uniqueness check
    bool derivable = true;
    for (const LiveRow& row : rows) {
        Bytes key;
        bool allNull = true;
        for (const IndexColumn& ic : ri.columns) {
            const ColumnDef* c = t.def.Column(ic.column);
            if (c == nullptr) {
                Problem(in + ": names a column that does not exist");
                return;
            }
            const TypedValue v = Typed(*c, row.cells[ic.column]);
            if (!v.null)
                allNull = false;
            if (!IsIndexableType(c->type))
                derivable = false;
            else if (!AppendKeyColumn(key, c->type, v, ic.ascending).ok())
                derivable = false;
        }
        if (allNull && (ri.flags & kIdxIgnoreNulls))
            continue;
        bool anyNull = false;
        for (const IndexColumn& ic : ri.columns)
            if (Typed(*t.def.Column(ic.column), row.cells[ic.column]).null)
                anyNull = true;
        if (!anyNull)
            nonNullKeys.push_back(key);
        Bytes e = key;
        PutBE24(e, row.page);
        PutU8(e, row.row);
        expected.push_back(e);
    }
    std::sort(expected.begin(), expected.end());
    // Walk the tree level by level.
    std::vector<Bytes> leafEntries;
    std::vector<std::uint32_t> level{ri.rootPage};
    std::vector<Bytes> expectLast{Bytes()};  // last entry each page must end with (empty: unknown)
    int expectLevel = -1;
    for (int guard = 0; !level.empty() && guard < 16; ++guard) {
        std::vector<std::uint32_t> next;
        std::vector<Bytes> nextLast;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const std::uint32_t pn = level[i];
            if (!visited.insert(pn).second) {
                Problem(in + ": page " + std::to_string(pn) + " reached twice");
                return;
            }
            Use(pn, "index of " + name);
            const Bytes p = r_.Page(pn);
            const std::uint8_t type = p.empty() ? 0 : GetU8(p, 0);
            if ((type != kPageIndexLeaf && type != kPageIndexNode) || GetU32(p, kIndexOwner) != t.tdefPage) {
                Problem(in + ": page " + std::to_string(pn) + " is not one of its index pages");
                return;
            }
            const int lvl = GetU8(p, kIndexLevel);
            if (expectLevel >= 0 && lvl != expectLevel)
                Problem(in + ": page " + std::to_string(pn) + " has the wrong level");
            if ((type == kPageIndexLeaf) != (lvl == 0))
                Problem(in + ": page " + std::to_string(pn) + " type and level disagree");
            if (GetU32(p, kIndexPrevPage) != (i > 0 ? level[i - 1] : 0) ||
                GetU32(p, kIndexNextPage) != (i + 1 < level.size() ? level[i + 1] : 0))
                Problem(in + ": page " + std::to_string(pn) + " has wrong previous/next links");
            // Entries by mask.
            const std::size_t prefix = GetU16(p, kIndexPrefixLength);
            std::vector<Bytes> entries;
            std::size_t start = 0, storedBytes = 0;
            Bytes first;
            for (std::size_t bit = 1; bit <= kIndexEntryArea; ++bit) {
                if (!(GetU8(p, kIndexMaskOffset + bit / 8) & (1 << (bit % 8))))
                    continue;
                Bytes e = p.substr(kIndexEntryStart + start, bit - start);
                storedBytes = bit;
                if (entries.empty())
                    first = e;
                else
                    e = first.substr(0, prefix) + e;
                entries.push_back(e);
                start = bit;
            }
            if (GetU16(p, kIndexFreeSpace) != kIndexEntryArea - storedBytes)
                Problem(in + ": page " + std::to_string(pn) + " free-space field wrong");
            const std::uint32_t tail = GetU32(p, kIndexTailPage);
            if (type == kPageIndexLeaf) {
                if (!expectLast[i].empty() && (entries.empty() || entries.back() != expectLast[i]))
                    Problem(in + ": node entry does not repeat the last entry of leaf " + std::to_string(pn));
                leafEntries.insert(leafEntries.end(), entries.begin(), entries.end());
            } else {
                for (const Bytes& e : entries) {
                    if (e.size() < 1 + kIndexRowPointerSize + kIndexChildPointerSize) {
                        Problem(in + ": node entry too short on page " + std::to_string(pn));
                        return;
                    }
                    next.push_back(GetU32BE(e, e.size() - kIndexChildPointerSize));
                    nextLast.push_back(e.substr(0, e.size() - kIndexChildPointerSize));
                }
                if (tail != 0) {
                    next.push_back(tail);
                    nextLast.push_back(Bytes());
                }
                if (entries.empty() && tail == 0)
                    Problem(in + ": empty node page " + std::to_string(pn));
            }
        }
        if (level.size() > 0 && !next.empty())
            expectLevel = GetU8(r_.Page(level[0]), kIndexLevel) - 1;
        level = std::move(next);
        expectLast = std::move(nextLast);
    }
    for (std::uint32_t pn : visited)
        if (!listed.count(pn))
            Problem(in + ": page " + std::to_string(pn) + " missing from its usage map");
    for (std::uint32_t pn : listed)
        if (!visited.count(pn))
            Problem(in + ": usage map lists page " + std::to_string(pn) + " that is not in the tree");
    for (std::size_t i = 1; i < leafEntries.size(); ++i)
        if (!(leafEntries[i - 1] < leafEntries[i])) {
            Problem(in + ": entries out of order at position " + std::to_string(i));
            break;
        }
    out_.indexEntries += leafEntries.size();
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < leafEntries.size(); ++i) {
        const Bytes& e = leafEntries[i];
        if (i == 0 || leafEntries[i - 1].compare(0, leafEntries[i - 1].size() - kIndexRowPointerSize, e, 0,
                                                 e.size() - kIndexRowPointerSize) != 0)
            ++distinct;
    }
    if (derivable && (ri.flags & kIdxUnique)) {
        std::sort(nonNullKeys.begin(), nonNullKeys.end());
        if (std::adjacent_find(nonNullKeys.begin(), nonNullKeys.end()) != nonNullKeys.end())
            Problem(in + ": unique index holds a duplicate key");
    }
    if (options_.strict && distinct != ri.distinctKeys)
        Problem(in + ": distinct-key counter " + std::to_string(ri.distinctKeys) + ", tree has " +
                std::to_string(distinct));
    if (!derivable)
        return;
    out_.derivedEntries += expected.size();
    if (expected.size() != leafEntries.size())
        Problem(in + ": " + std::to_string(leafEntries.size()) + " entries for " +
                std::to_string(expected.size()) + " rows");
    for (std::size_t i = 0; i < std::min(expected.size(), leafEntries.size()); ++i)
        if (expected[i] != leafEntries[i]) {
            Problem(in + ": entry " + std::to_string(i) + " is " + Hex(leafEntries[i]) + ", the rows give " +
                    Hex(expected[i]));
            break;
        }
}

}  // namespace jet::check
