// The comparison a user verifies a run with: a faithful conversion or repair
// always matches its source, in any direction, and a change of a value, a
// row, a column or a table never does.

#include "engine/DBConvert.h"
#include "engine/MapComparison.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include "RunRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qmtest::TempDir;

// A map with the values a run normalises: nulls of every kind, Booleans in
// the forms SQLite keeps them, dates, fractions, bytes, a Deleted flag, and
// a table whose name holds a blank.
void MakeVariedMap(const std::string& file)
{
    // Notes and Old Rooms are added to the sample map's tables. In Notes, row 2 is null in every
    // column but Id. Row 3 holds empty text, an empty blob, a 0 flag and the date 1899-12-30. The
    // null and empty forms of each column therefore both reach the comparison.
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

// Returns the first table whose Name equals name exactly, letter case included. The pointer points
// into c.Tables, so it stays valid only while c lives. It is nullptr when no table has that name.
const TableComparison* Find(const MapComparison& c, const std::string& name)
{
    for (const TableComparison& t : c.Tables)
        if (t.Name == name)
            return &t;
    return nullptr;
}

// Makes a Tessel map, converts it to Harrow and back, then compares the pairs with
// MapRelation::None. That relation gives no allowance for what a run changes, so each pair must
// match value for value.
TEST(MapComparison, FaithfulRunsMatchInEveryDirection)
{
    enginetest::RunRecorder run;
    TempDir dir;
    const std::string tessel = dir.File("town.dbm"), harrow = dir.File("town.mdb"),
                      back = dir.File("back.dbm");
    MakeVariedMap(tessel);
    ASSERT_TRUE(run.Convert(tessel, harrow, kTesselFormat, kHarrowFormat, false));
    // The second run reads the Harrow map the first run wrote, so back.dbm is the full round trip.
    ASSERT_TRUE(run.Convert(harrow, back, kHarrowFormat, kTesselFormat, false));

    struct Case {
        std::string first;
        MapFormat firstFormat;
        std::string second;
        MapFormat secondFormat;
    };
    // The first two pairs cover each cross-format direction. The third compares the round trip end
    // to end within one format.
    const Case cases[] = {
        {tessel, kTesselFormat, harrow, kHarrowFormat},
        {harrow, kHarrowFormat, back, kTesselFormat},
        {tessel, kTesselFormat, back, kTesselFormat},
    };
    for (const Case& c : cases) {
        MapComparison comparison =
            CompareMaps(c.first, c.firstFormat, c.second, c.secondFormat, MapRelation::None);
        // The formatted comparison is printed only when the expectation fails, so a failure shows
        // which tables differ and how.
        EXPECT_FALSE(comparison.Differs()) << FormatComparison(comparison, "first", "second");
        const TableComparison* notes = Find(comparison, "Notes");
        ASSERT_NE(notes, nullptr);
        // The row counts are checked on both sides. A comparison that read no rows from either map
        // would otherwise match without checking a value.
        EXPECT_EQ(notes->First.Rows, 3);
        EXPECT_EQ(notes->Second.Rows, 3);
    }

    // The skipped table is named, and is no difference.
    MapComparison first = CompareMaps(tessel, kTesselFormat, harrow, kHarrowFormat, MapRelation::None);
    // Old Rooms has a blank in its name, so the conversion left it out of the Harrow map. The
    // comparison still lists it: present in the first map only and marked Skipped. It does not
    // count as a difference.
    const TableComparison* old = Find(first, "Old Rooms");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->Skipped);
    EXPECT_TRUE(old->First.Present);
    EXPECT_FALSE(old->Second.Present);
    EXPECT_NE(FormatComparison(first, "source", "destination").find("skipped: the name holds a blank"),
              std::string::npos);
}

