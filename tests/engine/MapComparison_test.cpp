// The comparison a user verifies a run with: a faithful conversion or repair
// always matches its source, in any direction, and a change of a value, a
// row, a column or a table never does.

#include "engine/DBConvert.h"
#include "engine/MapComparison.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qmtest::TempDir;

// A map with the values a run normalises: nulls of every kind, Booleans in
// the forms SQLite keeps them, dates, fractions, bytes, a Deleted flag, and
// a table whose name holds a blank.
void MakeVariedMap(const std::string& file)
{
    qmtest::MakeSampleMap(file);
    qmtest::RunSqlite(file,
                      {
                          "CREATE TABLE Notes ([Id] INTEGER PRIMARY KEY, [Text] VARCHAR(40), [Body] TEXT,"
                          " [Weight] FLOAT, [Seen] TIMESTAMP, [Flag] BOOLEAN, [Data] BLOB,"
                          " [Deleted] BOOLEAN)",
                          "INSERT INTO Notes VALUES (1, 'a', 'long body', 0.1, '2024-02-29 13:45:10', 1,"
                          " x'00ff10', 1)",
                          "INSERT INTO Notes VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                          "INSERT INTO Notes VALUES (3, '12.5', '', -3.75e10, '1899-12-30 00:00:00', 0,"
                          " x'', 0)",
                          "CREATE TABLE [Old Rooms] ([Id] INTEGER)",
                          "INSERT INTO [Old Rooms] VALUES (1)",
                      });
}

const TableComparison* Find(const MapComparison& c, const std::string& name)
{
    for (const TableComparison& t : c.Tables)
        if (t.Name == name)
            return &t;
    return nullptr;
}

TEST(MapComparison, FaithfulRunsMatchInEveryDirection)
{
    TempDir dir;
    const std::string tessel = dir.File("town.dbm"), harrow = dir.File("town.mdb"),
                      back = dir.File("back.dbm");
    MakeVariedMap(tessel);
    ASSERT_TRUE(ConvertMap(tessel, harrow, kTesselFormat, kHarrowFormat, false));
    ASSERT_TRUE(ConvertMap(harrow, back, kHarrowFormat, kTesselFormat, false));

    struct Case {
        std::string first;
        MapFormat firstFormat;
        std::string second;
        MapFormat secondFormat;
    };
    const Case cases[] = {
        {tessel, kTesselFormat, harrow, kHarrowFormat},
        {harrow, kHarrowFormat, back, kTesselFormat},
        {tessel, kTesselFormat, back, kTesselFormat},
    };
    for (const Case& c : cases) {
        MapComparison comparison = CompareMaps(c.first, c.firstFormat, c.second, c.secondFormat, false);
        EXPECT_FALSE(comparison.Differs()) << FormatComparison(comparison, "first", "second");
        const TableComparison* notes = Find(comparison, "Notes");
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->First.Rows, 3);
        EXPECT_EQ(notes->Second.Rows, 3);
    }

    // The skipped table is named, and is no difference.
    MapComparison first = CompareMaps(tessel, kTesselFormat, harrow, kHarrowFormat, false);
    const TableComparison* old = Find(first, "Old Rooms");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->Skipped);
    EXPECT_TRUE(old->First.Present);
    EXPECT_FALSE(old->Second.Present);
    EXPECT_NE(FormatComparison(first, "source", "destination").find("skipped: the name holds a blank"),
              std::string::npos);
}

TEST(MapComparison, ARepairMatchesItsBackupOnlyWithTheDeletedFlagsCleared)
{
    for (MapFormat format : {kTesselFormat, kHarrowFormat}) {
        TempDir dir;
        std::string map = dir.File("town.dbm");
        MakeVariedMap(map);
        if (format == kHarrowFormat) {
            std::string harrow = dir.File("town.mdb");
            ASSERT_TRUE(ConvertMap(map, harrow, kTesselFormat, kHarrowFormat, false));
            map = harrow;
        }
        ASSERT_TRUE(RepairMap(map, format));
        EXPECT_EQ(LastRun.DestinationFile, map);
        std::string backup = LastRun.SourceFile;
        EXPECT_NE(backup, map);
        EXPECT_FALSE(CompareMaps(backup, format, map, format, true).Differs()) << FormatIndex(format);
        // ObjectTbl's row 2 and Notes' row 1 had Deleted set.
        MapComparison plain = CompareMaps(backup, format, map, format, false);
        EXPECT_TRUE(plain.Differs());
        EXPECT_TRUE(Find(plain, "ObjectTbl")->Differs());
        EXPECT_FALSE(Find(plain, "ZoneTbl")->Differs());
    }
}

