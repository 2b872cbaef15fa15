// Table, row, long-value, map and catalogue checks; index trees are in CheckerIndex.cpp.

#include "jet/check/CheckerInternal.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

#include "jet/format/IndexKey.h"
#include "jet/format/TextEncode.h"
#include "jet/format/RowLayout.h"
#include "jet/format/RowOffsets.h"
#include "jet/format/ValueCodec.h"
#include "util/AsciiCase.h"

namespace jet::check {

// Returns the pages a usage map lists, reading the map through Reads with `what` as the message
// prefix. It also marks the map's bitmap pages and its holder page as used. A zero reference means
// there is no such map, so the result is empty and no page is touched.
std::vector<std::uint32_t> Checker::Map(std::uint32_t ref, const std::string& what)
{
    std::vector<std::uint32_t> pages, bitmaps;
    if (ref == 0)
        return pages;  // no map
    Reads(what + ": ", [&] { r_.MapPages(ref, &pages, &bitmaps); });
    for (std::uint32_t b : bitmaps)
        Use(b, "usage bitmap");
    // The upper 24 bits of a row pointer are its page and the low 8 bits its row, so `ref >> 8` is
    // the page that holds the map record.
    Use(ref >> 8, "usage-map holder");
    return pages;
}

bool Checker::DecodeRow(const ParsedTable& t, const Bytes& row, std::vector<RawCell>* cells,
                        const std::string& where)
{
    // One slot per possible column number, sized to the larger of max_cols and the highest defined
    // number plus one. This keeps `(*cells)[c.number]` in range even when a damaged definition
    // numbers a column past max_cols, which CheckTable reports separately.
    std::size_t slots = t.def.maxCols;
    for (const ColumnDef& c : t.def.columns)
        slots = std::max<std::size_t>(slots, c.number + 1u);
    cells->assign(slots, {});
    if (row.size() < 2) {
        Problem(where + ": row too short");
        return false;
    }
    // A row begins with its column count and ends with the null mask, whose length follows from
    // that count. A count above max_cols, or a row too short for the count word plus the mask,
    // stops decoding.
    const std::uint16_t count = GetU16(row, 0);
    const std::size_t maskLen = NullMaskLength(count);
    if (count > t.def.maxCols || row.size() < 2 + maskLen) {
        Problem(where + ": bad column count");
        return false;
    }
    const std::size_t maskAt = row.size() - maskLen;
    // Only tables with variable columns carry the variable-offset table, which sits just before
    // the mask. Without it, the data ends where the mask begins.
    const bool hasVar = t.def.numVarCols > 0;
    std::uint16_t nvar = 0;
    std::size_t eod = maskAt;
    if (hasVar) {
        nvar = GetU16(row, VarCountPosition(maskAt));
        if (maskAt < VarTableLength(nvar)) {
            Problem(where + ": bad variable-column count");
            return false;
        }
        // The offset entry after the row's last variable column marks the end of variable data,
        // and every column's end offset is checked against it.
        eod = GetU16(row, VarOffsetPosition(maskAt, nvar));
    }
    for (const ColumnDef& c : t.def.columns) {
        RawCell& cell = (*cells)[c.number];
        // A column numbered at or beyond the row's own count reads as null, as for a row stored
        // before the column existed. Otherwise its null-mask bit tells whether it holds a value.
        cell.present = c.number < count &&
                       NullMaskBit(reinterpret_cast<const std::uint8_t*>(row.data()) + maskAt, c.number);
        // A Boolean keeps its value in the mask bit and has no bytes in the row, so nothing more
        // is read for it.
        if (c.type == JetType::Boolean || !cell.present)
            continue;
        if (c.fixed()) {
            const std::size_t at = FixedColumnPosition(kJet4, c.fixedOffset);
            if (at + c.length > row.size()) {
                Problem(where + ": fixed column [" + c.name + "] beyond the row");
                return false;
            }
            cell.bytes = row.substr(at, c.length);
        } else {
            // A variable column whose index the row's offset table does not reach is read as null,
            // not as damage.
            if (c.varIndex >= nvar) {
                cell.present = false;
                continue;
            }
            const std::size_t start = GetU16(row, VarOffsetPosition(maskAt, c.varIndex));
            const std::size_t end = GetU16(row, VarOffsetPosition(maskAt, c.varIndex + 1u));
            // Offsets must not fall and must end within the variable data; either fault stops the
            // row's decoding with a problem.
            if (start > end || end > eod) {
                Problem(where + ": variable column [" + c.name + "] offsets out of order");
                return false;
            }
            cell.bytes = row.substr(start, end - start);
        }
    }
    return true;
}

// Turns a raw cell into a StoredValue by column type. A Boolean is never null: an absent mask bit
// reads as False. A Memo is fetched as a long value and decoded as Text, so index keys built from
// it match those of text. If its chain cannot be read, the value comes back null and no problem is
// raised here.
StoredValue Checker::Typed(const ColumnDef& c, const RawCell& cell)
{
    StoredValue v;
    v.null = !cell.present;
    if (c.type == JetType::Boolean) {
        v.null = false;
        v.b = cell.present;
        return v;
    }
    if (v.null)
        return v;
    if (c.type == JetType::Memo) {
        // Indexed by its text: read the long value and decode it like Text.
        Bytes value;
        std::vector<std::uint32_t> pages;
        try {
            r_.LongValue(cell.bytes, &value, &pages);
        } catch (const Error&) {
            return v;  // the row's check names the damaged value
        }
        RawCell textCell{true, value};
        ColumnDef asText = c;
        asText.type = JetType::Text;
        return Typed(asText, textCell);
    }
    if (c.type == JetType::Text) {
        DecodeStoredValue(c.type, cell.bytes, &v);
        return v;
    }
    // A fixed value cut short by a damaged definition reads as if zero-filled.
    Bytes fixed = cell.bytes;
    // A fixed value shorter than eight bytes is padded with zeros before decoding. For example, a
    // Long cut to 2 bytes decodes as those 2 bytes followed by zeros.
    if (fixed.size() < sizeof(std::uint64_t))
        fixed.resize(sizeof(std::uint64_t), '\0');
    DecodeStoredValue(c.type, fixed, &v);
    return v;
}

// Checks one table: column numbering and flags, the long-value and table page maps, each owned
// data page and its rows, and the row and AutoNumber counters. It then checks every real index
// against the rows gathered here, and the logical index list. Rows that read and decode are
// appended to `rowsOut` for CheckIndex and for the caller.
void Checker::CheckTable(const ParsedTable& t, const std::string& name, std::vector<LiveRow>* rowsOut)
{
    const std::string tn = "table " + name;
    for (std::uint32_t p : t.tdefPages)
        Use(p, "definition of " + name);
    // Column layout.
    std::set<std::uint16_t> numbers;
    for (const ColumnDef& c : t.def.columns) {
        // A duplicate number would make two columns share one cell slot in DecodeRow.
        if (!numbers.insert(c.number).second)
            Problem(tn + ": column number " + std::to_string(c.number) + " used twice");
        if (!(c.flags & kColAlways))
            Problem(tn + ": column [" + c.name + "] lacks flag 0x02");
        if (c.number >= t.def.maxCols)
            Problem(tn + ": column [" + c.name + "] numbered beyond max_cols");
    }
    // Pages owned per long-value column, collected from every map pair that names the column. A
    // free map may list only pages its column's owned maps have listed so far.
    std::map<std::uint16_t, std::set<std::uint32_t>> lvOwned;
    for (const LongValueMapsDef& m : t.def.lvMaps) {
        const auto owned = Map(m.ownedRef, tn + " long-value map");
        lvOwned[m.column].insert(owned.begin(), owned.end());
        for (std::uint32_t p : owned)
            Use(p, "long values of " + name);
        for (std::uint32_t p : Map(m.freeRef, tn + " long-value free map"))
            if (!lvOwned[m.column].count(p))
                Problem(tn + ": long-value free map lists page " + std::to_string(p) + " it does not own");
    }
    // Every Memo or OLE column needs at least one map pair, since its chains are checked against
    // those pages below.
    for (const ColumnDef& c : t.def.columns)
        if (c.isLongValue() && !lvOwned.count(c.number))
            Problem(tn + ": Memo/OLE column [" + c.name + "] has no map pair");

    // The table's free-space map must likewise be a subset of its owned map. The owned pages are
    // then walked as the table's data.
    const auto owned = Map(t.def.ownedRef, tn + " owned map");
    const std::set<std::uint32_t> ownedSet(owned.begin(), owned.end());
    for (std::uint32_t p : Map(t.def.freeRef, tn + " free-space map"))
        if (!ownedSet.count(p))
            Problem(tn + ": free-space map lists page " + std::to_string(p) + " it does not own");
    std::uint32_t live = 0;
    std::int64_t maxAuto = 0;
    for (std::uint32_t page : owned) {
        Use(page, "data of " + name);
        const Bytes p = r_.Page(page);
        // A page that is missing, not a data page, or owned by another definition is reported and
        // skipped, though it has already been marked used.
        if (p.empty() || GetU8(p, 0) != kPageData || GetU32(p, kDataOwner) != t.tdefPage) {
            Problem(tn + ": owned page " + std::to_string(page) + " is not one of its data pages");
            continue;
        }
        // `used` sums the extents of every slot not flagged deleted, including those skipped below
        // as not live, since their bytes still occupy the page.
        const std::uint16_t n = DecodeRowCount(kJet4, p);
        std::size_t used = 0;
        for (std::uint16_t i = 0; i < n; ++i) {
            const RowExtent e = DecodeRowExtent(kJet4, p, i);
            if (!(e.flags & kRowDeleted))
                used += e.end - e.start;
            if (e.flags & kRowNotLive)
                continue;
            Bytes row;
            if (!r_.Row(page, static_cast<std::uint8_t>(i), &row)) {
                Problem(tn + ": row " + std::to_string(i) + " of page " + std::to_string(page) +
                        " unreadable");
                continue;
            }
            // The row counts as live once it reads, even if DecodeRow then rejects it; only
            // decoded rows reach `rowsOut`.
            ++live;
            LiveRow lr{page, static_cast<std::uint8_t>(i), {}};
            const std::string where = tn + " page " + std::to_string(page) + " row " + std::to_string(i);
            if (!DecodeRow(t, row, &lr.cells, where))
                continue;
            for (const ColumnDef& c : t.def.columns) {
                const RawCell& cell = lr.cells[c.number];
                // Every page of a long value's chain must belong to its column's owned maps. For a
                // column with no map pair the lookup finds an empty set, so each of its pages is
                // reported.
                if (c.isLongValue() && cell.present) {
                    Bytes value;
                    std::vector<std::uint32_t> pages;
                    Reads(where + " [" + c.name + "]: ", [&] { r_.LongValue(cell.bytes, &value, &pages); });
                    for (std::uint32_t lp : pages)
                        if (!lvOwned[c.number].count(lp))
                            Problem(where + " [" + c.name + "]: long-value page " + std::to_string(lp) +
                                    " not in the column's map");
                }
                // Only present AutoNumber cells count. The maximum starts at 0, so negative values
                // never raise it.
                if ((c.flags & kColAutoLong) && cell.present)
                    maxAuto = std::max<std::int64_t>(maxAuto, Typed(c, cell).i);
            }
            rowsOut->push_back(std::move(lr));
        }
        // In strict mode, the page's free-space field must equal the page size less the row table
        // and the bytes of undeleted rows. For example, 3 slots holding 300 bytes give pageSize -
        // RowTableEnd(kJet4, 3) - 300.
        if (options_.strict && GetU16(p, kDataFreeSpace) != kJet4.pageSize - RowTableEnd(kJet4, n) - used)
            Problem(tn + ": free-space field of page " + std::to_string(page) + " is wrong");
    }
    if (live != t.def.rowCount) {
        // Access itself leaves this counter stale at times (its own files
        // disagree with every reader); the rows are what the table holds.
        const std::string what = tn + ": definition says " + std::to_string(t.def.rowCount) +
                                 " rows, the pages hold " + std::to_string(live);
        if (options_.strict)
            Problem(what);
        else
            Note(what);
    }
    // The counter must be at least the highest value in use. Values up to 7 with a counter of 5 is
    // a problem; a counter of 7 or more is not.
    if (maxAuto > static_cast<std::int64_t>(t.def.autoNumber))
        Problem(tn + ": AutoNumber counter " + std::to_string(t.def.autoNumber) +
                " is below the highest value " + std::to_string(maxAuto));
    // Indexes are checked only after every page is read, since each index is compared with the
    // complete row list.
    out_.rows += live;
    for (std::size_t k = 0; k < t.def.real.size(); ++k)
        CheckIndex(t, name, k, *rowsOut);
    // Logical indexes point at real ones and are sorted by name.
    for (std::size_t l = 0; l < t.def.logical.size(); ++l) {
        if (t.def.logical[l].realNumber >= t.def.real.size())
            Problem(tn + ": logical index points at no real index");
        // Names are compared case-insensitively in ASCII, and equal neighbours pass, so only a
        // strictly descending pair is reported.
        if (l > 0 && AsciiLower(t.def.logical[l - 1].name) > AsciiLower(t.def.logical[l].name))
            Problem(tn + ": logical indexes not sorted by name");
    }
}

// Checks only the framing of a property blob: the 4-byte MR2 signature, then blocks that each
// start with a 32-bit length counting the whole block. For example, a 54-byte blob with blocks of
// 20 and 30 bytes walks 4, 24, 54 and ends exactly at the size.
void Checker::CheckProperties(const std::string& object, const Bytes& blob)
{
    if (blob.size() < 4 || blob.compare(0, 4, std::string("MR2\0", 4)) != 0) {
        Problem("catalogue: the properties of " + object + " lack the MR2 signature");
        return;
    }
    std::size_t at = 4;
    while (at < blob.size()) {
        if (at + 6 > blob.size())
            break;
        const std::uint32_t length = GetU32(blob, at);
        // A length under 6, which cannot cover its own header, or one running past the blob ends
        // the walk, and the leftover is reported below. Without the lower bound, a zero length
        // would never advance.
        if (length < 6 || at + length > blob.size())
            break;
        at += length;
    }
    if (at != blob.size())
        Problem("catalogue: the property blocks of " + object + " do not add up to the blob");
}

// Order matters. The header and global map come first, then the catalogue, whose rows name every
// other table. Each table is checked as its catalogue row is met. Page accounting comes last, once
// every check has marked the pages it used.
void Checker::Run()
{
    r_.CheckHeader(out_.problems, options_.strict);
    Use(0, "header");
    Use(1, "global map");
    std::vector<bool> freeFlags;
    std::vector<std::uint32_t> globalBitmaps;
    bool pastEndFree = true;
    Reads("global map: ", [&] { r_.GlobalFreePages(&freeFlags, &globalBitmaps, &pastEndFree); });
    if (options_.strict && !pastEndFree)
        Problem("the global map does not list every page past the end of the file as free");
    for (std::uint32_t b : globalBitmaps)
        Use(b, "usage bitmap");

    ParsedTable catalog;
    // Without a readable catalogue no other table can be found, so the check ends here.
    if (!Reads("catalogue: ", [&] { r_.ReadTableDef(kCatalogTdefPage, &catalog); }))
        return;
    std::vector<LiveRow> catalogRows;
    CheckTable(catalog, "MSysObjects", &catalogRows);
    ++out_.tables;
    std::map<std::string, int> names;
    std::vector<std::int32_t> userTables;
    std::vector<LiveRow> aceRows;
    for (const LiveRow& row : catalogRows) {
        // Looks up a catalogue column by its exact name. The five below are required, and a
        // missing one ends the run.
        const auto column = [&](const char* n) -> const ColumnDef* {
            for (const ColumnDef& c : catalog.def.columns)
                if (c.name == n)
                    return &c;
            return nullptr;
        };
        const ColumnDef *idC = column("Id"), *parentC = column("ParentId"), *nameC = column("Name"),
                        *typeC = column("Type"), *flagsC = column("Flags");
        if (!idC || !parentC || !nameC || !typeC || !flagsC) {
            Problem("catalogue lacks its standard columns");
            return;
        }
        const auto id = static_cast<std::int32_t>(Typed(*idC, row.cells[idC->number]).i);
        const auto parent = Typed(*parentC, row.cells[parentC->number]).i;
        const std::string nm = Utf16ToUtf8(Typed(*nameC, row.cells[nameC->number]).text);
        const auto type = Typed(*typeC, row.cells[typeC->number]).i;
        const auto flags = static_cast<std::uint32_t>(Typed(*flagsC, row.cells[flagsC->number]).i);
        // Names must be unique per parent, ignoring ASCII case. Orders and ORDERS under one parent
        // share a key; the same name under two parents does not.
        if (++names[std::to_string(parent) + "/" + AsciiLower(nm)] > 1)
            Problem("catalogue: two objects named " + nm);
        // Any object's LvProp long value, when present, is checked for its block framing.
        if (const ColumnDef* propC = column("LvProp"); propC && row.cells[propC->number].present) {
            Bytes blob;
            std::vector<std::uint32_t> pages;
            bool read = true;
            try {
                r_.LongValue(row.cells[propC->number].bytes, &blob, &pages);
            } catch (const Error&) {
                read = false;  // the catalogue's own check names the damaged value
            }
            if (read)
                CheckProperties(nm, blob);
        }
        // Only table objects go on; the catalogue's own row is skipped because the catalogue was
        // checked above.
        if (type != kObjectTable || id == kCatalogTdefPage)
            continue;
        if (parent != kTablesContainerId)
            Problem("catalogue: table " + nm + " is not in the Tables container");
        ParsedTable t;
        // The object id, masked with kObjectIdPageMask, is the page of the table's definition.
        if (!Reads("table " + nm + ": ",
                   [&] { r_.ReadTableDef(static_cast<std::uint32_t>(id) & kObjectIdPageMask, &t); }))
            continue;
        std::vector<LiveRow> rows;
        CheckTable(t, nm, &rows);
        ++out_.tables;
        // The permission table's rows and its ObjectId column are kept for the strict check after
        // the loop.
        if (nm == "MSysACEs") {
            for (LiveRow& r : rows)
                aceRows.push_back(std::move(r));
            for (const ColumnDef& c : t.def.columns)
                if (c.name == "ObjectId")
                    aceObjectColumn_ = c;
        }
        if (!(flags & kObjectSystemFlags))
            userTables.push_back(id);
    }
    // Strict mode demands at least one MSysACEs row whose ObjectId equals each non-system table's
    // id.
    if (options_.strict) {
        std::set<std::int32_t> withAce;
        for (const LiveRow& r : aceRows)
            withAce.insert(
                static_cast<std::int32_t>(Typed(aceObjectColumn_, r.cells[aceObjectColumn_.number]).i));
        for (std::int32_t id : userTables)
            if (!withAce.count(id))
                Problem("table with id " + std::to_string(id) + " has no permission rows");
    }
    // Page accounting against the global map.
    for (const auto& [page, what] : used_) {
        if (page >= r_.PageCount())
            Problem(what + ": page " + std::to_string(page) + " is beyond the end of the file");
        else if (page < freeFlags.size() && freeFlags[page])
            Problem("the global map lists page " + std::to_string(page) + " (" + what + ") as free");
    }
    // Strict mode also wants every page in the file to be claimed by some check or marked free in
    // the global map.
    if (options_.strict)
        for (std::uint32_t p = 0; p < r_.PageCount(); ++p)
            if (!used_.count(p) && p < freeFlags.size() && !freeFlags[p])
                Problem("page " + std::to_string(p) + " is neither used nor free");
}

// A file that cannot be opened yields one problem. A Jet 3 file is noted, or reported in strict
// mode, and nothing more is checked. Any std::exception escaping the run becomes a final problem.
CheckResult CheckDatabase(const std::string& path, const CheckOptions& options)
{
    CheckResult result;
    CheckReader reader;
    try {
        reader.Open(path);
    } catch (const Error& e) {
        result.problems.push_back(e.what());
        return result;
    }
    if (reader.Jet3()) {
        const std::string what = "a Jet 3 (Access 97) file: its layout is not checked";
        if (options.strict)
            result.problems.push_back(what);
        else
            result.notes.push_back(what);
        return result;
    }
    try {
        Checker(reader, options, result).Run();
    } catch (const std::exception& e) {
        result.problems.push_back(std::string("the check stopped: ") + e.what());
    }
    return result;
}

}  // namespace jet::check
