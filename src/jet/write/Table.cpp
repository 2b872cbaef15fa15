/*
 * Holds one table being written: its rows on data pages owned by the table-definition page, its
 * Memo/OLE values through one LongValueColumn per column, and its index entries. Insert checks the
 * row first (conversion, keys, cells and row size), then stores long values, places the row on the
 * current data page, and records one entry per index that does not skip the row. AddIndex scans
 * the rows already written, BuildIndexes turns the sorted entries into trees, and Flush writes the
 * pending pages. `scratch_` buffers are reused from row to row.
 */
#include "jet/write/Table.h"

#include <algorithm>

#include "jet/format/IndexKey.h"
#include "jet/write/IndexTree.h"
#include "jet/write/RowEncoder.h"
#include "jet/format/TextEncode.h"
#include "jet/format/RowOffsets.h"
#include "jet/format/ValueCodec.h"
#include "jet/write/ValueConvert.h"
#include "util/AsciiCase.h"

namespace jet::write {
namespace {

// Rows longer than this are refused (Jet's own limit is a little above it).
constexpr std::size_t kMaxRowSize = 4060;
// A data page with less room than this is left out of the free-space map.
constexpr std::uint32_t kFreeMapThreshold = 64;
// An index entry is the key followed by a 4-byte row pointer; HasKey and BuildIndexes strip these
// bytes to get the key back.
constexpr std::size_t kRowPointerSize = 4;

// An ignore-nulls index has no entry for a row whose key columns are all NULL.
bool SkipsRow(const IndexState& index, const std::vector<StoredValue>& typed)
{
    if (!(index.def.flags & kIdxIgnoreNulls))
        return false;
    for (const IndexColumnDef& ic : index.def.columns)
        if (!typed.at(ic.column).null)
            return false;
    return true;
}

// A unique index refuses a second equal key only when no key column is NULL
// (like Access, it holds any number of keys with NULLs).
bool UniqueChecked(const IndexState& index, const std::vector<StoredValue>& typed)
{
    if (!(index.def.flags & kIdxUnique))
        return false;
    for (const IndexColumnDef& ic : index.def.columns)
        if (typed.at(ic.column).null)
            return false;
    return true;
}

}  // namespace

Table::Table(std::string name, TableDef def, std::uint32_t tdefPage)
    : name_(std::move(name)), def_(std::move(def)), tdefPage_(tdefPage), current_(tdefPage)
{
    // `extras_` is indexed by column number and carries the AutoNumber and Required settings.
    extras_.resize(def_.maxCols);
    std::vector<std::uint16_t> lvColumns;
    for (const ColumnDef& c : def_.columns)
        if (c.isLongValue())
            lvColumns.push_back(c.number);
    // Sorted so that `longValues_` follows column-number order, the order the map holder expects
    // for these maps.
    std::sort(lvColumns.begin(), lvColumns.end());
    for (std::uint16_t n : lvColumns)
        longValues_.emplace_back(n);
}

int Table::FindColumn(const std::string& name) const
{
    // The comparison folds ASCII letters only; the first match wins, and -1 means not found.
    const std::string folded = AsciiLower(name);
    for (const ColumnDef& c : def_.columns)
        if (AsciiLower(c.name) == folded)
            return c.number;
    return -1;
}

void Table::KeyOf(const IndexState& index, const std::vector<StoredValue>& typed, Bytes* key) const
{
    key->clear();
    for (const IndexColumnDef& ic : index.def.columns) {
        const ColumnDef* c = def_.Column(ic.column);
        const StoredValue& v = typed.at(ic.column);
        // Because MakeKeys calls this before anything is written, a NULL in a required index key
        // refuses the row with no pages touched.
        if (v.null && (index.def.flags & kIdxRequired))
            throw Error(ErrorKind::Misuse, "index " + index.name + " of table " + name_ +
                                               " cannot hold a NULL in column [" + c->name + "]");
        try {
            AppendKeyColumn(*key, c->type, v, ic.ascending);
        } catch (const Error& e) {
            // The same error is rethrown with the column and table named in front of its message.
            throw e.WithContext("column [" + c->name + "] of table " + name_ + ": ");
        }
    }
}

void Table::Insert(PageFile& file, std::uint32_t reserve, const std::vector<Value>& values)
{
    if (values.size() != def_.maxCols)
        throw Error(ErrorKind::Misuse, "table " + name_ + " has " + std::to_string(def_.maxCols) +
                                           " columns, got " + std::to_string(values.size()) + " values");
    // Everything that can refuse the row comes before anything is written.
    ConvertRow(values);
    // ConvertRow, MakeKeys and MakeCells must run in this order: keys and cells both read the
    // typed values that ConvertRow fills.
    MakeKeys();
    MakeCells(values);
    std::vector<Cell>& cells = scratch_.cells;
    for (LongValueColumn& lv : longValues_) {
        Cell& cell = cells[lv.column()];
        if (!cell.present)
            continue;
        auto& [inlineForm, storedForm] = scratch_.longForms[lv.column()];
        // The stored form is built only when the value does not fit inline: Memo as UTF-16, OLE as
        // its raw bytes.
        if (!LongValueColumn::StoredInline(inlineForm)) {
            const StoredValue& v = scratch_.typed[lv.column()];
            if (def_.Column(lv.column())->type == JetType::Memo)
                EncodeUtf16(v.text, storedForm);
            else
                storedForm = v.bytes;
        }
        // Store overwrites the placeholder with a cell of the same size, so `rowSize` from
        // MakeCells stays correct.
        lv.Store(file, reserve, inlineForm, storedForm, &cell.data);
    }
    const std::size_t rowSize = scratch_.rowSize;
    std::uint8_t slot = 0;
    // The row is encoded straight into room reserved on the data page; `slot` receives its row
    // number, which the index entries point to.
    EncodeRow(def_, cells, rowSize, AddToDataPage(file, reserve, rowSize, &slot));
    const std::vector<StoredValue>& typed = scratch_.typed;
    for (std::size_t k = 0; k < indexes_.size(); ++k) {
        IndexState& index = indexes_[k];
        if (scratch_.skip[k])
            continue;
        LeafEntry(scratch_.keys[k], currentPage_, slot, &scratch_.entry);
        index.entries.Add(scratch_.entry);
        // Only keys with no NULL column enter the set used for the duplicate check.
        if (UniqueChecked(index, typed))
            index.keys.Insert(scratch_.keys[k]);
    }
    for (const ColumnDef& c : def_.columns)
        if (extras_[c.number].autoNumber && !typed[c.number].null && typed[c.number].i > def_.autoNumber)
            def_.autoNumber = static_cast<std::uint32_t>(typed[c.number].i);
    ++def_.rowCount;
}

void Table::ConvertRow(const std::vector<Value>& values)
{
    // Per-row work space, kept from row to row with the room its strings took.
    std::vector<StoredValue>& typed = scratch_.typed;
    typed.resize(def_.maxCols);
    Value next;  // an AutoNumber column's next number
    for (const ColumnDef& c : def_.columns) {
        const Value* v = &values[c.number];
        if (extras_[c.number].autoNumber && v->IsNull()) {
            // The counter itself moves only in Insert, after the row is stored, so a refused row
            // does not use up a number.
            next = Value::Int(static_cast<std::int64_t>(def_.autoNumber) + 1);
            v = &next;
        }
        ConvertValue(c, *v, &typed[c.number]);
        // The check runs on the converted value, after the AutoNumber default has been filled in.
        if (extras_[c.number].required && typed[c.number].null)
            throw Error(ErrorKind::Misuse, "column [" + c.name + "] of table " + name_ + " requires a value");
    }
}

void Table::MakeKeys()
{
    const std::vector<StoredValue>& typed = scratch_.typed;
    std::vector<Bytes>& keys = scratch_.keys;
    std::vector<bool>& skip = scratch_.skip;
    keys.resize(indexes_.size());
    skip.assign(indexes_.size(), false);
    for (std::size_t k = 0; k < indexes_.size(); ++k) {
        // An ignore-nulls index whose key columns are all NULL gets no key, no uniqueness check
        // and no entry.
        skip[k] = SkipsRow(indexes_[k], typed);
        if (skip[k])
            continue;
        KeyOf(indexes_[k], typed, &keys[k]);
        bool duplicate = false;
        // Checks only against rows already inserted, through the key set and the entries.
        if (UniqueChecked(indexes_[k], typed))
            HasKey(indexes_[k], keys[k], &duplicate);
        if (duplicate)
            throw Error(ErrorKind::Misuse, "the row would duplicate a key of the unique index " +
                                               indexes_[k].name + " of table " + name_);
    }
}

void Table::MakeCells(const std::vector<Value>& values)
{
    // Long values get a placeholder of the right size first so that an
    // over-long row is refused before anything is written.
    const std::vector<StoredValue>& typed = scratch_.typed;
    std::vector<Cell>& cells = scratch_.cells;
    std::vector<std::pair<Bytes, Bytes>>& longForms = scratch_.longForms;
    cells.resize(def_.maxCols);
    longForms.resize(def_.maxCols);
    for (const ColumnDef& c : def_.columns) {
        const StoredValue& v = typed[c.number];
        Cell& cell = cells[c.number];
        cell.present = false;
        cell.data.clear();
        if (c.type == JetType::Boolean) {
            // A Boolean is stored only in the null mask: `present` carries the value and no data
            // is kept.
            cell.present = v.b;
            continue;
        }
        if (v.null)
            continue;
        cell.present = true;
        // A text given as text is encoded from its UTF-8 where it can be.
        const Value& given = values[c.number];
        const bool givenText = given.kind == Value::Kind::Text || given.kind == Value::Kind::Bytes;
        if (c.isLongValue()) {
            // The form stored apart from the row is made by Insert when the value does not fit in it.
            Bytes& inlineForm = longForms[c.number].first;
            // Memo text given as text is first tried in compressed form from its UTF-8; otherwise
            // the converted text is encoded.
            if (c.type != JetType::Memo)
                inlineForm = v.bytes;
            else if (!givenText || !EncodeCompressedTextValue(given.text, true, inlineForm))
                EncodeTextValue(v.text, true, inlineForm);
            // A zero-filled placeholder of the final cell size (descriptor, plus the value when
            // inline) keeps the row size exact before the value is stored.
            cell.data.assign(LongValueColumn::CellSize(inlineForm), '\0');
        } else if (c.fixed()) {
            FixedBytes(c, v, cell.data);
        } else if (c.type == JetType::Text) {
            const bool compress = (c.extFlags & kColExtCompress) != 0;
            if (!givenText || !EncodeCompressedTextValue(given.text, compress, cell.data))
                EncodeTextValue(v.text, compress, cell.data);
        } else {
            cell.data = v.bytes;
        }
    }
    // The long values' cells keep their size when stored: the row's size is known here.
    scratch_.rowSize = EncodedRowSize(def_, cells);
    // The size is checked before any long value or page is written.
    if (scratch_.rowSize > kMaxRowSize)
        throw Error(ErrorKind::Misuse, "a row of table " + name_ + " is longer than the " +
                                           std::to_string(kMaxRowSize) + " bytes a Jet row can hold");
}

char* Table::AddToDataPage(PageFile& file, std::uint32_t reserve, std::size_t rowSize, std::uint8_t* slot)
{
    // A new page is started when there is none or the row does not fit; the previous page is
    // written out first.
    if (!haveCurrent_ || !current_.Fits(rowSize)) {
        if (haveCurrent_)
            file.Write(currentPage_, current_.Build());
        // `firstDataPage_`, when set, is used only for the table's first data page; every later
        // page is allocated.
        if (dataPages_.empty() && firstDataPage_ != 0) {
            currentPage_ = firstDataPage_;
        } else {
            file.Allocate(&currentPage_, reserve);
        }
        dataPages_.push_back(currentPage_);
        current_ = DataPage(tdefPage_);
        haveCurrent_ = true;
    }
    // The pointer points into `current_`'s buffer and must be filled before `current_` changes.
    return current_.AddRoom(rowSize, slot);
}

void Table::ReadRows(PageFile& file,
                     const std::function<void(std::string_view, std::uint32_t, std::uint8_t)>& visit)
{
    Bytes contents;  // one page at a time, in one buffer
    for (std::uint32_t page : dataPages_) {
        // The current page has not been written to the file yet, so it is built from memory.
        if (haveCurrent_ && page == currentPage_)
            contents = current_.Build();
        else
            file.Read(page, &contents);
        const std::uint16_t count = DecodeRowCount(kFormat, contents);
        for (std::uint16_t r = 0; r < count; ++r) {
            const RowExtent e = DecodeRowExtent(kFormat, contents, r);
            // The view points into `contents`, which the next page reuses, so `visit` must not
            // keep it.
            visit(std::string_view(contents).substr(e.start, e.end - e.start), page,
                  static_cast<std::uint8_t>(r));
        }
    }
}

void Table::AddIndex(PageFile& file, IndexState index, std::size_t budget)
{
    for (const IndexColumnDef& ic : index.def.columns) {
        const ColumnDef* c = def_.Column(ic.column);
        // Every key column is checked before any row is read.
        if (c == nullptr || !IsIndexableType(c->type))
            throw Error(ErrorKind::Misuse, "index " + index.name + ": column " +
                                               (c ? "[" + c->name + "]" : "?") + " of table " + name_ +
                                               " cannot be indexed");
    }
    // Refilled row after row, keeping the room of their texts.
    std::vector<StoredValue> typed(def_.maxCols);
    Bytes key, entry, stored;
    ReadRows(file, [&](std::string_view row, std::uint32_t page, std::uint8_t slot) {
        for (const IndexColumnDef& ic : index.def.columns) {
            const ColumnDef& c = *def_.Column(ic.column);
            DecodeColumn(c, row, &typed[ic.column]);
            // A Memo cell holds only its descriptor, so the text for the key is read back through
            // the column's LongValueColumn.
            if (c.type == JetType::Memo && !typed[ic.column].null) {
                stored.clear();
                for (const LongValueColumn& lv : longValues_)
                    if (lv.column() == c.number)
                        lv.Read(file, typed[ic.column].bytes, &stored);
                DecodeStoredText(stored, typed[ic.column].text);
            }
        }
        if (SkipsRow(index, typed))
            return;
        KeyOf(index, typed, &key);
        bool duplicate = false;
        if (UniqueChecked(index, typed))
            HasKey(index, key, &duplicate);
        if (duplicate)
            throw Error(ErrorKind::Misuse, "the rows of table " + name_ +
                                               " hold duplicate keys for the unique index " + index.name);
        LeafEntry(key, page, slot, &entry);
        index.entries.Add(entry);
        if (UniqueChecked(index, typed))
            index.keys.Insert(key);
        // Entries move to the scratch file once the bytes held in memory pass `budget`, and only
        // when a spill file is set.
        if (spill_ != nullptr && index.entries.heldBytes() > budget)
            index.entries.Spill(*spill_);
    });
    // The index is added after the scan, so Insert handles the rows that come later.
    indexes_.push_back(std::move(index));
}

void Table::Flush(PageFile& file)
{
    if (haveCurrent_) {
        // The flag decides whether the last data page appears in the free-space map.
        lastHasRoom_ = current_.FreeSpace() >= kFreeMapThreshold;
        file.Write(currentPage_, current_.Build());
        haveCurrent_ = false;
    }
    for (LongValueColumn& lv : longValues_)
        lv.Flush(file);
}

std::vector<std::uint32_t> Table::DataPagesWithRoom() const
{
    // Only the last data page is ever reported as having room.
    if (!dataPages_.empty() && lastHasRoom_)
        return {dataPages_.back()};
    return {};
}

std::size_t Table::IndexKeyBytes() const
{
    std::size_t total = 0;
    for (const IndexState& i : indexes_)
        total += i.entries.bytes();
    return total;
}

std::size_t Table::HeldKeyBytes() const
{
    std::size_t total = 0;
    for (const IndexState& i : indexes_)
        total += i.entries.heldBytes();
    return total;
}

void Table::SpillKeys()
{
    if (spill_ == nullptr)
        return;
    for (IndexState& index : indexes_)
        index.entries.Spill(*spill_);
}

void Table::HasKey(IndexState& index, std::string_view key, bool* found)
{
    *found = false;
    // When the filter says the key is absent, the search is skipped; only a possible match costs a
    // scan of the entries.
    if (!index.keys.MayContain(key))
        return;
    // The hash was seen: look for the key itself (a duplicate, or rarely another key of the same hash).
    index.entries.ForEachSorted(spill_, [&](std::string_view entry) {
        // The exact length test keeps a longer key that starts with the same bytes from counting
        // as a match.
        if (entry.size() == key.size() + kRowPointerSize && entry.substr(0, key.size()) == key)
            *found = true;
    });
}

void Table::BuildIndexes(PageFile& file, std::uint32_t reserve)
{
    for (IndexState& index : indexes_) {
        std::uint32_t root = index.fixedRoot;
        // A preset `fixedRoot` keeps its page; otherwise the root is allocated before the tree's
        // other pages.
        if (root == 0)
            file.Allocate(&root, reserve);
        index.def.rootPage = root;
        IndexTreeBuilder tree(
            tdefPage_, root, [&](std::uint32_t* page) { file.Allocate(page, reserve); },
            [&](std::uint32_t page, const Bytes& contents) { file.Write(page, contents); });
        std::uint32_t distinct = 0;
        Bytes previousKey;
        index.entries.ForEachSorted(spill_, [&](std::string_view entry) {
            const std::string_view key = entry.substr(0, entry.size() - kRowPointerSize);
            // This relies on sorted order, which puts equal keys next to each other. For example,
            // keys A, A, B count as 2 distinct keys.
            if (distinct == 0 || key != previousKey) {
                ++distinct;
                previousKey.assign(key);
            }
            tree.Add(entry);
        });
        tree.Finish(&index.pages);
        index.def.distinctKeys = distinct;
        // Sorted so that the usage-map writer can take the last page as the highest.
        std::sort(index.pages.begin(), index.pages.end());
        // The keys and entries are released once the tree is built; they cannot be used to build
        // the tree again.
        index.keys.Clear();
        index.entries.Clear();
    }
}

}  // namespace jet::write
