#pragma once
// One table being written: its definition, the data page being filled, its
// long-value columns and the entries of its indexes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/write/DataPage.h"
#include "jet/write/EntryStore.h"
#include "jet/write/KeyHashes.h"
#include "jet/write/LongValues.h"
#include "jet/write/PageFile.h"
#include "jet/write/RowEncoder.h"
#include "jet/format/Error.h"
#include "jet/format/TableDef.h"
#include "jet/format/Value.h"

namespace jet::write {

struct IndexState {
    std::string name;
    RealIndexDef def;
    std::uint8_t logicalType = 0;
    EntryStore entries;                // key + row pointer, in insertion order until built
    KeyHashes keys;                    // unique indexes: keys seen so far
    std::uint32_t fixedRoot = 0;       // root page chosen in advance (system tables), else 0
    std::vector<std::uint32_t> pages;  // pages of the built tree
};

struct ColumnExtras {
    bool required = false;
    std::optional<std::string> defaultValue;
    bool autoNumber = false;
};

class Table {
public:
    Table(std::string name, TableDef def, std::uint32_t tdefPage);

    const std::string& name() const { return name_; }
    std::uint32_t tdefPage() const { return tdefPage_; }
    TableDef& def() { return def_; }
    const TableDef& def() const { return def_; }
    std::vector<ColumnExtras>& extras() { return extras_; }
    std::vector<IndexState>& indexes() { return indexes_; }
    std::vector<LongValueColumn>& longValues() { return longValues_; }
    const std::vector<std::uint32_t>& dataPages() const { return dataPages_; }

    // Column number of a column name (case-insensitive), or -1.
    int FindColumn(const std::string& name) const;

    // Sets the page the first data page must use (system tables), else pages are allocated.
    void SetFirstDataPage(std::uint32_t page) { firstDataPage_ = page; }

    // Adds a row; `values` is indexed by column number.  Nothing is written when it fails.
    void Insert(PageFile& file, std::uint32_t reserve, const std::vector<Value>& values);

    // Adds an index over the rows inserted so far (re-read from the pages); its
    // keys go to the scratch file each time they pass `budget` bytes.
    void AddIndex(PageFile& file, IndexState index, std::size_t budget);

    // Writes the partly filled data and long-value pages.
    void Flush(PageFile& file);

    // Data pages that can still take rows (for the free-space map).
    std::vector<std::uint32_t> DataPagesWithRoom() const;

    // Sorts entries, checks them and lays out each index's pages; counts distinct keys.
    void BuildIndexes(PageFile& file, std::uint32_t reserve);

    // Bytes of index keys held so far.
    std::size_t IndexKeyBytes() const;

    // Index entries may go to `spill`.
    void SetSpill(SpillFile* spill) { spill_ = spill; }
    // Memory the index entries take now.
    std::size_t HeldKeyBytes() const;
    // Moves every index's entries to the scratch file.
    void SpillKeys();

private:
    // The steps of Insert that may refuse the row, each filling scratch_:
    // the values converted to their columns' types,
    void ConvertRow(const std::vector<Value>& values);
    // the key of each index (or that the index skips the row),
    void MakeKeys();
    // and the row's cells in their stored forms.
    void MakeCells(const std::vector<Value>& values);
    // Makes room for a row of `rowSize` bytes on the data page being filled
    // (a new one when it is full): returns where to write it, and its row
    // number there in `slot`.
    char* AddToDataPage(PageFile& file, std::uint32_t reserve, std::size_t rowSize, std::uint8_t* slot);
    void KeyOf(const IndexState& index, const std::vector<StoredValue>& typed, Bytes* key) const;
    // Whether a unique index already holds `key`.
    void HasKey(IndexState& index, std::string_view key, bool* found);
    void ReadRows(PageFile& file,
                  const std::function<void(std::string_view, std::uint32_t, std::uint8_t)>& visit);

    std::string name_;
    TableDef def_;
    std::uint32_t tdefPage_;
    std::vector<ColumnExtras> extras_;  // by column number
    std::vector<IndexState> indexes_;
    std::vector<LongValueColumn> longValues_;
    std::vector<std::uint32_t> dataPages_;
    DataPage current_;
    std::uint32_t currentPage_ = 0;
    bool haveCurrent_ = false;
    bool lastHasRoom_ = false;
    std::uint32_t firstDataPage_ = 0;
    struct Scratch {
        std::vector<StoredValue> typed;
        std::vector<Bytes> keys;
        std::vector<bool> skip;
        std::vector<Cell> cells;
        std::vector<std::pair<Bytes, Bytes>> longForms;
        std::size_t rowSize = 0;  // of the row the cells make
        Bytes entry;              // an index entry being made
    } scratch_;                   // Insert's work space
    SpillFile* spill_ = nullptr;
};

}  // namespace jet::write
