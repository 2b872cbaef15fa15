/*
 * Turns a data page's row-offset table into bounded RowSlots that point straight into the page
 * bytes. DataRowCount and DataRow serve a caller that already holds the page and fail through
 * Store::Fail. TryRowAt follows a row pointer from scratch, checking the page number, page type,
 * row count and row extent in that order. It reports a fault as text rather than failing, and
 * RowAt wraps it to fail with the caller's `what` prefixed.
 */
#include "jet/read/DataPage.h"

#include <string>

#include "jet/format/RowOffsets.h"
#include "jet/read/Store.h"

namespace jet {

uint16_t DataRowCount(const Store& store, const uint8_t* page, uint32_t pageNo, const std::string& table)
{
    const Format& f = store.Fmt();
    uint16_t count = DecodeRowCount(f, page);
    // The offset table itself must fit in the page before any of its entries is read.
    if (!RowTableFits(f, count))
        store.Fail("page " + std::to_string(pageNo) + ": row count " + std::to_string(count) +
                       " does not fit the page",
                   pageNo, table);
    return count;
}

RowSlot DataRow(const Store& store, const uint8_t* page, uint32_t pageNo, uint16_t row,
                const std::string& table)
{
    const Format& f = store.Fmt();
    const RowExtent e = DecodeRowExtent(f, page, row);
    // A row must start after the offset table, end no later than the page size, and not start past
    // its end. For example, an extent whose end exceeds f.pageSize fails here.
    if (e.start < RowTableEnd(f, DecodeRowCount(f, page)) || e.end > f.pageSize || e.start > e.end)
        store.Fail("page " + std::to_string(pageNo) + ", row " + std::to_string(row) + ": row bytes " +
                       std::to_string(e.start) + ".." + std::to_string(e.end) + " lie outside the page",
                   pageNo, table);
    RowSlot slot;
    slot.flags = e.flags;
    slot.data = page + e.start;
    slot.size = e.end - e.start;
    return slot;
}

bool TryRowAt(const Store& store, uint32_t pageNo, uint32_t row, RowSlot& slot, std::string& why)
{
    const Format& f = store.Fmt();
    // This is checked before Page() is called, so a pointer past the end of the file yields a
    // message instead of a read.
    if (pageNo >= store.PageCount()) {
        why = " points to page " + std::to_string(pageNo) + ", beyond the end of the file (" +
              std::to_string(store.PageCount()) + " pages): the file is truncated or damaged";
        return false;
    }
    const uint8_t* page = store.Page(pageNo, "a row pointer");
    // The page type is the first byte of the page.
    if (page[0] != kPageData) {
        why = " points to page " + std::to_string(pageNo) + " of type " + std::to_string(page[0]) +
              ", not a data page";
        return false;
    }
    uint16_t count = DecodeRowCount(f, page);
    // The table's fit is checked first, so a bogus count cannot make `row < count` look valid.
    if (!RowTableFits(f, count) || row >= count) {
        why = " points to row " + std::to_string(row) + " of page " + std::to_string(pageNo) +
              ", which has " + std::to_string(count) + " rows";
        return false;
    }
    const RowExtent e = DecodeRowExtent(f, page, uint16_t(row));
    if (e.start < RowTableEnd(f, count) || e.end > f.pageSize || e.start > e.end) {
        why = " points to row " + std::to_string(row) + " of page " + std::to_string(pageNo) +
              ", whose bytes lie outside the page";
        return false;
    }
    slot.flags = e.flags;
    slot.data = page + e.start;
    slot.size = e.end - e.start;
    return true;
}

RowSlot RowAt(const Store& store, uint32_t pageNo, uint32_t row, const char* what, const std::string& table)
{
    RowSlot slot;
    std::string why;
    // Each `why` begins with " points to", so the message reads as "<what> points to ...".
    if (!TryRowAt(store, pageNo, row, slot, why))
        store.Fail(what + why, pageNo, table);
    return slot;
}

}  // namespace jet
