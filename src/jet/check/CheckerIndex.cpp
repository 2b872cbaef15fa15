// Index checks: the tree walked level by level (types, owner, levels, links,
// masks, free space, node entries repeating their child's last entry), the
// entries in order, and the entries re-derived from the table's rows, where
// the checker knows the keys of every column's type and sort order.  A
// problem with an entry names the row it belongs to.

#include "jet/check/CheckerInternal.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "jet/format/IndexKey.h"
#include "jet/format/TextEncode.h"

namespace jet::check {

namespace {

// Problems reported per index before the rest are only counted.
constexpr std::size_t kEntryProblemsShown = 5;

// Formats a sort order for messages, with the LCID as four uppercase hex digits; LCID 0x0409
// version 0 gives "LCID 0x0409 version 0".
std::string SortOrderText(SortOrder order)
{
    char lcid[8];
    std::snprintf(lcid, sizeof lcid, "%04X", order.lcid);
    return std::string("LCID 0x") + lcid + " version " + std::to_string(order.version);
}

// Renders a value for problem messages. Text is cut to its first 40 UTF-16 units with an ellipsis,
// and floating and date values use %.17g so a Double prints enough digits to round-trip. Other
// types print their integer.
std::string ValueText(const ColumnDef& c, const StoredValue& v)
{
    if (v.null)
        return "NULL";
    switch (c.type) {
    case JetType::Text:
    case JetType::Memo:
        return "'" + Utf16ToUtf8(v.text.substr(0, 40)) + (v.text.size() > 40 ? "...'" : "'");
    case JetType::Boolean:
        return v.b ? "True" : "False";
    case JetType::Single:
    case JetType::Double:
    case JetType::DateTime: {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", v.d);
        return text;
    }
    default:
        return std::to_string(v.i);
    }
}

// The entries of an index page, whole: each after the first gets back the
// prefix it shares with the first.  `*storedBytes` receives the bytes they
// take on the page.
std::vector<Bytes> PageEntries(const Bytes& p, std::size_t* storedBytes)
{
    // Each set bit of the entry mask marks where an entry ends, counted from the start of the
    // entry area, and the entry runs from the previous end. For example, bits 10 and 25 set give
    // entries of bytes 0–9 and 10–24 and storedBytes 25; the second entry is prefixed with the
    // first `prefix` bytes of the first.
    const std::size_t prefix = GetU16(p, kIndexPrefixLength);
    std::vector<Bytes> entries;
    std::size_t start = 0;
    *storedBytes = 0;
    Bytes first;
    for (std::size_t bit = 1; bit <= kIndexEntryArea; ++bit) {
        // Bit `bit` lives in mask byte bit / 8 at position bit % 8, least significant first. Bit 0
        // is never read, since no entry can end where the area starts.
        if (!(GetU8(p, kIndexMaskOffset + bit / 8) & (1 << (bit % 8))))
            continue;
        Bytes e = p.substr(kIndexEntryStart + start, bit - start);
        *storedBytes = bit;
        if (entries.empty())
            first = e;
        else
            e = first.substr(0, prefix) + e;
        entries.push_back(e);
        start = bit;
    }
    return entries;
}

// The row a leaf entry points at: its last bytes, page (u24 BE) and row (u8).
std::uint32_t EntryRow(const Bytes& e)
{
    // An entry too short for a row pointer yields 0. Otherwise the last four bytes, read
    // big-endian and shifted right by 8, give the page; tail bytes 00 00 2A 03 mean page 42, row
    // 3.
    return e.size() < kIndexRowPointerSize
               ? 0u
               : RowPointer(GetU32BE(e, e.size() - kIndexRowPointerSize) >> 8, GetU8(e, e.size() - 1));
}

}  // namespace

// Says why an index's entries cannot be re-derived, or returns empty when they can. Every column
// must exist and have an indexable type. Each column with a stored text sort order must sort by
// General legacy, with LCID 0 standing for the database default.
std::string Checker::Underivable(const ParsedTable& t, std::size_t k) const
{
    for (const IndexColumnDef& ic : t.def.real[k].columns) {
        const ColumnDef* c = t.def.Column(ic.column);
        if (c == nullptr)
            return "it names a column that does not exist";
        if (!IsIndexableType(c->type)) {
            char type[8];
            std::snprintf(type, sizeof type, "0x%02X", static_cast<unsigned>(c->type));
            return "the keys of column [" + c->name + "]'s type (" + type + ") are not known";
        }
        // Only Text and Memo columns have an entry here; other columns pass on their type alone.
        const auto order = t.textSortOrders.find(c->number);
        if (order == t.textSortOrders.end())
            continue;
        const SortOrder sort = order->second.lcid == 0 ? r_.DefaultSortOrder() : order->second;
        if (!(sort == kGeneralLegacy))
            return "column [" + c->name + "] sorts by " + SortOrderText(sort) +
                   ", whose keys are not known (only General legacy, LCID 0x0409 version 0, is)";
    }
    return {};
}

// Names a row by its place and the values of the index's columns, skipping any column that is
// missing or beyond the row's cells.
std::string Checker::RowName(const ParsedTable& t, const RealIndexDef& ri, const LiveRow& row)
{
    std::string values;
    for (const IndexColumnDef& ic : ri.columns) {
        const ColumnDef* c = t.def.Column(ic.column);
        if (c == nullptr || ic.column >= row.cells.size())
            continue;
        values += (values.empty() ? "" : ", ") + std::string("[") + c->name + "] " +
                  ValueText(*c, Typed(*c, row.cells[ic.column]));
    }
    return "row " + std::to_string(row.row) + " of page " + std::to_string(row.page) + " (" + values + ")";
}

// Runs one index's checks in a fixed order: its usage map, column existence, derivation of
// expected entries, the tree walk, and the map against visited pages. Then come entry order and
// counters, and last the comparison with rows when the keys are derivable.
void Checker::CheckIndex(const ParsedTable& t, const std::string& name, std::size_t k,
                         const std::vector<LiveRow>& rows)
{
    const RealIndexDef& ri = t.def.real[k];
    // An index shared by logical indexes named PK and Id is labelled PK/Id; one with no logical
    // index uses its real number.
    std::string label;
    for (const LogicalIndexDef& li : t.def.logical)
        if (li.realNumber == k)
            label += (label.empty() ? "" : "/") + li.name;
    const std::string in = "table " + name + " index " + (label.empty() ? std::to_string(k) : label);
    const auto mapPages = Map(ri.umapRef, in + " map");
    // A column that does not exist ends the check here, before DeriveEntries, which dereferences
    // each index column.
    for (const IndexColumnDef& ic : ri.columns)
        if (t.def.Column(ic.column) == nullptr) {
            Problem(in + ": names column number " + std::to_string(ic.column) + ", which does not exist");
            return;
        }
    const std::string why = Underivable(t, k);
    const bool derivable = why.empty();
    if (!derivable)
        Note(in + ": entries not re-derived from the rows: " + why);
    // Derived even when the keys are not derivable, so byRow can still name the rows that entries
    // point at.
    const DerivedEntries derived = DeriveEntries(t, ri, rows, derivable);
    std::set<std::uint32_t> visited;
    std::vector<Bytes> leafEntries;
    // A walk that stops on a structural fault leaves the tree incomplete, so the map and entry
    // checks are skipped.
    if (!WalkIndexTree(t, name, in, ri, visited, leafEntries))
        return;
    const std::set<std::uint32_t> listed(mapPages.begin(), mapPages.end());
    for (std::uint32_t pn : visited)
        if (!listed.count(pn))
            Problem(in + ": page " + std::to_string(pn) + " missing from its usage map");
    for (std::uint32_t pn : listed)
        if (!visited.count(pn))
            Problem(in + ": usage map lists page " + std::to_string(pn) + " that is not in the tree");
    CheckEntryOrder(t, in, ri, derived, leafEntries);
    if (derivable)
        CompareWithRows(t, in, ri, derived, leafEntries);
}

// Maps every row pointer to its row. When derivable, it also builds each row's expected key by
// appending its columns' keys in index order. Rows whose key columns are all NULL get no entry in
// an index that ignores NULLs. Only keys with no NULL column go to nonNullKeys, so a unique index
// may hold (5, NULL) twice without a clash.
DerivedEntries Checker::DeriveEntries(const ParsedTable& t, const RealIndexDef& ri,
                                      const std::vector<LiveRow>& rows, bool derivable)
{
    DerivedEntries d;
    for (const LiveRow& row : rows) {
        const std::uint32_t at = RowPointer(row.page, row.row);
        d.byRow[at] = &row;
        if (!derivable)
            continue;
        Bytes key;
        bool allNull = true, anyNull = false;
        for (const IndexColumnDef& ic : ri.columns) {
            const ColumnDef* c = t.def.Column(ic.column);
            const StoredValue v = Typed(*c, row.cells[ic.column]);
            allNull = allNull && v.null;
            anyNull = anyNull || v.null;
            AppendKeyColumn(key, c->type, v, ic.ascending);  // every type here is indexable
        }
        if (allNull && (ri.flags & kIdxIgnoreNulls))
            continue;
        if (!anyNull)
            d.nonNullKeys.emplace_back(key, &row);
        d.expected[at] = key;
    }
    return d;
}

bool Checker::WalkIndexTree(const ParsedTable& t, const std::string& name, const std::string& in,
                            const RealIndexDef& ri, std::set<std::uint32_t>& visited,
                            std::vector<Bytes>& leafEntries)
{
    // Walks breadth-first, one level per pass, keeping each level's pages in the left-to-right
    // order their parents list them; the guard stops after 16 levels.
    std::vector<std::uint32_t> level{ri.rootPage};
    std::vector<Bytes> expectLast{Bytes()};  // last entry each page must end with (empty: unknown)
    int expectLevel = -1;
    for (int guard = 0; !level.empty() && guard < 16; ++guard) {
        std::vector<std::uint32_t> next;
        std::vector<Bytes> nextLast;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const std::uint32_t pn = level[i];
            // A page met twice means a cycle or a shared child, so the walk stops rather than
            // loop.
            if (!visited.insert(pn).second) {
                Problem(in + ": page " + std::to_string(pn) + " reached twice");
                return false;
            }
            Use(pn, "index of " + name);
            const Bytes p = r_.Page(pn);
            const std::uint8_t type = p.empty() ? 0 : GetU8(p, 0);
            if ((type != kPageIndexLeaf && type != kPageIndexNode) || GetU32(p, kIndexOwner) != t.tdefPage) {
                Problem(in + ": page " + std::to_string(pn) + " is not one of its index pages");
                return false;
            }
            const int lvl = GetU8(p, kIndexLevel);
            if (expectLevel >= 0 && lvl != expectLevel)
                Problem(in + ": page " + std::to_string(pn) + " has the wrong level");
            if ((type == kPageIndexLeaf) != (lvl == 0))
                Problem(in + ": page " + std::to_string(pn) + " type and level disagree");
            // Within a level, each page's previous and next links must name its neighbours in that
            // order, with 0 at both ends.
            if (GetU32(p, kIndexPrevPage) != (i > 0 ? level[i - 1] : 0) ||
                GetU32(p, kIndexNextPage) != (i + 1 < level.size() ? level[i + 1] : 0))
                Problem(in + ": page " + std::to_string(pn) + " has wrong previous/next links");
            std::size_t storedBytes = 0;
            const std::vector<Bytes> entries = PageEntries(p, &storedBytes);
            // The free-space field must equal the entry area less the bytes up to the end of the
            // last entry.
            if (GetU16(p, kIndexFreeSpace) != kIndexEntryArea - storedBytes)
                Problem(in + ": page " + std::to_string(pn) + " free-space field wrong");
            const std::uint32_t tail = GetU32(p, kIndexTailPage);
            if (type == kPageIndexLeaf) {
                // A leaf listed by a node entry must end with that entry minus its child pointer.
                // A leaf reached through a tail pointer has no such entry to match.
                if (!expectLast[i].empty() && (entries.empty() || entries.back() != expectLast[i]))
                    Problem(in + ": node entry does not repeat the last entry of leaf " + std::to_string(pn));
                // Leaves are appended in walk order, so leafEntries holds the index's entries in
                // tree order.
                leafEntries.insert(leafEntries.end(), entries.begin(), entries.end());
                continue;
            }
            for (const Bytes& e : entries) {
                // A node entry needs at least one key byte, a row pointer and a child pointer.
                if (e.size() < 1 + kIndexRowPointerSize + kIndexChildPointerSize) {
                    Problem(in + ": node entry too short on page " + std::to_string(pn));
                    return false;
                }
                // The child page is the entry's trailing big-endian pointer; the rest is what that
                // child's last entry must repeat.
                next.push_back(GetU32BE(e, e.size() - kIndexChildPointerSize));
                nextLast.push_back(e.substr(0, e.size() - kIndexChildPointerSize));
            }
            // The tail pointer adds a rightmost child with no entry of its own.
            if (tail != 0) {
                next.push_back(tail);
                nextLast.push_back(Bytes());
            }
            if (entries.empty() && tail == 0)
                Problem(in + ": empty node page " + std::to_string(pn));
        }
        // The next level must sit one below the level of this level's first page; the root's own
        // level is never compared.
        if (level.size() > 0 && !next.empty())
            expectLevel = GetU8(r_.Page(level[0]), kIndexLevel) - 1;
        level = std::move(next);
        expectLast = std::move(nextLast);
    }
    return true;
}

