#include "jet/read/DataPage.h"

#include <string>

#include "jet/format/Bytes.h"
#include "jet/read/Store.h"

namespace jet {

uint16_t DataRowCount(const Store& store, const uint8_t* page, uint32_t pageNo)
{
    const Format& f = store.Fmt();
    uint16_t count = Get16(page + f.dataRowCount);
    if (f.dataRowTable + 2 * size_t(count) > f.pageSize)
        store.Fail("page " + std::to_string(pageNo) + ": row count " + std::to_string(count) +
                   " does not fit the page");
    return count;
}

RowSlot DataRow(const Store& store, const uint8_t* page, uint32_t pageNo, uint16_t row)
{
    const Format& f = store.Fmt();
    uint16_t entry = Get16(page + f.dataRowTable + 2 * size_t(row));
    size_t start = entry & kRowOffsetMask;
    size_t end =
        row == 0 ? f.pageSize : (Get16(page + f.dataRowTable + 2 * size_t(row - 1)) & kRowOffsetMask);
    uint16_t count = Get16(page + f.dataRowCount);
    size_t tableEnd = f.dataRowTable + 2 * size_t(count);
    if (start < tableEnd || end > f.pageSize || start > end)
        store.Fail("page " + std::to_string(pageNo) + ", row " + std::to_string(row) + ": row bytes " +
                   std::to_string(start) + ".." + std::to_string(end) + " lie outside the page");
    RowSlot slot;
    slot.flags = entry & ~kRowOffsetMask;
    slot.data = page + start;
    slot.size = end - start;
    return slot;
}

bool TryRowAt(const Store& store, uint32_t pageNo, uint32_t row, RowSlot& slot, std::string& why)
{
    const Format& f = store.Fmt();
    if (pageNo >= store.PageCount()) {
        why = " points to page " + std::to_string(pageNo) + ", beyond the end of the file (" +
              std::to_string(store.PageCount()) + " pages): the file is truncated or damaged";
        return false;
    }
    const uint8_t* page = store.Page(pageNo, "a row pointer");
    if (page[0] != kPageData) {
        why = " points to page " + std::to_string(pageNo) + " of type " + std::to_string(page[0]) +
              ", not a data page";
        return false;
    }
    uint16_t count = Get16(page + f.dataRowCount);
    if (f.dataRowTable + 2 * size_t(count) > f.pageSize || row >= count) {
        why = " points to row " + std::to_string(row) + " of page " + std::to_string(pageNo) +
              ", which has " + std::to_string(count) + " rows";
        return false;
    }
    size_t start = Get16(page + f.dataRowTable + 2 * size_t(row)) & kRowOffsetMask;
    size_t end =
        row == 0 ? f.pageSize : (Get16(page + f.dataRowTable + 2 * size_t(row - 1)) & kRowOffsetMask);
    if (start < f.dataRowTable + 2 * size_t(count) || end > f.pageSize || start > end) {
        why = " points to row " + std::to_string(row) + " of page " + std::to_string(pageNo) +
              ", whose bytes lie outside the page";
        return false;
    }
    slot.flags = Get16(page + f.dataRowTable + 2 * size_t(row)) & ~kRowOffsetMask;
    slot.data = page + start;
    slot.size = end - start;
    return true;
}

RowSlot RowAt(const Store& store, uint32_t pageNo, uint32_t row, const char* what)
{
    RowSlot slot;
    std::string why;
    if (!TryRowAt(store, pageNo, row, slot, why))
        store.Fail(what + why);
    return slot;
}

}  // namespace jet