TEST(MapComparison, EveryKindOfChangeIsFound)
{
    struct Case {
        const char* change;
        const char* table;
        const char* result;
    };
    const Case cases[] = {
        {"UPDATE ObjectTbl SET Name='Fountains' WHERE ObjNo=1", "ObjectTbl", "values differ"},
        {"UPDATE ZoneTbl SET Enabled=0 WHERE ZoneId=1", "ZoneTbl", "values differ"},
        {"DELETE FROM ObjectTbl WHERE ObjNo=3", "ObjectTbl", "rows differ"},
        {"ALTER TABLE ZoneTbl ADD COLUMN Colour INTEGER", "ZoneTbl", "columns differ"},
        {"DROP TABLE ObjectTbl", "ObjectTbl", "only in the first"},
        {"CREATE TABLE Extra (Id INTEGER)", "Extra", "only in the second"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        qmtest::MakeSampleMap(dir.File("a.dbm"));
        qmtest::MakeSampleMap(dir.File("b.dbm"));
        qmtest::RunSqlite(dir.File("b.dbm"), {c.change});
        MapComparison comparison =
            CompareMaps(dir.File("a.dbm"), kTesselFormat, dir.File("b.dbm"), kTesselFormat, false);
        EXPECT_TRUE(comparison.Differs()) << c.change;
        const TableComparison* table = Find(comparison, c.table);
        ASSERT_NE(table, nullptr) << c.change;
        EXPECT_TRUE(table->Differs()) << c.change;
        std::string text = FormatComparison(comparison, "first", "second");
        EXPECT_NE(text.find(c.result), std::string::npos) << text;
        EXPECT_NE(text.find("The maps differ."), std::string::npos);
    }
}

TEST(MapComparison, AnEmptyTesselMapIsAMapWithoutTables)
{
    TempDir dir;
    const std::string empty = dir.File("empty.dbm"), harrow = dir.File("empty.mdb");
    qmtest::RunSqlite(dir.File("source.dbm"), {"CREATE TABLE [Old Rooms] (Id INTEGER)"});
    ASSERT_TRUE(ConvertMap(dir.File("source.dbm"), harrow, kTesselFormat, kHarrowFormat, false));
    ASSERT_TRUE(ConvertMap(harrow, empty, kHarrowFormat, kTesselFormat, false));
    ASSERT_GT(std::filesystem::file_size(empty), 0u);  // an SQLite header, no tables
    EXPECT_FALSE(CompareMaps(harrow, kHarrowFormat, empty, kTesselFormat, false).Differs());
    MapComparison skipped = CompareMaps(dir.File("source.dbm"), kTesselFormat, empty, kTesselFormat, false);
    EXPECT_FALSE(skipped.Differs());
    ASSERT_EQ(skipped.Tables.size(), 1u);
    EXPECT_TRUE(skipped.Tables[0].Skipped);
}

TEST(MapComparison, RowOrderDoesNotMatterButARepeatedRowDoes)
{
    TempDir dir;
    const std::string a = dir.File("a.dbm"), b = dir.File("b.dbm"), c = dir.File("c.dbm");
    qmtest::RunSqlite(a, {"CREATE TABLE T (Id INTEGER, Name VARCHAR(9))", "INSERT INTO T VALUES (1,'x')",
                          "INSERT INTO T VALUES (2,'y')"});
    qmtest::RunSqlite(b, {"CREATE TABLE T (Id INTEGER, Name VARCHAR(9))", "INSERT INTO T VALUES (2,'y')",
                          "INSERT INTO T VALUES (1,'x')"});
    // Same row count as a, one row twice: a sum of row hashes tells them apart.
    qmtest::RunSqlite(c, {"CREATE TABLE T (Id INTEGER, Name VARCHAR(9))", "INSERT INTO T VALUES (1,'x')",
                          "INSERT INTO T VALUES (1,'x')"});
    EXPECT_FALSE(CompareMaps(a, kTesselFormat, b, kTesselFormat, false).Differs());
    MapComparison repeated = CompareMaps(a, kTesselFormat, c, kTesselFormat, false);
    EXPECT_TRUE(repeated.Differs());
    EXPECT_EQ(repeated.Tables[0].First.Rows, repeated.Tables[0].Second.Rows);
}

}  // namespace
