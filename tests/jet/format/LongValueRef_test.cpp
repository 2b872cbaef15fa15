// Long-value descriptors read back as they were written.

#include "jet/format/LongValueRef.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each kind is written and decoded in turn, and all five fields must come back. The chain case
// sets every bit of the length mask, page and row, and gives a nonzero stamp, so a field that
// spilled into its neighbour would change a value.
TEST(LongValueRef, EveryKindReadsBackAsWritten)
{
    const jet::LongValueRef cases[] = {
        {5, jet::kLvInline, 0, 0, 0},
        {3000, jet::kLvSingle, 0x123456, 7, 0},
        {jet::kLvLengthMask, jet::kLvChain, 0xFFFFFF, 255, 0xCAFEF00D},
    };
    for (const jet::LongValueRef& ref : cases) {
        std::string cell;
        jet::EncodeLongValueRef(ref, cell);
        // The encoded cell has the same size for every kind.
        ASSERT_EQ(cell.size(), jet::kLvDescriptorSize);
        const jet::LongValueRef back = jet::DecodeLongValueRef(cell);
        EXPECT_EQ(back.length, ref.length);
        EXPECT_EQ(back.kind, ref.kind);
        EXPECT_EQ(back.page, ref.page);
        EXPECT_EQ(back.row, ref.row);
        EXPECT_EQ(back.stamp, ref.stamp);
    }
}

// An inline value's descriptor names no page, whatever the caller left there.
TEST(LongValueRef, AnInlineDescriptorNamesNoPage)
{
    std::string cell;
    // Page 99 and row 3 are passed with the inline kind. Decoding gives 0 for both, so the encoder
    // drops them, and the kind bits still read kLvInline.
    jet::EncodeLongValueRef({12, jet::kLvInline, 99, 3, 0}, cell);
    const jet::LongValueRef back = jet::DecodeLongValueRef(cell);
    EXPECT_EQ(back.page, 0u);
    EXPECT_EQ(back.row, 0u);
    EXPECT_EQ(static_cast<std::uint8_t>(cell[jet::kLvKindOffset]) & jet::kLvKindMask, jet::kLvInline);
}

}  // namespace