// Names the row an entry points at. For a pointer with no live row, it falls back to the low 8
// bits as the row and the rest as the page.
std::string Checker::EntryRowName(const ParsedTable& t, const RealIndexDef& ri, const DerivedEntries& derived,
                                  std::uint32_t at)
{
    const auto found = derived.byRow.find(at);
    return found != derived.byRow.end()
               ? RowName(t, ri, *found->second)
               : "row " + std::to_string(at & 0xFF) + " of page " + std::to_string(at >> 8);
}

void Checker::CheckEntryOrder(const ParsedTable& t, const std::string& in, const RealIndexDef& ri,
                              const DerivedEntries& derived, const std::vector<Bytes>& leafEntries)
{
    // Whole entries, row pointer included, must rise strictly, so equal keys must be ordered by
    // row pointer and an exact duplicate fails. Only the first break is reported.
    for (std::size_t i = 1; i < leafEntries.size(); ++i)
        if (!(leafEntries[i - 1] < leafEntries[i])) {
            Problem(in + ": the entry of " + EntryRowName(t, ri, derived, EntryRow(leafEntries[i])) +
                    " sorts before that of " + EntryRowName(t, ri, derived, EntryRow(leafEntries[i - 1])) +
                    " but follows it");
            break;
        }
    out_.indexEntries += leafEntries.size();
    std::size_t distinct = 0;
    // Distinct keys are counted by comparing neighbours without their row pointers; A|p1, A|p2,
    // B|p3 give 2.
    for (std::size_t i = 0; i < leafEntries.size(); ++i) {
        const Bytes& e = leafEntries[i];
        if (i == 0 || leafEntries[i - 1].compare(0, leafEntries[i - 1].size() - kIndexRowPointerSize, e, 0,
                                                 e.size() - kIndexRowPointerSize) != 0)
            ++distinct;
    }
    if (options_.strict && distinct != ri.distinctKeys)
        Problem(in + ": distinct-key counter " + std::to_string(ri.distinctKeys) + ", tree has " +
                std::to_string(distinct));
}

