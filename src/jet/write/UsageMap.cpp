// Inline map row:    0 type 0x00 | 1 start page (u32) | 5 bitmap, bit b of byte i = page start+8i+b
// Reference map row: 0 type 0x01 | 1 17 x u32 bitmap page numbers
// Bitmap page:       05 01 00 00 | bitmap; page k of the map covers pages k*32736 ..

#include "jet/write/UsageMap.h"

#include <algorithm>

#include "jet/format/Format.h"

namespace jet::write {
namespace {

constexpr std::uint32_t kReferenceSlots = 17;

void SetBit(Bytes& b, std::size_t offset, std::uint32_t bit)
{
    b[offset + bit / 8] =
        static_cast<char>(static_cast<std::uint8_t>(b[offset + bit / 8]) | (1u << (bit % 8)));
}

}  // namespace

InlineMapShape ShapeInlineMap(const std::vector<std::uint32_t>& pages)
{
    InlineMapShape shape;
    if (pages.empty() || pages.back() < kDefaultMapBytes * 8)
        return shape;
    shape.start = pages.front() / 8 * 8;
    const std::uint32_t span = pages.back() - shape.start + 1;
    shape.bytes = std::max(kDefaultMapBytes, (span + 31) / 32 * 4);
    return shape;
}

Bytes InlineMapRow(const InlineMapShape& shape, const std::vector<std::uint32_t>& pages)
{
    Bytes row;
    PutU8(row, kMapInline);
    PutU32(row, shape.start);
    row.append(shape.bytes, '\0');
    for (std::uint32_t p : pages)
        SetBit(row, kMapInlineBitmap, p - shape.start);
    return row;
}

Bytes FreePagesMapRow(std::uint32_t firstFree, std::uint32_t bitmapBytes)
{
    Bytes row;
    PutU8(row, kMapInline);
    PutU32(row, 0);
    row.append(bitmapBytes, '\0');
    for (std::uint32_t p = firstFree; p < bitmapBytes * 8; ++p)
        SetBit(row, kMapInlineBitmap, p);
    return row;
}

Bytes ReferenceMapRow(const std::vector<std::uint32_t>& bitmapPages)
{
    Bytes row;
    PutU8(row, kMapReference);
    for (std::uint32_t i = 0; i < kReferenceSlots; ++i)
        PutU32(row, i < bitmapPages.size() ? bitmapPages[i] : 0);
    return row;
}

std::uint32_t BitmapPagesFor(std::uint32_t lastPage)
{
    return lastPage / kPagesPerBitmapPage + 1;
}

Bytes BitmapPage(std::uint32_t index, const std::vector<std::uint32_t>& pages)
{
    Bytes page(kPageSize, '\0');
    page[0] = static_cast<char>(kPageUsageBitmap);
    page[1] = 0x01;
    const std::uint32_t first = index * kPagesPerBitmapPage;
    for (std::uint32_t p : pages)
        if (p >= first && p < first + kPagesPerBitmapPage)
            SetBit(page, kMapBitmapPageHeader, p - first);
    return page;
}

Bytes FreeBitmapPage(std::uint32_t index, std::uint32_t freeFrom)
{
    Bytes page(kPageSize, '\0');
    page[0] = static_cast<char>(kPageUsageBitmap);
    page[1] = 0x01;
    const std::uint32_t first = index * kPagesPerBitmapPage;
    for (std::uint32_t bit = 0; bit < kPagesPerBitmapPage; ++bit)
        if (first + bit >= freeFrom)
            SetBit(page, kMapBitmapPageHeader, bit);
    return page;
}

}  // namespace jet::write
