#pragma once
// Rows on data pages (type 0x01): tables' rows, usage-map rows, long values.
//
//   0   1  0x01
//   1   1  0x01
//   2   2  free space
//   4   4  owner: TDEF page of the table, or "LVAL" on long-value pages
//   8   4  (Jet 4 only) zero, or the LVAL stamp
//   12  2  row count (Jet 3: at 8)
//   14  2n row-offset table (Jet 3: at 10), jet/format/RowOffsets.h

#include <cstddef>
#include <cstdint>
#include <string>

namespace jet {

class Store;

struct RowSlot {
    uint16_t flags = 0;  // the high bits of the offset entry
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Slots on a data page of `table`; fails when the table would run past the page.
uint16_t DataRowCount(const Store& store, const uint8_t* page, uint32_t pageNo, const std::string& table);

// Slot `row` (< DataRowCount) of a data page; fails when its bytes lie
// outside the page.
RowSlot DataRow(const Store& store, const uint8_t* page, uint32_t pageNo, uint16_t row,
                const std::string& table);

// Row `row` of page `pageNo` named by a row pointer; checks that the page is
// a data page and the row exists.  `what` names the pointer in messages;
// `table` is the table the row belongs to, empty for none.
RowSlot RowAt(const Store& store, uint32_t pageNo, uint32_t row, const char* what, const std::string& table);

// As RowAt, but reports a fault in `why` (" points to ...") and returns
// false instead of failing; builds no text when all is well.
bool TryRowAt(const Store& store, uint32_t pageNo, uint32_t row, RowSlot& slot, std::string& why);

}  // namespace jet
