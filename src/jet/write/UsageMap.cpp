// The rows and bitmap pages are those of jet/format/UsageMapRow.h; a
// reference map row here always has 17 slots.

#include "jet/write/UsageMap.h"

#include <algorithm>

#include "jet/format/Format.h"

namespace jet::write {
namespace {

// Builds the usage-map rows and bitmap pages: an inline row holds a start page and its bitmap, and
// a reference row points to up to 17 bitmap pages. Bitmap page `index` covers pages from index ×
// kPagesPerBitmapPage on, and each builder has a variant that marks every page from a threshold as
// free.
constexpr std::uint32_t kReferenceSlots = 17;

}  // namespace

InlineMapShape ShapeInlineMap(const std::vector<std::uint32_t>& pages)
{
    InlineMapShape shape;
    // Empty lists and lists whose last page is below 512 keep the default map: start 0, 64 bytes.
    if (pages.empty() || pages.back() < kDefaultMapBytes * 8)
        return shape;
    // The start is rounded down to a multiple of 8 and the bytes up to a multiple of 4. For pages
    // 1000..4000: start 1000, span 3001, (3001+31)/32×4 = 376 bytes.
    shape.start = pages.front() / 8 * 8;
    const std::uint32_t span = pages.back() - shape.start + 1;
    shape.bytes = std::max(kDefaultMapBytes, (span + 31) / 32 * 4);
    return shape;
}

Bytes InlineMapRow(const InlineMapShape& shape, const std::vector<std::uint32_t>& pages)
{
    InlineMap map{shape.start, Bytes(shape.bytes, '\0')};
    // Every page must be at least shape.start.
    for (std::uint32_t p : pages)
        SetMapBit(map.bitmap, 0, p - shape.start);
    return EncodeInlineMap(map);
}

Bytes FreePagesMapRow(std::uint32_t firstFree, std::uint32_t bitmapBytes)
{
    InlineMap map{0, Bytes(bitmapBytes, '\0')};
    for (std::uint32_t p = firstFree; p < bitmapBytes * 8; ++p)
        SetMapBit(map.bitmap, 0, p);
    return EncodeInlineMap(map);
}

Bytes ReferenceMapRow(const std::vector<std::uint32_t>& bitmapPages)
{
    std::vector<std::uint32_t> slots(kReferenceSlots, 0);
    // Unused slots stay 0 and bitmap pages past the 17th are dropped.
    for (std::uint32_t i = 0; i < kReferenceSlots && i < bitmapPages.size(); ++i)
        slots[i] = bitmapPages[i];
    return EncodeReferenceMap(slots);
}

std::uint32_t BitmapPagesFor(std::uint32_t lastPage)
{
    // For example, a lastPage equal to kPagesPerBitmapPage needs 2 pages.
    return lastPage / kPagesPerBitmapPage + 1;
}

Bytes BitmapPage(std::uint32_t index, const std::vector<std::uint32_t>& pages)
{
    Bytes page = EmptyBitmapPage(kPageSize);
    const std::uint32_t first = index * kPagesPerBitmapPage;
    for (std::uint32_t p : pages)
        if (p >= first && p < first + kPagesPerBitmapPage)
            SetMapBit(page, kMapBitmapPageHeader, p - first);
    return page;
}

Bytes FreeBitmapPage(std::uint32_t index, std::uint32_t freeFrom)
{
    Bytes page = EmptyBitmapPage(kPageSize);
    const std::uint32_t first = index * kPagesPerBitmapPage;
    for (std::uint32_t bit = 0; bit < kPagesPerBitmapPage; ++bit)
        if (first + bit >= freeFrom)
            SetMapBit(page, kMapBitmapPageHeader, bit);
    return page;
}

}  // namespace jet::write
