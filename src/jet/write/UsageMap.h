#pragma once
// Usage maps: bitmaps of page numbers stored as one row of a data page.

#include <cstdint>
#include <vector>

#include "jet/format/ByteString.h"
#include "jet/format/Format.h"
#include "jet/format/UsageMapRow.h"

namespace jet::write {

// Bitmap bytes of the engine's fresh maps (512 pages from page 0).
constexpr std::uint32_t kDefaultMapBytes = 64;
// Length of a reference-map row: type byte + 17 bitmap-page pointers.
constexpr std::uint32_t kReferenceMapRowSize = 69;
// Pages one reference bitmap page covers.
constexpr std::uint32_t kPagesPerBitmapPage = PagesPerBitmapPage(kFormat);

// Bitmap bytes an inline map needs to list `pages` (sorted ascending) and its start page.
struct InlineMapShape {
    std::uint32_t start = 0;
    std::uint32_t bytes = kDefaultMapBytes;
};
InlineMapShape ShapeInlineMap(const std::vector<std::uint32_t>& pages);

// Inline map row (type 0): 00, start page u32, bitmap with a bit per listed page.
Bytes InlineMapRow(const InlineMapShape& shape, const std::vector<std::uint32_t>& pages);

// Inline map row whose bits are set for every page from `firstFree` on (the global map).
Bytes FreePagesMapRow(std::uint32_t firstFree, std::uint32_t bitmapBytes);

// Reference map row (type 1): 01, then 17 page numbers of bitmap pages (0 = none).
Bytes ReferenceMapRow(const std::vector<std::uint32_t>& bitmapPages);

// Number of bitmap pages a reference map needs to reach `lastPage`.
std::uint32_t BitmapPagesFor(std::uint32_t lastPage);

// Bitmap page `index` of a reference map (05 01 00 00 + bitmap).  With
// `freeFrom` set, bits mean "free" and are set for every page >= freeFrom;
// otherwise bits are set for the listed pages.
Bytes BitmapPage(std::uint32_t index, const std::vector<std::uint32_t>& pages);
Bytes FreeBitmapPage(std::uint32_t index, std::uint32_t freeFrom);

}  // namespace jet::write