// Repairs a map in place, in each format. The repaired file is Summary.DestinationFile and the
// backup is Summary.SourceFile. Compared with MapRelation::Repair the two must match. Compared
// plainly they must not.
TEST(MapComparison, ARepairMatchesItsBackupOnlyWithTheDeletedFlagsCleared)
{
    enginetest::RunRecorder run;
    for (MapFormat format : {kTesselFormat, kHarrowFormat}) {
        // Each format gets its own TempDir, so the Harrow case never sees files from the Tessel
        // case.
        TempDir dir;
        std::string map = dir.File("town.dbm");
        MakeVariedMap(map);
        // For Harrow the varied map is converted first, so both repairs start from the same rows.
        if (format == kHarrowFormat) {
            std::string harrow = dir.File("town.mdb");
            ASSERT_TRUE(run.Convert(map, harrow, kTesselFormat, kHarrowFormat, false));
            map = harrow;
        }
        ASSERT_TRUE(run.Repair(map, format));
        EXPECT_EQ(run.Summary.DestinationFile, map);
        std::string backup = run.Summary.SourceFile;
        // The backup must be a separate file. Comparing the map with itself would match whatever
        // the repair did.
        EXPECT_NE(backup, map);
        MapComparison repaired = CompareMaps(backup, format, map, format, MapRelation::Repair);
        EXPECT_FALSE(repaired.Differs())
            << FormatIndex(format) << FormatComparison(repaired, "backup", "map");
        // ObjectTbl's row 2 and Notes' row 1 had Deleted set.
        MapComparison plain = CompareMaps(backup, format, map, format, MapRelation::None);
        // Without the Repair relation, the changed Deleted flags count as differences.
        EXPECT_TRUE(plain.Differs());
        EXPECT_TRUE(Find(plain, "ObjectTbl")->Differs());
        // ZoneTbl has no Deleted flag set, so even the plain comparison finds it unchanged. The
        // Repair relation is needed only where flags were cleared.
        EXPECT_FALSE(Find(plain, "ZoneTbl")->Differs());
    }
}

// ZoneTbl rebuilt with another definition, its rows kept.
std::vector<std::string> RebuildZones(const std::string& definition, const std::string& columns = "*")
{
    // SQLite's ALTER TABLE cannot reorder columns, change a declared type or default, or drop a
    // primary key. So the table is renamed aside, recreated and refilled, and the old copy is
    // dropped. INSERT ... SELECT fills by position, so a new column order needs an explicit column
    // list.
    return {"ALTER TABLE ZoneTbl RENAME TO Z0", "CREATE TABLE ZoneTbl (" + definition + ")",
            "INSERT INTO ZoneTbl SELECT " + columns + " FROM Z0", "DROP TABLE Z0"};
}

