#pragma once
// Walks a table's rows page by page: the pages of its owned usage map, and
// on each the live slots in order.  The rows found are the table's, whatever
// its definition counts: Access leaves that count stale.  A page of the map
// that is neither a data page of the table nor free is damage.
// Deleted slots and overflow targets are skipped; an overflow pointer is
// followed to the row it names.  Memory stays flat: one page is looked at at
// a time, straight from the mapped file.

#include <cstdint>
#include <memory>

#include "jet/read/RowDecoder.h"
#include "jet/read/UsageMap.h"

namespace jet {

class Store;

class TableScan {
public:
    TableScan(std::shared_ptr<Store> store, std::shared_ptr<const TableDef> def);

    // Moves to the next row; false at the end.
    bool Next();
    // Moves to the last row of the table; false when it has none.
    bool Last();

    RowDecoder& Row() { return decoder_; }
    uint32_t Page() const { return page_; }
    uint32_t Slot() const { return slot_; }

private:
    // Loads page `page` if it is a data page of this table.
    bool EnterPage(uint32_t page);
    // Splits slot `slot` of the current page if it is live; false otherwise.
    bool TakeSlot(uint16_t slot);

    std::shared_ptr<Store> store_;
    std::shared_ptr<const TableDef> def_;
    UsageMap map_;
    RowDecoder decoder_;
    uint32_t page_ = UsageMap::kNone;
    const uint8_t* pageData_ = nullptr;
    uint16_t rowCount_ = 0;
    uint32_t next_ = 0;  // next slot to look at
    uint32_t slot_ = 0;
    std::unique_ptr<UsageMap> freePages_;  // read when a page is not the table's
    bool done_ = false;
};

}  // namespace jet
