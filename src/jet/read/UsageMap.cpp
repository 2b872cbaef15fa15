/*
 * Loads a usage map row into one of two forms and answers membership and ordered walks over the
 * pages it marks. An inline map keeps its start page and its bitmap. A reference map keeps the
 * list of bitmap pages, whose bits are read from the mapped file on each Has call. Both forms set
 * first_ and last_, clipped to the file's page count, and these bound every lookup.
 */
#include "jet/read/UsageMap.h"

#include <string>

#include "jet/format/UsageMapRow.h"
#include "jet/read/DataPage.h"
#include "jet/read/Store.h"

namespace jet {

UsageMap::UsageMap(const Store& store, uint32_t rowPointer, const char* what, const std::string& table,
                   bool inUse)
    : store_(store)
{
    // The row pointer holds the page in its upper 24 bits and the row number in its low byte.
    const uint32_t mapPage = rowPointer >> 8;
    auto fail = [&](const std::string& why) { store.Fail(what + why, mapPage, table); };
    RowSlot slot = RowAt(store, mapPage, rowPointer & 0xFF, what, table);
    if (slot.size < 1)
        fail(" is an empty row");
    uint32_t pageCount = store.PageCount();
    InlineMap inlineMap;
    std::vector<uint32_t> slots;
    if (slot.data[0] == kMapInline) {
        if (!DecodeInlineMap(slot.data, slot.size, &inlineMap))
            fail(" is too short");
        start_ = inlineMap.start;
        bitmap_.assign(inlineMap.bitmap.begin(), inlineMap.bitmap.end());
        first_ = start_;
        uint64_t end = uint64_t(start_) + uint64_t(bitmap_.size()) * 8;
        // last_ is clipped to the file's end. E.g. start 100 with 4 bitmap bytes reaches 132, so a
        // 120-page file gives last_ 120.
        last_ = uint32_t(std::min<uint64_t>(end, pageCount));
        // A page claimed beyond the end means the file lost pages this map's
        // owner needs (its rows would silently go missing).
        for (uint64_t page = std::max<uint64_t>(start_, pageCount); inUse && page < end; ++page) {
            // The loop starts at the later of start_ and the file's end, so only bits past the end
            // are tested, and only for maps of pages in use.
            uint64_t bit = page - start_;
            if (MapBit(bitmap_.data(), bit))
                fail(" claims page " + std::to_string(page) + ", beyond the end of the file (" +
                     std::to_string(pageCount) + " pages): the file is truncated or damaged");
        }
    } else if (DecodeReferenceMap(slot.data, slot.size, &slots)) {
        inline_ = false;
        pagesPerBitmapPage_ = PagesPerBitmapPage(store.Fmt());
        for (uint32_t page : slots) {
            // A zero entry names no bitmap page; Has answers false for its whole range.
            if (page != 0 && page >= pageCount)
                fail(" names bitmap page " + std::to_string(page) + ", beyond the end of the file");
            bitmapPages_.push_back(page);
        }
        first_ = 0;
        uint64_t end = uint64_t(bitmapPages_.size()) * pagesPerBitmapPage_;
        last_ = uint32_t(std::min<uint64_t>(end, pageCount));
    } else {
        fail(" has unknown map type " + std::to_string(slot.data[0]));
    }
}

bool UsageMap::Has(uint32_t page) const
{
    if (inline_) {
        // No range check here: Contains, Next and Prev only pass pages in first_..last_, which
        // keeps the bit index inside bitmap_ and m inside bitmapPages_.
        return MapBit(bitmap_.data(), page - start_);
    }
    uint32_t m = page / pagesPerBitmapPage_;
    uint32_t holder = bitmapPages_[m];
    if (holder == 0)
        return false;
    const uint8_t* bits = store_.Page(holder, "a usage bitmap") + kMapBitmapPageHeader;
    return MapBit(bits, page % pagesPerBitmapPage_);
}

uint32_t UsageMap::Next(uint32_t after) const
{
    // Starts just past `after`, but never before first_.
    uint32_t p = after == kNone ? first_ : std::max(after + 1, first_);
    for (; p < last_; ++p)
        if (Has(p))
            return p;
    return kNone;
}

uint32_t UsageMap::Prev(uint32_t before) const
{
    // Starts at last_ or `before`, whichever is lower, and decrements before testing, so only
    // pages below it are returned.
    uint32_t p = before == kNone ? last_ : std::min(before, last_);
    while (p > first_) {
        --p;
        if (Has(p))
            return p;
    }
    return kNone;
}

}  // namespace jet