// Each case builds two identical sample maps, runs its statements on each, and compares them as
// Tessel maps with no relation. It checks the named table's Result, the overall verdict, the
// headline and the exact difference line.
TEST(MapComparison, EveryKindOfChangeIsFoundAndNamed)
{
    struct Case {
        const char* name;
        // Either list may be empty. The change then lies wholly on the other side.
        std::vector<std::string> first;   // run on the first map
        std::vector<std::string> second;  // run on the second map
        const char* table;
        const char* result;      // "same" where the maps match
        // Null where the table's Result alone is checked, as for a table found in one map only.
        const char* difference;  // a text the differences name, or nothing
    };
    // The cases cover values, rows, columns, declared types, defaults, keys, indexes, letter case
    // in names, and whole tables. The last three must come out the same. Rows of ObjectTbl are
    // named by their ObjNo key. L has no key, so its rows are named by their full values.
    const Case cases[] = {
        {"a changed text",
         {},
         {"UPDATE ObjectTbl SET Name='Fountains' WHERE ObjNo=1"},
         "ObjectTbl",
         "values differ",
         "column Name, row with ObjNo 1: 'Fountain' / 'Fountains'"},
        {"a Boolean",
         {},
         {"UPDATE ZoneTbl SET Enabled=0 WHERE ZoneId=1"},
         "ZoneTbl",
         "values differ",
         "column Enabled, row with ZoneId 1: 1 / 0"},
        {"4.4 and 4",
         {"UPDATE ObjectTbl SET ZoneId=4 WHERE ObjNo=1"},
         {"UPDATE ObjectTbl SET ZoneId=4.4 WHERE ObjNo=1"},
         "ObjectTbl",
         "values differ",
         "column ZoneId, row with ObjNo 1: 4 / 4.4"},
        {"'4abc' and 4",
         {"UPDATE ObjectTbl SET ZoneId=4 WHERE ObjNo=1"},
         {"UPDATE ObjectTbl SET ZoneId='4abc' WHERE ObjNo=1"},
         "ObjectTbl",
         "values differ",
         "column ZoneId, row with ObjNo 1: 4 / '4abc'"},
        {"'xyz' and a number",
         {},
         {"UPDATE ObjectTbl SET ZoneId='xyz' WHERE ObjNo=3"},
         "ObjectTbl",
         "values differ",
         "column ZoneId, row with ObjNo 3: 2 / 'xyz'"},
        {"a row fewer",
         {},
         {"DELETE FROM ObjectTbl WHERE ObjNo=3"},
         "ObjectTbl",
         "rows differ",
         "row with ObjNo 3 only in the first"},
        {"a row without a key",
         {"CREATE TABLE L (A INTEGER, B TEXT)", "INSERT INTO L VALUES (1,'x'),(1,'x')"},
         {"CREATE TABLE L (A INTEGER, B TEXT)", "INSERT INTO L VALUES (1,'x'),(2,'x')"},
         "L",
         "values differ",
         "row (1, 'x') only in the first"},
        {"an added column",
         {},
         {"ALTER TABLE ZoneTbl ADD COLUMN Colour INTEGER"},
         "ZoneTbl",
         "columns differ",
         "column 4: none / Colour"},
        {"a column renamed in letter case only",
         {},
         {"ALTER TABLE ObjectTbl RENAME COLUMN Name TO name"},
         "ObjectTbl",
         "columns differ",
         "column 3: Name / name"},
        {"columns in another order",
         {},
         RebuildZones("[Name] VARCHAR(60) DEFAULT 'New zone',[ZoneId] INTEGER PRIMARY KEY,"
                      "[Enabled] BOOLEAN DEFAULT TRUE",
                      "Name, ZoneId, Enabled"),
         "ZoneTbl",
         "columns differ",
         "column 1: ZoneId / Name"},
        {"a declared type",
         {},
         RebuildZones("[ZoneId] INTEGER PRIMARY KEY,[Name] VARCHAR(80) DEFAULT 'New zone',"
                      "[Enabled] BOOLEAN DEFAULT TRUE"),
         "ZoneTbl",
         "types differ",
         "column Name declared VARCHAR(60) / VARCHAR(80)"},
        {"a default",
         {},
         RebuildZones("[ZoneId] INTEGER PRIMARY KEY,[Name] VARCHAR(60) DEFAULT 'Old zone',"
                      "[Enabled] BOOLEAN DEFAULT TRUE"),
         "ZoneTbl",
         "defaults differ",
         "column Name default 'New zone' / 'Old zone'"},
        {"a dropped primary key",
         {},
         RebuildZones(
             "[ZoneId] INTEGER,[Name] VARCHAR(60) DEFAULT 'New zone',[Enabled] BOOLEAN DEFAULT TRUE"),
         "ZoneTbl",
         "primary key differs",
         "primary key (ZoneId) / none"},
        {"a dropped index",
         {},
         {"DROP INDEX ObjZone"},
         "ObjectTbl",
         "indexes differ",
         "index ObjZone (ZoneId) / none"},
        {"an index made unique",
         {},
         {"DROP INDEX ObjZone", "CREATE UNIQUE INDEX ObjZone ON ObjectTbl (ZoneId, ObjNo)"},
         "ObjectTbl",
         "indexes differ",
         "index ObjZone (ZoneId) / unique index ObjZone (ZoneId, ObjNo)"},
        {"a table name in letter case",
         {},
         {"ALTER TABLE ZoneTbl RENAME TO Z0", "ALTER TABLE Z0 RENAME TO zonetbl"},
         "ZoneTbl",
         "names differ",
         "table name ZoneTbl / zonetbl"},
        {"a dropped table", {}, {"DROP TABLE ObjectTbl"}, "ObjectTbl", "only in the first", nullptr},
        {"an added table", {}, {"CREATE TABLE Extra (Id INTEGER)"}, "Extra", "only in the second", nullptr},
        // The normalisations: null stand-ins, Boolean forms, a number spelled as text.
        {"a null and its stand-in",
         {"UPDATE ObjectTbl SET Name=NULL, ZoneId=NULL WHERE ObjNo=3"},
         {"UPDATE ObjectTbl SET Name='', ZoneId=0 WHERE ObjNo=3"},
         "ObjectTbl",
         "same",
         nullptr},
        {"Boolean forms",
         {"UPDATE ZoneTbl SET Enabled='yes' WHERE ZoneId=1"},
         {"UPDATE ZoneTbl SET Enabled=-1 WHERE ZoneId=1"},
         "ZoneTbl",
         "same",
         nullptr},
        {"a number spelled as text",
         {"UPDATE ObjectTbl SET Name='12.5' WHERE ObjNo=1"},
         {"UPDATE ObjectTbl SET Name=12.5 WHERE ObjNo=1"},
         "ObjectTbl",
         "same",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case keeps one case's changes out of the next.
        TempDir dir;
        qmtest::MakeSampleMap(dir.File("a.dbm"));
        qmtest::MakeSampleMap(dir.File("b.dbm"));
        qmtest::RunSqlite(dir.File("a.dbm"), c.first);
        qmtest::RunSqlite(dir.File("b.dbm"), c.second);
        MapComparison comparison = CompareMaps(dir.File("a.dbm"), kTesselFormat, dir.File("b.dbm"),
                                               kTesselFormat, MapRelation::None);
        std::string text = FormatComparison(comparison, "first", "second");
        const TableComparison* table = Find(comparison, c.table);
        ASSERT_NE(table, nullptr) << text;
        EXPECT_EQ(table->Result, c.result) << text;
        // Only the exact string "same" counts as a match. Any other Result must make the whole
        // comparison differ.
        bool same = std::string(c.result) == "same";
        EXPECT_EQ(comparison.Differs(), !same) << text;
        // Checks that the headline agrees with the per-table verdict.
        EXPECT_NE(text.find(same ? "The maps match." : "The maps differ."), std::string::npos) << text;
        // A difference line is two spaces, the table name, a colon, the difference and a newline.
        // Searching for the whole line pins the difference to its table and rejects a longer text
        // that merely starts the same.
        if (c.difference)
            EXPECT_NE(text.find(std::string("  ") + c.table + ": " + c.difference + "\n"), std::string::npos)
                << text;
    }
}

// Held against its source, a converted map may have the wider columns the
// run gave it, a key the run chose and renamed indexes; not other values.
TEST(MapComparison, AConversionIsHeldToWhatTheRunMakesOfItsSource)
{
    // SQLite keeps the source values as given, even where they overflow the declared types: 4.9 in
    // INTEGER, 40000 in SMALLINT, the six-letter 'longer' in VARCHAR(3). The run widens the
    // columns to fit: Tag becomes VARCHAR(6), six being the length of 'longer'.
    enginetest::RunRecorder run;
    TempDir dir;
    const std::string tessel = dir.File("wide.dbm"), harrow = dir.File("wide.mdb");
    qmtest::RunSqlite(tessel, {"CREATE TABLE W (Id INTEGER, Amount INTEGER, Code SMALLINT, Tag VARCHAR(3))",
                               "CREATE INDEX ByTag ON W (Tag)", "CREATE UNIQUE INDEX ByCode ON W (Code)",
                               "INSERT INTO W VALUES (1, 4.9, 40000, 'longer'), (2, 5000000000, 1, 'ok')"});
    ASSERT_TRUE(run.Convert(tessel, harrow, kTesselFormat, kHarrowFormat, false));
    // Zero means every source value fitted its widened column unchanged. That is why the
    // Conversion relation must find no difference.
    ASSERT_EQ(run.Summary.ChangedValues, 0);

    // MapRelation::Conversion holds the destination to what the run makes of the source: widened
    // columns, a chosen key and the index changes.
    MapComparison asRun = CompareMaps(tessel, kTesselFormat, harrow, kHarrowFormat, MapRelation::Conversion);
    EXPECT_FALSE(asRun.Differs()) << FormatComparison(asRun, "source", "destination");
    // With no relation, each of those changes is named.
    MapComparison asMaps = CompareMaps(tessel, kTesselFormat, harrow, kHarrowFormat, MapRelation::None);
    std::string text = FormatComparison(asMaps, "first", "second");
    for (const char* difference :
         {"column Amount declared INTEGER / DOUBLE", "column Code declared SMALLINT / INTEGER",
          "column Tag declared VARCHAR(3) / VARCHAR(6)", "primary key none / (Id)",
          "unique index ByCode (Code) / none"})
        EXPECT_NE(text.find(difference), std::string::npos) << difference << "\n" << text;

    // A value the run had to change is a difference even so.
    qmtest::RunSqlite(tessel, {"UPDATE W SET Tag='12abc', Code='x' WHERE Id=2"});
    // '12abc' still fits the widened Tag column. 'x' cannot go into Code, which is now INTEGER,
    // and arrives as 0. That makes ChangedValues 1, and the Conversion relation still reports it.
    ASSERT_TRUE(run.Convert(tessel, harrow, kTesselFormat, kHarrowFormat, false));
    EXPECT_EQ(run.Summary.ChangedValues, 1);
    MapComparison changed =
        CompareMaps(tessel, kTesselFormat, harrow, kHarrowFormat, MapRelation::Conversion);
    text = FormatComparison(changed, "source", "destination");
    EXPECT_TRUE(changed.Differs()) << text;
    EXPECT_NE(text.find("column Code, row with Id 2: 'x' / 0"), std::string::npos) << text;
}

// The only source table is skipped for its blank, so the round trip ends in a Tessel file with no
// tables. It must compare as a map without tables against both the Harrow map and the source.
TEST(MapComparison, AnEmptyTesselMapIsAMapWithoutTables)
{
    enginetest::RunRecorder run;
    TempDir dir;
    const std::string empty = dir.File("empty.dbm"), harrow = dir.File("empty.mdb");
    qmtest::RunSqlite(dir.File("source.dbm"), {"CREATE TABLE [Old Rooms] (Id INTEGER)"});
    ASSERT_TRUE(run.Convert(dir.File("source.dbm"), harrow, kTesselFormat, kHarrowFormat, false));
    ASSERT_TRUE(run.Convert(harrow, empty, kHarrowFormat, kTesselFormat, false));
    // The run still writes a file when there are no tables.
    ASSERT_GT(std::filesystem::file_size(empty), 0u);  // an SQLite header, no tables
    EXPECT_FALSE(CompareMaps(harrow, kHarrowFormat, empty, kTesselFormat, MapRelation::None).Differs());
    MapComparison skipped =
        CompareMaps(dir.File("source.dbm"), kTesselFormat, empty, kTesselFormat, MapRelation::None);
    // The skipped table is the only entry and no difference, so an empty destination matches a
    // source whose tables were all skipped.
    EXPECT_FALSE(skipped.Differs());
    ASSERT_EQ(skipped.Tables.size(), 1u);
    EXPECT_TRUE(skipped.Tables[0].Skipped);
}

TEST(MapComparison, RowOrderDoesNotMatterButARepeatedRowDoes)
{
    TempDir dir;
    const std::string a = dir.File("a.dbm"), b = dir.File("b.dbm"), c = dir.File("c.dbm");
    // a and b hold the same two rows, inserted in the opposite order. They must match.
    qmtest::RunSqlite(a, {"CREATE TABLE T (Id INTEGER, Name VARCHAR(9))", "INSERT INTO T VALUES (1,'x')",
                          "INSERT INTO T VALUES (2,'y')"});
    qmtest::RunSqlite(b, {"CREATE TABLE T (Id INTEGER, Name VARCHAR(9))", "INSERT INTO T VALUES (2,'y')",
                          "INSERT INTO T VALUES (1,'x')"});
    // Same row count as a, one row twice: a sum of row hashes tells them apart.
    qmtest::RunSqlite(c, {"CREATE TABLE T (Id INTEGER, Name VARCHAR(9))", "INSERT INTO T VALUES (1,'x')",
                          "INSERT INTO T VALUES (1,'x')"});
    EXPECT_FALSE(CompareMaps(a, kTesselFormat, b, kTesselFormat, MapRelation::None).Differs());
    MapComparison repeated = CompareMaps(a, kTesselFormat, c, kTesselFormat, MapRelation::None);
    EXPECT_TRUE(repeated.Differs());
    // Both maps hold two rows, so the difference cannot come from the row count. It must come from
    // the digest.
    EXPECT_EQ(repeated.Tables[0].First.Rows, repeated.Tables[0].Second.Rows);
}

// The digest is exact: values that differ in one byte, at a word's edge, at
// their ends, or in where one field ends and the next begins never share
// it; values a run writes alike always do.
TEST(MapComparison, TheDigestTellsApartEveryValueThatDiffers)
{
    // first and second are VALUES lists for the columns X, Y, Z and W. same says whether the two
    // digests must be equal.
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"'ab', 'c', x'01', 1", "'a', 'bc', x'01', 1", false},
        {"'', 'abc', x'01', 1", "'abc', '', x'01', 1", false},
        {"'a', 'b', x'', 1", "'a', 'b', x'00', 1", false},
        {"'a', 'b', x'00', 1", "'a', 'b', x'0000', 1", false},
        {"'a', 'b', x'01', 1", "'a', 'b', x'0100', 1", false},
        {"'aaaaaaa', 'b', x'01', 1", "'aaaaaaaa', 'b', x'01', 1", false},
        {"'aaaaaaaa', 'b', x'01', 1", "'aaaaaaaab', '', x'01', 1", false},
        {"'aaaaaaaaaaaaaaaa', 'b', x'01', 1", "'aaaaaaaaaaaaaaab', 'b', x'01', 1", false},
        {"'a', 'b', x'01', 1", "'a', 'b', x'01', 2", false},
        {"'a', 'b', x'01', 0.1", "'a', 'b', x'01', 0.1000000000000001", false},
        {"'a', 'b', x'01', 3", "'a', 'b', x'01', 3.0", true},
        {"'a', NULL, x'01', NULL", "'a', '', x'01', 0", true},
        // Long values (printf's %.40c is forty of a letter): one character
        // moved to the next eight bytes, two words or two 32-byte blocks
        // swapped, one byte more past 64, the same long text.
        {"printf('%.40c', 'a') || 'b' || printf('%.40c', 'a'), 'b', x'01', 1",
         "printf('%.48c', 'a') || 'b' || printf('%.32c', 'a'), 'b', x'01', 1", false},
        {"'aaaaaaaabbbbbbbb' || printf('%.48c', 'c'), 'b', x'01', 1",
         "'bbbbbbbbaaaaaaaa' || printf('%.48c', 'c'), 'b', x'01', 1", false},
        {"printf('%.32c%.32c%.8c', 'a', 'b', 'c'), 'b', x'01', 1",
         "printf('%.32c%.32c%.8c', 'b', 'a', 'c'), 'b', x'01', 1", false},
        {"printf('%.64c', 'a'), 'b', x'01', 1", "printf('%.65c', 'a'), 'b', x'01', 1", false},
        {"printf('%.40c%.32c%.48c', 'a', 'b', 'c'), 'b', x'01', 1",
         "printf('%.40c%.32c%.48c', 'a', 'b', 'c'), 'b', x'01', 1", true},
    };
    // All cases share one directory. n rises between the two names, so case one uses a0 and b1,
    // case two a1 and b2, and no file is reused.
    TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        const std::string a = dir.File("a" + std::to_string(n) + ".dbm"),
                          b = dir.File("b" + std::to_string(++n) + ".dbm");
        const char* create = "CREATE TABLE T (X VARCHAR(40), Y VARCHAR(40), Z BLOB, W FLOAT)";
        qmtest::RunSqlite(a, {create, std::string("INSERT INTO T VALUES (") + c.first + ")"});
        qmtest::RunSqlite(b, {create, std::string("INSERT INTO T VALUES (") + c.second + ")"});
        MapComparison compared = CompareMaps(a, kTesselFormat, b, kTesselFormat, MapRelation::None);
        ASSERT_EQ(compared.Tables.size(), 1u);
        const TableComparison& t = compared.Tables[0];
        // The digests are compared directly, not only the verdict, so equal digests for different
        // values fail even if another check would report a difference.
        EXPECT_EQ(t.First.Digest == t.Second.Digest, c.same) << c.first << " / " << c.second;
        EXPECT_EQ(compared.Differs(), !c.same) << c.first << " / " << c.second;
    }
}

}  // namespace

