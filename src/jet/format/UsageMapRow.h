#pragma once
// A usage map: the set of pages a table (or index, or long-value column, or
// the file's free-page list) owns, stored as one row of a data page and
// named by a row pointer (byte 0 = row, bytes 1-3 = page).  Read and written:
//
//   Inline map row:     0 kMapInline    | 1 u32 start page | 5.. bitmap, bit b
//                       of byte i = page start + 8i + b
//   Reference map row:  0 kMapReference | 1.. u32 page numbers of bitmap
//                       pages (0 = none)
//   Bitmap page:        05 01 00 00 | bitmap; bitmap page k of a reference
//                       map covers pages k x PagesPerBitmapPage() onwards

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "jet/format/Format.h"

namespace jet {

struct InlineMap {
    std::uint32_t start = 0;
    std::string bitmap;
};

// The row of an inline map.
std::string EncodeInlineMap(const InlineMap& map);
// Decodes an inline map row of `size` bytes; false when it is not one or is
// cut short before its bitmap.
bool DecodeInlineMap(const std::uint8_t* row, std::size_t size, InlineMap* out);

// The row of a reference map naming `bitmapPages` (0 for an empty slot).
std::string EncodeReferenceMap(const std::vector<std::uint32_t>& bitmapPages);
// The bitmap-page slots of a reference map row of `size` bytes (a trailing
// part shorter than a slot is ignored); false when the row is not one.
bool DecodeReferenceMap(const std::uint8_t* row, std::size_t size, std::vector<std::uint32_t>* bitmapPages);

// An empty bitmap page of `pageSize` bytes (its header, then clear bits).
std::string EmptyBitmapPage(std::uint32_t pageSize);

// Pages one bitmap page of a reference map covers.
constexpr std::uint32_t PagesPerBitmapPage(const Format& f)
{
    return (f.pageSize - std::uint32_t(kMapBitmapPageHeader)) * 8;
}

// Bit `bit` of a bitmap.
inline bool MapBit(const std::uint8_t* bitmap, std::size_t bit)
{
    return (bitmap[bit / 8] >> (bit % 8)) & 1;
}
inline void SetMapBit(std::string& bitmap, std::size_t at, std::size_t bit)
{
    bitmap[at + bit / 8] =
        static_cast<char>(static_cast<std::uint8_t>(bitmap[at + bit / 8]) | (1u << (bit % 8)));
}

}  // namespace jet
