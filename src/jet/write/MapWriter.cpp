// Page 1: a data page with owner 1 and two rows: row 0 the global map (bits set
// for free pages, i.e. every page from the end of the file on), row 1 an
// all-zero 69-byte map.

#include "jet/write/MapWriter.h"

#include <algorithm>

#include "jet/write/DataPage.h"
#include "jet/format/Format.h"
#include "jet/write/UsageMap.h"

namespace jet::write {
namespace {

// The second row of page 1 is this many zero bytes; WriteGlobalUsageMap also takes it out of the
// room left for the global map.
constexpr std::size_t kEmptyMapRow = 69;
// Room for map rows on one page: page size less the header.
constexpr std::size_t kHolderRoom = kPageSize - kFormat.dataRowTable;

// One usage map waiting to be placed: the pages it covers, where its row pointer must be stored,
// its encoded row, and whether it has become a reference map.
struct MapSlot {
    std::vector<std::uint32_t> pages;
    std::uint32_t* ref;
    Bytes row;
    bool reference = false;
};

// Takes the last entry of `pages` as the highest page. It allocates a bitmap page only for ranges
// that hold at least one listed page; ranges with no page keep number 0 in the reference row.
void MakeReference(PageFile& file, MapSlot& slot)
{
    const std::uint32_t count = BitmapPagesFor(slot.pages.empty() ? 0 : slot.pages.back());
    std::vector<std::uint32_t> bitmapPages(count, 0);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t first = k * kPagesPerBitmapPage;
        const bool used = std::any_of(slot.pages.begin(), slot.pages.end(), [&](std::uint32_t p) {
            return p >= first && p < first + kPagesPerBitmapPage;
        });
        if (!used)
            continue;
        file.Allocate(&bitmapPages[k]);
        file.Write(bitmapPages[k], BitmapPage(k, slot.pages));
    }
    slot.row = ReferenceMapRow(bitmapPages);
    slot.reference = true;
}

}  // namespace

void WriteMapHolder(PageFile& file, std::uint32_t holderPage, const std::vector<Table*>& tables)
{
    std::vector<MapSlot> slots;
    for (Table* t : tables) {
        TableDef& def = t->def();
        // Slots are pushed in the row order that the header documents, because rows are later
        // added to the holder page in slot order.
        slots.push_back({t->dataPages(), &def.ownedRef, {}});
        slots.push_back({t->DataPagesWithRoom(), &def.freeRef, {}});
        def.lvMaps.clear();
        def.lvMaps.reserve(t->longValues().size());
        // `lvMaps` is filled completely before the loop below takes pointers into it, so the
        // vector does not grow again and those pointers stay valid.
        for (LongValueColumn& lv : t->longValues())
            def.lvMaps.push_back({lv.column(), 0, 0});
        for (std::size_t k = 0; k < t->longValues().size(); ++k) {
            slots.push_back({t->longValues()[k].pages(), &def.lvMaps[k].ownedRef, {}});
            slots.push_back({t->longValues()[k].PagesWithRoom(), &def.lvMaps[k].freeRef, {}});
        }
        for (IndexState& idx : t->indexes())
            slots.push_back({idx.pages, &idx.def.umapRef, {}});
    }
    std::size_t total = 0;
    for (MapSlot& s : slots) {
        // Each row costs its own size plus 2 bytes on the page.
        s.row = InlineMapRow(ShapeInlineMap(s.pages), s.pages);
        total += s.row.size() + 2;
    }
    // Turns the largest map that is still inline into a reference map, again and again, until all
    // rows fit. It fails once the largest is no longer than a reference row, because converting it
    // could not shrink the total.
    while (total > kHolderRoom) {
        MapSlot* largest = nullptr;
        for (MapSlot& s : slots)
            if (!s.reference && (largest == nullptr || s.row.size() > largest->row.size()))
                largest = &s;
        if (largest == nullptr || largest->row.size() <= kReferenceMapRowSize)
            throw Error(ErrorKind::Misuse, "too many usage maps for one page");
        total -= largest->row.size();
        MakeReference(file, *largest);
        total += largest->row.size();
    }
    DataPage holder(0);
    // Row numbers follow slot order, and each target field receives the pointer to its row on the
    // holder page.
    for (MapSlot& s : slots)
        *s.ref = RowPointer(holderPage, holder.Add(s.row));
    file.Write(holderPage, holder.Build());
}

void WriteGlobalUsageMap(PageFile& file)
{
    DataPage page(kGlobalMapOwner);
    // Holder room less two 2-byte row-table entries, the empty second row, and 5 bytes more.
    const std::size_t inlineRoom = kHolderRoom - 2 * 2 - kEmptyMapRow - 5;
    const std::uint32_t pages = file.PageCount();
    std::uint32_t bytes = kDefaultMapBytes;
    // Grows in steps of 4 bytes until there is one bit for every page. For example, 1000 pages
    // need at least 125 bytes.
    while (bytes * 8 < pages)
        bytes += 4;
    if (bytes <= inlineRoom) {
        page.Add(FreePagesMapRow(pages, bytes));
    } else {
        // Bitmap pages go at the end; they are counted in the pages in use.
        std::uint32_t count = BitmapPagesFor(pages);
        // The bitmap pages lengthen the file themselves, so `count` is raised until it also covers
        // its own pages.
        while (BitmapPagesFor(pages + count) > count)
            ++count;
        std::vector<std::uint32_t> bitmapPages(count);
        for (std::uint32_t& p : bitmapPages)
            file.Allocate(&p);
        // The page count is read after allocation, so the bitmap pages are marked as in use and
        // not as free.
        const std::uint32_t total = file.PageCount();
        for (std::uint32_t k = 0; k < count; ++k)
            file.Write(bitmapPages[k], FreeBitmapPage(k, total));
        page.Add(ReferenceMapRow(bitmapPages));
    }
    page.Add(Bytes(kEmptyMapRow, '\0'));
    file.Write(kGlobalMapPage, page.Build());
}

}  // namespace jet::write