// A large table of a Tessel map is read in two halves by rowid, on two
// threads: its rows are all counted once, and a change in either half, or
// at the edge between them, is found.  A table without a rowid, or with a
// column that hides it, is read whole.
TEST(MapComparison, ALargeTesselTableReadInHalvesIsComparedWhole)
{
    // The recursive CTE yields x from 1 to 9000. It is put before each INSERT so that every large
    // table gets 9000 rows.
    const std::string rows =
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 9000) ";
    // Big's Id is its rowid. Keyed is WITHOUT ROWID. Hidden declares an ordinary column named
    // _rowid_, so in SQLite that name no longer reaches the real rowid. Low's rowids start at the
    // least 64-bit integer.
    const std::vector<std::string> make = {
        "CREATE TABLE Big (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Weight FLOAT)",
        "INSERT INTO Big " + rows + "SELECT x, 'room ' || x, x / 8.0 FROM c",
        "CREATE TABLE Keyed (Code INTEGER PRIMARY KEY, Name VARCHAR(20)) WITHOUT ROWID",
        "INSERT INTO Keyed " + rows + "SELECT x, 'k' || x FROM c",
        "CREATE TABLE Hidden (_rowid_ INTEGER, Name VARCHAR(20))",
        "INSERT INTO Hidden " + rows + "SELECT 9001 - x, 'h' || x FROM c",
        // rowids from the smallest a rowid can be: a half's bounds must not overflow
        "CREATE TABLE Low (Id INTEGER PRIMARY KEY, Name VARCHAR(20))",
        "INSERT INTO Low VALUES (-9223372036854775808, 'first'), (-9223372036854775803, 'second'), "
        "(-1000000000000000000, 'third')",
    };
    struct Case {
        const char* name;
        std::vector<std::string> change;  // on the second map
        const char* table;                // the table that differs, or none
        const char* result;
    };
    // Big's ids run from 1 to 9000. Id 7 lies in the first half and 8990 in the second. 4500 is
    // 9000 / 2, the edge the case names. Id 9001 lies past the last row.
    const Case cases[] = {
        {"the same rows", {}, nullptr, "same"},
        {"a value in the first half", {"UPDATE Big SET Name='x' WHERE Id=7"}, "Big", "values differ"},
        {"a value in the second half", {"UPDATE Big SET Weight=0 WHERE Id=8990"}, "Big", "values differ"},
        {"a row at the edge", {"DELETE FROM Big WHERE Id=4500"}, "Big", "rows differ"},
        {"a row more at the end", {"INSERT INTO Big VALUES (9001, 'room 9001', 1)"}, "Big", "rows differ"},
        {"a value of a table without rowid",
         {"UPDATE Keyed SET Name='x' WHERE Code=8000"},
         "Keyed",
         "values differ"},
        {"a value of a table whose rowid is hidden",
         {"UPDATE Hidden SET Name='x' WHERE _rowid_=3"},
         "Hidden",
         "values differ"},
        {"a value at the smallest rowid",
         {"UPDATE Low SET Name='x' WHERE Id=-9223372036854775808"},
         "Low",
         "values differ"},
    };
    // The first map is built once. Each case builds its second map afresh from the same
    // statements, named after the case.
    TempDir dir;
    const std::string first = dir.File("a.dbm");
    qmtest::RunSqlite(first, make);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string second = dir.File(std::string(c.name) + ".dbm");
        qmtest::RunSqlite(second, make);
        // The change is applied only to the second map, so every other table stays identical to
        // the first.
        qmtest::RunSqlite(second, c.change);
        MapComparison comparison =
            CompareMaps(first, kTesselFormat, second, kTesselFormat, MapRelation::None);
        std::string text = FormatComparison(comparison, "first", "second");
        // Every table is checked, not only the changed one. A table read in halves must still
        // match, and must count 9000 rows, or 3 in Low. A half read twice or missed would change
        // that count.
        for (const TableComparison& t : comparison.Tables) {
            // c.table is null for the unchanged case, so then every table must be "same".
            bool differs = c.table && t.Name == c.table;
            EXPECT_EQ(t.Result, differs ? c.result : "same") << t.Name << "\n" << text;
            // A changed table's count is not checked, since a removed or added row changes it.
            if (!differs)
                EXPECT_EQ(t.Second.Rows, t.Name == "Low" ? 3 : 9000) << t.Name;
        }
    }
}
