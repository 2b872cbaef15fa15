/*
 * Converts usage-map rows to and from bytes and builds blank bitmap pages. An inline map row is a
 * type byte, a little-endian u32 start page and then the bitmap bytes. A reference map row is a
 * type byte followed by one u32 page number per bitmap page. Decoding checks only the type byte
 * and the row's length.
 */
#include "jet/format/UsageMapRow.h"

#include "jet/format/Bytes.h"

namespace jet {
namespace {

void AppendU32(std::string& out, std::uint32_t v)
{
    for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

}  // namespace

std::string EncodeInlineMap(const InlineMap& map)
{
    std::string row;
    row.reserve(kMapInlineBitmap + map.bitmap.size());
    row.push_back(static_cast<char>(kMapInline));
    AppendU32(row, map.start);
    row += map.bitmap;
    return row;
}

bool DecodeInlineMap(const std::uint8_t* row, std::size_t size, InlineMap* out)
{
    if (size < kMapInlineBitmap || row[0] != kMapInline)
        return false;
    out->start = Get32(row + kMapInlineStart);
    // Everything after the start page is bitmap, so a row of exactly kMapInlineBitmap bytes gives
    // an empty bitmap.
    out->bitmap.assign(reinterpret_cast<const char*>(row + kMapInlineBitmap), size - kMapInlineBitmap);
    return true;
}

std::string EncodeReferenceMap(const std::vector<std::uint32_t>& bitmapPages)
{
    std::string row;
    row.push_back(static_cast<char>(kMapReference));
    for (std::uint32_t page : bitmapPages)
        AppendU32(row, page);
    return row;
}

bool DecodeReferenceMap(const std::uint8_t* row, std::size_t size, std::vector<std::uint32_t>* bitmapPages)
{
    // Cleared first, so a row that is not a reference map leaves no slots behind.
    bitmapPages->clear();
    if (size < 1 || row[0] != kMapReference)
        return false;
    for (std::size_t at = kMapReferencePages; at + 4 <= size; at += 4)
        bitmapPages->push_back(Get32(row + at));
    return true;
}

std::string EmptyBitmapPage(std::uint32_t pageSize)
{
    std::string page(pageSize, '\0');
    page[0] = static_cast<char>(kPageUsageBitmap);
    page[1] = 0x01;
    return page;
}

}  // namespace jet
