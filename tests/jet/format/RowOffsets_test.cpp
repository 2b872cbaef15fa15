// The row-offset table read back from a page the writer packed.

#include "jet/format/RowOffsets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RowOffsets, RowsPackedDownwardReadBackWithTheirExtentsAndFlags)
{
    const jet::Format& f = jet::kJet4;
    std::string page(f.pageSize, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(page.data());
    // Rows are packed from the end of the page downward: row 0 at 4000, row 1 below it at 3990,
    // and row 2 at 3900. Rows 1 and 2 carry a flag along with their offset.
    jet::EncodeRowCount(f, bytes, 3);
    jet::EncodeRowOffset(f, bytes, 0, 4000);
    jet::EncodeRowOffset(f, bytes, 1, 3990, jet::kRowDeleted);
    jet::EncodeRowOffset(f, bytes, 2, 3900, jet::kRowOverflow);

    ASSERT_EQ(jet::DecodeRowCount(f, page), 3);
    // A row ends where the row before it starts, and row 0 ends at the page size. For example, row
    // 2 spans 3900 to 3990, which is 90 bytes. The flags must come back apart from the offset.
    const struct {
        std::uint16_t row;
        std::size_t start, end;
        std::uint16_t flags;
    } cases[] = {
        {0, 4000, f.pageSize, 0}, {1, 3990, 4000, jet::kRowDeleted}, {2, 3900, 3990, jet::kRowOverflow}};
    for (const auto& c : cases) {
        // The string and raw-byte overloads must give the same extent.
        for (const jet::RowExtent e :
             {jet::DecodeRowExtent(f, page, c.row), jet::DecodeRowExtent(f, bytes, c.row)}) {
            EXPECT_EQ(e.start, c.start) << "row " << c.row;
            EXPECT_EQ(e.end, c.end) << "row " << c.row;
            EXPECT_EQ(e.flags, c.flags) << "row " << c.row;
        }
    }
    // Each entry takes two bytes, so three rows end 6 bytes past dataRowTable. The table fits only
    // while all its entries stay inside the page, and one entry more fails.
    EXPECT_EQ(jet::RowTableEnd(f, 3), f.dataRowTable + 6);
    EXPECT_TRUE(jet::RowTableFits(f, (f.pageSize - f.dataRowTable) / 2));
    EXPECT_FALSE(jet::RowTableFits(f, (f.pageSize - f.dataRowTable) / 2 + 1));
}

// A page cut short reads as zeros past its end, never outside the string.
TEST(RowOffsets, ACutPageReadsZerosPastItsEnd)
{
    const jet::Format& f = jet::kJet4;
    std::string page(f.pageSize, '\0');
    jet::EncodeRowCount(f, reinterpret_cast<std::uint8_t*>(page.data()), 2);
    jet::EncodeRowOffset(f, reinterpret_cast<std::uint8_t*>(page.data()), 0, 4000);
    jet::EncodeRowOffset(f, reinterpret_cast<std::uint8_t*>(page.data()), 1, 3000);
    // The cut keeps only row 0's entry. Row 1 then reads start 0, and its end is still row 0's
    // start, 4000.
    const std::string cut = page.substr(0, f.dataRowTable + 2);  // only the entry of row 0
    const jet::RowExtent e = jet::DecodeRowExtent(f, cut, 1);
    EXPECT_EQ(e.start, 0u);
    EXPECT_EQ(e.end, 4000u);
    // This keeps only the first byte of the count field, and the count then reads as 0.
    EXPECT_EQ(jet::DecodeRowCount(f, page.substr(0, f.dataRowCount + 1)), 0);
}

}  // namespace