void Checker::CompareWithRows(const ParsedTable& t, const std::string& in, const RealIndexDef& ri,
                              const DerivedEntries& derived, const std::vector<Bytes>& leafEntries)
{
    // The duplicate check covers non-NULL keys only. Sorting puts equal keys side by side, and the
    // first clash is reported outside the cap below.
    if (ri.flags & kIdxUnique) {
        std::vector<std::pair<Bytes, const LiveRow*>> keys = derived.nonNullKeys;
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (keys[i - 1].first == keys[i].first) {
                Problem(in + ": unique index, but " + RowName(t, ri, *keys[i - 1].second) + " and " +
                        RowName(t, ri, *keys[i].second) + " have one key");
                break;
            }
    }
    out_.derivedEntries += derived.expected.size();
    // Entry problems beyond the first kEntryProblemsShown are only counted and summed up in one
    // final problem.
    std::size_t shown = 0, more = 0;
    const auto report = [&](const std::string& what) {
        if (shown < kEntryProblemsShown) {
            Problem(in + ": " + what);
            ++shown;
        } else {
            ++more;
        }
    };
    const auto rowName = [&](std::uint32_t at) { return EntryRowName(t, ri, derived, at); };
    std::set<std::uint32_t> seen;
    // Each leaf entry is matched to its row by row pointer. A problem is raised for a second entry
    // for a row, an entry for a row that should have none or does not exist, or a key unlike the
    // one derived from the row's values.
    for (const Bytes& e : leafEntries) {
        const std::uint32_t at = EntryRow(e);
        const Bytes key = e.substr(0, e.size() - std::min(e.size(), kIndexRowPointerSize));
        const auto want = derived.expected.find(at);
        if (!seen.insert(at).second)
            report(rowName(at) + " has a second entry");
        else if (want == derived.expected.end())
            report(derived.byRow.count(at)
                       ? rowName(at) + " has an entry it should not have (its key columns are all "
                                       "NULL and the index ignores NULLs)"
                       : "an entry points at " + rowName(at) + ", which holds no row");
        else if (want->second != key)
            report("the entry of " + rowName(at) + " is " + Hex(key) + ", its values give " +
                   Hex(want->second));
    }
    // Rows with an expected key but no entry in the tree are reported as missing.
    for (const auto& [at, key] : derived.expected)
        if (!seen.count(at))
            report(rowName(at) + " has no entry");
    if (more > 0)
        Problem(in + ": " + std::to_string(more) + " more entries are missing or wrong");
}

}  // namespace jet::check
