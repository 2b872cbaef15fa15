// Usage-map rows read back as they were written, and refused when they are not maps.

#include "jet/format/UsageMapRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UsageMapRow, InlineAndReferenceRowsReadBackAsWritten)
{
    // Start page 4096 with an 8-byte bitmap, so the map covers 64 bits.
    jet::InlineMap map{4096, std::string(8, '\0')};
    // Bits 0, 9 and 63 test the first bit, a bit in the second byte and the very last bit.
    for (std::size_t bit : {0u, 9u, 63u})
        jet::SetMapBit(map.bitmap, 0, bit);
    const std::string row = jet::EncodeInlineMap(map);
    // The encoded row is the fixed header up to the bitmap, followed by the 8 bitmap bytes
    // unchanged in length.
    ASSERT_EQ(row.size(), jet::kMapInlineBitmap + 8);
    jet::InlineMap back;
    ASSERT_TRUE(jet::DecodeInlineMap(reinterpret_cast<const std::uint8_t*>(row.data()), row.size(), &back));
    EXPECT_EQ(back.start, 4096u);
    const auto* bits = reinterpret_cast<const std::uint8_t*>(back.bitmap.data());
    // Checking all 64 bits shows that the set bits survive and that no others appear.
    for (std::size_t bit = 0; bit < 64; ++bit)
        EXPECT_EQ(jet::MapBit(bits, bit), bit == 0 || bit == 9 || bit == 63) << bit;

    // A zero slot and a value filling all four bytes test both ends of the u32 range.
    const std::vector<std::uint32_t> slots = {12, 0, 0x12345678};
    const std::string reference = jet::EncodeReferenceMap(slots);
    std::vector<std::uint32_t> slotsBack;
    ASSERT_TRUE(jet::DecodeReferenceMap(reinterpret_cast<const std::uint8_t*>(reference.data()),
                                        reference.size(), &slotsBack));
    EXPECT_EQ(slotsBack, slots);
    // Each kind refuses the other's row.
    EXPECT_FALSE(jet::DecodeInlineMap(reinterpret_cast<const std::uint8_t*>(reference.data()),
                                      reference.size(), &back));
    EXPECT_FALSE(
        jet::DecodeReferenceMap(reinterpret_cast<const std::uint8_t*>(row.data()), row.size(), &slotsBack));
}

TEST(UsageMapRow, AnInlineRowCutBeforeItsBitmapIsRefused)
{
    // With an empty bitmap the row is only its header.
    const std::string row = jet::EncodeInlineMap({7, ""});
    jet::InlineMap back;
    EXPECT_TRUE(jet::DecodeInlineMap(reinterpret_cast<const std::uint8_t*>(row.data()), row.size(), &back));
    // One byte short of that header is refused.
    EXPECT_FALSE(
        jet::DecodeInlineMap(reinterpret_cast<const std::uint8_t*>(row.data()), row.size() - 1, &back));
}

}  // namespace
