// A table definition read back from the bytes it was written as.

#include "jet/format/TableDef.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "jet/format/Error.h"

namespace {

using namespace jet;
using namespace jet::write;

// The column number doubles as the ordinal. fixedOffset, varIndex, precision and scale keep their
// ColumnDef defaults unless the caller sets them.
ColumnDef Column(const char* name, JetType type, std::uint16_t number, std::uint8_t flags,
                 std::uint16_t length)
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.number = number;
    c.ordinal = number;
    c.flags = flags;
    c.length = length;
    return c;
}

// The definition touches each part of the encoding. It has two fixed columns (the Long at offset
// 0, the Decimal at offset 4) and two variable ones (varIndex 0 and 1). It has a real index over
// two columns and a long-value map for column 3, the Memo.
TableDef Rooms()
{
    TableDef def;
    def.maxCols = 4;
    def.numVarCols = 2;
    def.rowCount = 1234;
    def.autoNumber = 99;
    def.ownedRef = RowPointer(7, 2);
    def.freeRef = RowPointer(7, 3);
    ColumnDef id = Column("Id", JetType::Long, 0, jet::kColFixed | jet::kColAutoLong, 4);
    ColumnDef price = Column("Preis", JetType::Decimal, 1, jet::kColFixed, 17);
    price.fixedOffset = 4;
    price.precision = 18;
    price.scale = 4;
    // The name holds two non-ASCII characters in UTF-8, so a name must survive conversion both
    // ways.
    ColumnDef name = Column("Name \xc3\xa9t\xc3\xa9", JetType::Text, 2, jet::kColAlways, 80);
    ColumnDef notes = Column("Notes", JetType::Memo, 3, jet::kColAlways, 0);
    name.varIndex = 0;
    notes.varIndex = 1;
    def.columns = {id, price, name, notes};
    RealIndexDef primary;
    primary.columns = {{0, true}};
    primary.umapRef = RowPointer(8, 0);
    primary.rootPage = 9;
    primary.distinctKeys = 1234;
    RealIndexDef byName;
    // The first key column is column 2 descending, then column 0 ascending.
    byName.columns = {{2, false}, {0, true}};
    byName.umapRef = RowPointer(8, 1);
    byName.rootPage = 10;
    def.real = {primary, byName};
    // The logical indexes are listed in another order than the real ones: ByName is logical 1 on
    // real 1, and PrimaryKey is logical 0 on real 0.
    def.logical = {{"ByName", 1, 1, jet::kLogicalNormal}, {"PrimaryKey", 0, 0, jet::kLogicalPrimary}};
    def.lvMaps = {{3, RowPointer(11, 0), RowPointer(11, 1)}};
    return def;
}

TEST(TableDefCodec, ADefinitionReadsBackAsItWasWritten)
{
    const TableDef def = Rooms();
    TableDef back;
    std::vector<std::uint32_t> rowCounts;
    std::map<std::uint16_t, SortOrder> sortOrders;
    // 2 is the page the definition is said to come from, which errors report. The row counts and
    // sort orders are filled as extra outputs.
    DecodeTableDef(SerializeTableDef(def), 2, &back, &rowCounts, &sortOrders);

    EXPECT_EQ(back.tableType, def.tableType);
    EXPECT_EQ(back.maxCols, def.maxCols);
    EXPECT_EQ(back.numVarCols, def.numVarCols);
    EXPECT_EQ(back.rowCount, def.rowCount);
    EXPECT_EQ(back.autoNumber, def.autoNumber);
    EXPECT_EQ(back.ownedRef, def.ownedRef);
    EXPECT_EQ(back.freeRef, def.freeRef);
    ASSERT_EQ(back.columns.size(), def.columns.size());
    for (std::size_t i = 0; i < def.columns.size(); ++i) {
        const ColumnDef& a = def.columns[i];
        const ColumnDef& b = back.columns[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.type, a.type);
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.varIndex, a.varIndex);
        EXPECT_EQ(b.fixedOffset, a.fixedOffset);
        EXPECT_EQ(b.length, a.length);
        EXPECT_EQ(b.ordinal, a.ordinal);
        EXPECT_EQ(b.flags, a.flags);
        if (a.type == JetType::Decimal) {  // the others keep their sort order there
            EXPECT_EQ(b.precision, a.precision);
            EXPECT_EQ(b.scale, a.scale);
        }
    }
    ASSERT_EQ(back.real.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        ASSERT_EQ(back.real[r].columns.size(), def.real[r].columns.size());
        for (std::size_t k = 0; k < def.real[r].columns.size(); ++k) {
            EXPECT_EQ(back.real[r].columns[k].column, def.real[r].columns[k].column);
            EXPECT_EQ(back.real[r].columns[k].ascending, def.real[r].columns[k].ascending);
        }
        EXPECT_EQ(back.real[r].umapRef, def.real[r].umapRef);
        EXPECT_EQ(back.real[r].rootPage, def.real[r].rootPage);
        EXPECT_EQ(back.real[r].distinctKeys, def.real[r].distinctKeys);
        EXPECT_EQ(back.real[r].flags, def.real[r].flags);
    }
    ASSERT_EQ(back.logical.size(), 2u);
    for (std::size_t l = 0; l < 2; ++l) {
        EXPECT_EQ(back.logical[l].name, def.logical[l].name);
        EXPECT_EQ(back.logical[l].number, def.logical[l].number);
        EXPECT_EQ(back.logical[l].realNumber, def.logical[l].realNumber);
        EXPECT_EQ(back.logical[l].type, def.logical[l].type);
    }
    ASSERT_EQ(back.lvMaps.size(), 1u);
    EXPECT_EQ(back.lvMaps[0].column, 3);
    EXPECT_EQ(back.lvMaps[0].ownedRef, def.lvMaps[0].ownedRef);
    EXPECT_EQ(back.lvMaps[0].freeRef, def.lvMaps[0].freeRef);
    // The writer's text columns sort by General (legacy).
    ASSERT_EQ(sortOrders.size(), 2u);
    // The sort orders are keyed by column number: 2 is the Text column and 3 the Memo. The Long
    // and the Decimal get no entry, which is why there are two.
    EXPECT_EQ(sortOrders.at(2), kGeneralLegacy);
    EXPECT_EQ(sortOrders.at(3), kGeneralLegacy);
}

