// The column types the table-definition stage writes are ones the destination
// reads back: a Harrow map's CREATE TABLE takes every Jet SQL type it is given,
// and a Tessel map reports each type as the kind it came from (or as the
// documented stand-in).

#include "db/jet/AdoWriteSql.h"
#include "db/sqlite/SqliteColumnKind.h"
#include "engine/TableDefinition.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnTypeMap, EveryHarrowTypeIsOneTheWriterTakes)
{
    int written = 0;
    for (int k = ftUnknown; k <= ftOraInterval; ++k) {
        const auto type = static_cast<TFieldType>(k);
        for (int size : {40, 255, 300}) {
            // CHAR(n) holds at most 255 characters; neither store reports the kind.
            if (type == ftFixedChar && size > 255)
                continue;
            const std::optional<std::string> text = ColumnTypeText(type, size, kHarrowFormat, 7);
            if (!text)
                continue;
            ++written;
            SCOPED_TRACE(*text);
            const AdoStatement s = ParseAdoWriteStatement("CREATE TABLE t ([c] " + *text + ")");
            ASSERT_EQ(s.createTable.table.columns.size(), 1u);
            EXPECT_EQ(s.createTable.table.columns[0].autoNumber, type == ftAutoInc);
        }
    }
    EXPECT_EQ(written, 21 * 3 - 1);
}

TEST(ColumnTypeMap, TesselTypesReadBackAsTheirKind)
{
    struct Case {
        TFieldType written;
        int size;
        TFieldType read;
        int readSize;
    } cases[] = {
        {ftString, 40, ftString, 40},   {ftWideString, 255, ftString, 255},
        {ftWideString, 300, ftMemo, 0}, {ftFixedChar, 12, ftString, 12},
        {ftMemo, 0, ftMemo, 0},         {ftWideMemo, 0, ftMemo, 0},
        {ftSmallint, 0, ftSmallint, 0}, {ftInteger, 0, ftInteger, 0},
        {ftWord, 0, ftInteger, 0},      {ftBoolean, 0, ftBoolean, 0},
        {ftFloat, 0, ftFloat, 0},       {ftDate, 0, ftDateTime, 0},
        {ftTime, 0, ftDateTime, 0},     {ftDateTime, 0, ftDateTime, 0},
        {ftBytes, 8, ftBlob, 0},        {ftBlob, 0, ftBlob, 0},
        {ftGraphic, 0, ftBlob, 0},      {ftCurrency, 0, ftString, 255},  // CURRENCY is no SQLite type name
        {ftAutoInc, 0, ftString, 7},  // IDENTITY(7,1): the seed reads as a size
    };
    for (const Case& c : cases) {
        const std::optional<std::string> text = ColumnTypeText(c.written, c.size, kTesselFormat, 7);
        ASSERT_TRUE(text) << c.written;
        SCOPED_TRACE(*text);
        const TDeclaredKind kind = ClassifyDeclaredType(*text);
        EXPECT_EQ(kind.type, c.read);
        EXPECT_EQ(kind.size, c.readSize);
    }
}

}  // namespace
