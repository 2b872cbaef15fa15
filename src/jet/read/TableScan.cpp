/*
 * Iterates a table's rows by walking the pages its owned usage map names and, on each page, the
 * slots in order. EnterPage loads a page when it is a data page of the table, skips a page the
 * file's free map lists, and throws on any other page. TakeSlot skips slots that are not live,
 * follows overflow pointers and hands the final row to the RowDecoder. Next and Last drive these
 * two through the shared page_, pageData_, next_ and done_ state.
 */
#include "jet/read/TableScan.h"

#include <string>

#include "jet/format/Bytes.h"
#include "jet/format/RowOffsets.h"
#include "jet/read/DataPage.h"
#include "jet/read/Store.h"

namespace jet {
namespace {

// Up to this many overflow pointers are followed from one slot; a row still pointing onward after
// that is reported as a chain or loop.
constexpr int kMaxOverflowHops = 4;

std::string MapName(const TableDef& def)
{
    return "the page map of table '" + def.name + "'";
}

}  // namespace

TableScan::TableScan(std::shared_ptr<Store> store, std::shared_ptr<const TableDef> def)
    : store_(std::move(store)), def_(std::move(def)),
      map_(*store_, def_->ownedRef, MapName(*def_).c_str(), def_->name), decoder_(*store_, def_)
{}

bool TableScan::EnterPage(uint32_t page)
{
    page_ = page;
    // Cleared first, so a skipped page leaves no stale data for Next to read slots from.
    pageData_ = nullptr;
    const uint8_t* p = store_->Page(page, "the page map");
    if (p[0] != kPageData || Get32(p + kDataOwner) != def_->page) {
        // A page the file lists as free is one the table gave back and its
        // map still names: nothing of the table is on it.  A page in use by
        // something else means the map or the page is damaged, and rows of
        // the table may be lost with it.
        if (!freePages_)
            freePages_ =
                std::make_unique<UsageMap>(*store_, kFreePagesMap, "the map of free pages", "", false);
        // The free map is loaded on the first page that fails the test and kept. It is built with
        // inUse false, so pages it lists past the file's end are not an error.
        if (freePages_->Contains(page))
            return false;
        store_->Fail("table '" + def_->name + "': page " + std::to_string(page) +
                         " of its page map is not one of its data pages: the file is damaged",
                     page, def_->name);
    }
    pageData_ = p;
    rowCount_ = DataRowCount(*store_, p, page, def_->name);
    return true;
}

bool TableScan::TakeSlot(uint16_t slot)
{
    if (DecodeRowExtent(store_->Fmt(), pageData_, slot).flags & kRowNotLive)
        return false;
    RowSlot row = DataRow(*store_, pageData_, page_, slot, def_->name);
    // page and number track the row actually reached; messages about the starting slot use page_
    // and slot instead.
    uint32_t page = page_;
    uint32_t number = slot;
    for (int hop = 0; row.flags & kRowOverflow; ++hop) {
        if (hop == kMaxOverflowHops)
            store_->Fail("table '" + def_->name + "', page " + std::to_string(page_) + ", row " +
                             std::to_string(slot) + ": overflow pointers form a chain or loop",
                         page_, def_->name);
        if (row.size < kOverflowPointerSize)
            store_->Fail("table '" + def_->name + "', page " + std::to_string(page) + ", row " +
                             std::to_string(number) + ": overflow pointer is cut short",
                         page, def_->name);
        // An overflow pointer holds the row number in its first byte and the page in the next
        // three.
        number = row.data[0];
        page = Get24(row.data + 1);
        row = RowAt(*store_, page, number, ("an overflow row of table '" + def_->name + "'").c_str(),
                    def_->name);
    }
    slot_ = slot;
    // The decoder is given the location of the final row, not of the starting slot.
    decoder_.Split(row.data, row.size, page, number);
    return true;
}

bool TableScan::Next()
{
    while (!done_) {
        // When pageData_ is null (page skipped) or all its slots are used, the walk moves to the
        // map's next page after page_.
        if (pageData_ && next_ < rowCount_) {
            if (TakeSlot(uint16_t(next_++)))
                return true;
            continue;
        }
        uint32_t page = map_.Next(page_);
        if (page == UsageMap::kNone) {
            done_ = true;
            break;
        }
        // A free page returns false and leaves pageData_ null, so the next pass moves past it.
        EnterPage(page);
        next_ = 0;
    }
    return false;
}

bool TableScan::Last()
{
    for (uint32_t page = map_.Prev(UsageMap::kNone); page != UsageMap::kNone; page = map_.Prev(page)) {
        if (!EnterPage(page))
            continue;
        // Counts down from rowCount_ - 1; with zero slots the body never runs.
        for (uint32_t s = rowCount_; s-- > 0;)
            if (TakeSlot(uint16_t(s))) {
                // Marks the scan finished, so a later Next returns false.
                done_ = true;
                return true;
            }
    }
    done_ = true;
    return false;
}

}  // namespace jet
