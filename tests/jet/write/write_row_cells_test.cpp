// A row and its cells are made in buffers kept from the row before: what a
// row, a cell or a decoded value held before must never show in the next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/format/TextEncode.h"
#include "jet/format/ValueCodec.h"
#include "jet/write/DataPage.h"
#include "jet/write/RowEncoder.h"

namespace {

using namespace jet;
using namespace jet::write;
using jet::ColumnDef;
using jet::TableDef;

// Id Long (fixed), Flag Boolean, Score Double (fixed, after a gap), Name Text
// (var 0), Note Text (var 1): the fixed area has a gap between Id and Score.
TableDef Rooms()
{
    TableDef def;
    def.maxCols = 5;
    def.numVarCols = 2;
    auto column = [](const char* name, JetType type, std::uint16_t number, std::uint16_t length, bool fixed,
                     std::uint16_t fixedOffset, std::uint16_t varIndex) {
        ColumnDef c;
        c.name = name;
        c.type = type;
        c.number = number;
        c.length = length;
        c.fixedOffset = fixedOffset;
        c.varIndex = varIndex;
        if (fixed)
            c.flags |= jet::kColFixed;
        return c;
    };
    def.columns = {column("Id", JetType::Long, 0, 4, true, 0, 0),
                   column("Flag", JetType::Boolean, 1, 0, true, 0, 0),
                   column("Score", JetType::Double, 2, 8, true, 8, 0),
                   column("Name", JetType::Text, 3, 100, false, 0, 0),
                   column("Note", JetType::Text, 4, 100, false, 0, 1)};
    return def;
}

std::vector<Cell> Cells(const TableDef& def, std::int64_t id, bool flag, const char16_t* name,
                        const char16_t* note)
{
    std::vector<Cell> cells(def.maxCols);
    StoredValue v;
    v.null = false;
    v.i = id;
    cells[0] = {true, FixedBytes(def.columns[0], v)};
    cells[1] = {flag, {}};
    if (name != nullptr)
        EncodeTextValue(name, true, cells[3].data), cells[3].present = true;
    if (note != nullptr)
        EncodeTextValue(note, true, cells[4].data), cells[4].present = true;
    return cells;
}

TEST(RowCells, ARowWrittenInPlaceIsTheRowBuiltAlone)
{
    const TableDef def = Rooms();
    const std::vector<std::vector<Cell>> rows = {
        Cells(def, 1, true, u"Hall of the Mountain King", u"A long note to leave bytes behind"),
        Cells(def, 2, false, nullptr, nullptr),  // no var data: the place held the row before
        Cells(def, 3, true, u"ab", nullptr),
        Cells(def, 4, false, nullptr, u"caf\u00E9"),
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "row " << k);
        const Bytes alone = EncodeRow(def, rows[k]);
        ASSERT_EQ(alone.size(), EncodedRowSize(def, rows[k]));
        Bytes place(alone.size(), '\xAA');  // what lay there before
        EncodeRow(def, rows[k], place.size(), place.data());
        EXPECT_EQ(place, alone);
    }
}

TEST(RowCells, APageFilledInPlaceHoldsEachRowWhereItsOffsetSays)
{
    // Rows added as they are, and rows written into the room made for them.
    DataPage added(7), made(7);
    const std::string rows[] = {"first row", std::string(300, 'x'), "", "last"};
    for (const std::string& row : rows) {
        ASSERT_TRUE(added.Fits(row.size()));
        std::uint8_t slot = 0, slotMade = 0;
        slot = added.Add(row);
        char* at = made.AddRoom(row.size(), &slotMade);
        std::copy(row.begin(), row.end(), at);
        EXPECT_EQ(slotMade, slot);
    }
    const Bytes page = added.Build();
    EXPECT_EQ(made.Build(), page);
    ASSERT_EQ(page.size(), kPageSize);
    EXPECT_EQ(GetU16(page, 2), added.FreeSpace());
    std::size_t end = kPageSize;
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const std::size_t start = GetU16(page, 14 + 2 * k);
        EXPECT_EQ(start, end - rows[k].size());
        EXPECT_EQ(page.substr(start, rows[k].size()), rows[k]);
        end = start;
    }
}

TEST(RowCells, AValueDecodedIntoTheOneBeforeHoldsOnlyItsOwn)
{
    const TableDef def = Rooms();
    // Each row is decoded into the values the row before was decoded into.
    const std::vector<std::vector<Cell>> rows = {
        Cells(def, 70000, true, u"Hall of the Mountain King", u"\u20AC note"),
        Cells(def, -5, false, nullptr, nullptr),
        Cells(def, 0, true, u"ab", u"caf\u00E9"),
    };
    std::vector<StoredValue> kept(def.maxCols);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Bytes row = EncodeRow(def, rows[k]);
        for (const ColumnDef& c : def.columns) {
            SCOPED_TRACE(testing::Message() << "row " << k << ", column " << c.name);
            StoredValue fresh;
            DecodeColumn(c, row, &fresh);
            DecodeColumn(c, row, &kept[c.number]);
            EXPECT_EQ(kept[c.number].null, fresh.null);
            EXPECT_EQ(kept[c.number].b, fresh.b);
            EXPECT_EQ(kept[c.number].i, fresh.i);
            EXPECT_EQ(kept[c.number].text, fresh.text);
            EXPECT_EQ(kept[c.number].bytes, fresh.bytes);
        }
        StoredValue id, name;
        DecodeColumn(def.columns[0], row, &id);
        DecodeColumn(def.columns[3], row, &name);
        EXPECT_EQ(id.i, k == 0 ? 70000 : k == 1 ? -5 : 0);
        EXPECT_EQ(name.null, rows[k][3].present == false);
    }
}

}  // namespace
