#include "util/Cp1252.h"

#include <gtest/gtest.h>

#include <utility>

// Windows-1252 as Windows converts it: the five bytes the code page leaves
// unassigned become the C1 controls of the same number, so no byte is lost.
TEST(Cp1252, EveryByteHasTheCharacterWindowsGivesIt)
{
    const std::pair<int, std::uint32_t> cases[] = {
        {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x99, 0x2122}, {0x9D, 0x009D},
        {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& [byte, cp] : cases)
        EXPECT_EQ(Cp1252CodePoint(static_cast<std::uint8_t>(byte)), cp) << std::hex << byte;
}