// A definition whose stored length or counts do not fit its bytes is refused
// with an error naming its page, however it was cut.
TEST(TableDefCodec, ADefinitionThatDoesNotFitItsBytesIsRefused)
{
    // There are three breaks: a stored length one past the bytes, a column count of 200 whose
    // descriptors cannot fit, and a length 4 bytes short of the bytes written.
    const Bytes whole = SerializeTableDef(Rooms());
    Bytes longer = whole;
    SetU32(longer, jet::kJet4.tdefLength, static_cast<std::uint32_t>(whole.size() + 1));
    Bytes tooManyColumns = whole;
    SetU16(tooManyColumns, jet::kJet4.tdefNumCols, 200);
    Bytes shortEnd = whole;
    SetU32(shortEnd, jet::kJet4.tdefLength, static_cast<std::uint32_t>(whole.size() - 4));
    for (const Bytes* damaged : {&longer, &tooManyColumns, &shortEnd}) {
        TableDef back;
        std::vector<std::uint32_t> rowCounts;
        std::map<std::uint16_t, SortOrder> sortOrders;
        // This overload, without a TableDefDecoding, refuses a length that is either too long or
        // too short.
        EXPECT_THROW(DecodeTableDef(*damaged, 2, &back, &rowCounts, &sortOrders), jet::Error);
    }
}

// A definition from a file written elsewhere (Access's own, a Jet 3 file) need
// not end where its length says; it is read as far as its parts go, with the
// file's name decoder, and refused, naming table and page, only where a part
// runs past its bytes.
TEST(TableDefCodec, ADefinitionFromElsewhereIsCheckedPartByPart)
{
    const Bytes whole = SerializeTableDef(Rooms());
    TableDefDecoding how;
    // exactLength false lets the stored length differ from the bytes. decodeName replaces the name
    // decoder; it counts its calls and reports each name's byte count.
    how.exactLength = false;
    how.table = "Rooms";
    int names = 0;
    how.decodeName = [&names](const std::uint8_t*, std::size_t n) {
        ++names;
        return "name of " + std::to_string(n) + " bytes";
    };

    Bytes longer = whole;
    // A length 100 bytes past the end no longer throws, because decoding follows the parts.
    SetU32(longer, jet::kJet4.tdefLength, static_cast<std::uint32_t>(whole.size() + 100));
    TableDef back;
    DecodeTableDef(longer, 2, how, &back);
    ASSERT_EQ(back.columns.size(), 4u);
    EXPECT_EQ(back.columns[0].name, "name of 4 bytes");  // "Id" in UTF-16LE
    EXPECT_EQ(back.columns[1].precision, 18);
    EXPECT_EQ(back.real.size(), 2u);
    EXPECT_EQ(back.logical[1].name, "name of 20 bytes");  // "PrimaryKey"
    // There are six names: the four columns and the two logical indexes.
    EXPECT_EQ(names, 6);
    ASSERT_EQ(back.lvMaps.size(), 1u);  // read up to FF FF, not to the stored length
    EXPECT_EQ(back.lvMaps[0].column, 3);
    EXPECT_EQ(back.lvMaps[0].ownedRef, RowPointer(11, 0));
    EXPECT_EQ(back.lvMaps[0].freeRef, RowPointer(11, 1));

    // The column names start after the header, two real-index counters and four column
    // descriptors. The cut at namesAt + 3 stops three bytes into them.
    const std::size_t namesAt =
        jet::kJet4.tdefHeaderSize + 2 * jet::kJet4.realIdxCounterSize + 4 * jet::kJet4.colSize;
    Bytes tooManyColumns = whole;
    SetU16(tooManyColumns, jet::kJet4.tdefNumCols, 200);
    const struct {
        Bytes bytes;
        const char* says;
    } damaged[] = {
        {tooManyColumns, "200 column descriptors do not fit"},
        {whole.substr(0, namesAt + 3), "cut short reading column names"},
        {whole.substr(0, jet::kJet4.tdefHeaderSize - 1), "cut short reading the header"},
        {whole.substr(0, whole.size() - 5), "cut short reading long-value maps"},  // inside the pair
    };
    // Each cut must throw a jet::Error whose text carries the table prefix and names the part,
    // with table "Rooms" and page 2.
    for (const auto& d : damaged) {
        try {
            DecodeTableDef(d.bytes, 2, how, &back);
            // This is reached only when the decode did not throw.
            ADD_FAILURE() << d.says;
        } catch (const jet::Error& e) {
            EXPECT_NE(std::string(e.what()).find("table 'Rooms': "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(d.says), std::string::npos) << e.what();
            EXPECT_EQ(e.Table(), "Rooms");
            EXPECT_EQ(e.Page(), 2u);
        }
    }
}

}  // namespace
