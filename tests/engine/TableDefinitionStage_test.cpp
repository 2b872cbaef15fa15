/*
 * Tests the stage that writes each table's CREATE statement. Most tests build a source map with
 * RunSql, convert it Tessel to Tessel through the fixture's recorder, and then read the
 * destination's sqlite_master, its stored rows and the run log. The other tests call
 * ColumnTypeText, IdentitySeed, TranslateDefault and DefaultLiteralValue directly over tables of
 * cases. The last test runs a repair in place on a single map and expects a backup beside it.
 */
#include "StageFixture.h"

#include "engine/DefaultTranslation.h"
#include "engine/TableDefinition.h"

using namespace stagetest;

namespace {

using TableDefinition = StageTest;

// The checks on the log stop at the ENTER entry for "Transfer Rooms", so only the entries of the
// definition stage are compared, from the separator to the LEAVE entry.
TEST_F(TableDefinition, RoomsTableComesOutAsTheClientsWriteItWithItsLogEntries)
{
    // Id is the first INTEGER column, so it becomes the key. Title's default comes out quoted, and
    // Dark's default Yes is written as TRUE.
    RunSql(File("src.dbm"), {"CREATE TABLE Rooms (Id INTEGER, Title VARCHAR(40) DEFAULT 'none', "
                             "Dark BOOLEAN DEFAULT Yes, Weight FLOAT NOT NULL)",
                             "INSERT INTO Rooms VALUES (1, 'Hall', 'Y', 2.5)"});
    ASSERT_TRUE(Convert());

    // Names are bracketed, and the column clauses are joined by commas with no blanks.
    const std::string expected = "CREATE TABLE Rooms ([Id] INTEGER PRIMARY KEY,[Title] VARCHAR(40) "
                                 "DEFAULT 'none',[Dark] BOOLEAN DEFAULT TRUE,[Weight] FLOAT NOT NULL)";
    EXPECT_EQ(SchemaSql(File("dst.dbm"), "Rooms"), expected);

    // The log is read once from the file the fixture's SetUp pointed the log kit at.
    std::vector<LogEntry> log = Log();
    std::vector<std::pair<std::string, std::string>> got;
    for (const LogEntry& e : log) {
        if (e.kind == "ENTER" && e.text == "Transfer Rooms")
            break;
        got.emplace_back(e.kind, e.text);
    }
    const std::vector<std::pair<std::string, std::string>> want = {
        {"SEPARATOR", ""},
        {"ENTER", "Creating Table Rooms"},
        {"MESSAGE", "Field Id Type INTEGER from 3"},
        {"MESSAGE", "Field Title Type VARCHAR(40) from 1"},
        {"MESSAGE", "Default value: Orig: none New: 'none'"},
        {"MESSAGE", "Field Dark Type BOOLEAN from 5"},
        {"MESSAGE", "Default value: Orig: Yes New: TRUE"},
        {"MESSAGE", "Field Weight Type FLOAT from 6"},
        {"SQL", expected},
        {"LEAVE", "Leaving create table"},
    };
    EXPECT_EQ(got, want);
    // The statement is logged once, as an SQL entry titled "Creating Table", and it matches the
    // stored schema exactly.
    EXPECT_EQ(LoggedSql("Creating Table"), std::vector<std::string>{expected});

    // The page size and default cache of an SQLite destination.
    EXPECT_EQ(Query(File("dst.dbm"), "PRAGMA page_size").at(0).at(0).integer, 8192);
    EXPECT_EQ(Query(File("dst.dbm"), "PRAGMA default_cache_size").at(0).at(0).integer, 8000);
}

// S is a SMALLINT, so the key is A, the first INTEGER column. D's size of 256 is over 255, so D
// becomes TEXT. B keeps its default but loses NOT NULL, while R has no default and keeps NOT NULL.
TEST_F(TableDefinition, PrimaryKeyDefaultsNotNullAndCharacterSizes)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE P (S SMALLINT DEFAULT 3, A INTEGER DEFAULT 7 NOT NULL, B INTEGER DEFAULT 5 "
            "NOT NULL, C VARCHAR(255), D VARCHAR(256), E TEXT, F BLOB, G TIMESTAMP, "
            "R VARCHAR(10) NOT NULL)",
            "CREATE TABLE Q (Name VARCHAR(5), Flag BOOLEAN)"});
    ASSERT_TRUE(Convert());
    // The first integer column is the key, with neither its default nor
    // NOT NULL; a required column with a default keeps only the default.
    EXPECT_EQ(SchemaSql(File("dst.dbm"), "P"),
              "CREATE TABLE P ([S] SMALLINT DEFAULT 3,[A] INTEGER PRIMARY KEY,[B] INTEGER DEFAULT 5,"
              "[C] VARCHAR(255),[D] TEXT,[E] TEXT,[F] BLOB,[G] TIMESTAMP,[R] VARCHAR(10) NOT NULL)");
    // No integer column: no key.  A Boolean without a default gets none.
    EXPECT_EQ(SchemaSql(File("dst.dbm"), "Q"), "CREATE TABLE Q ([Name] VARCHAR(5),[Flag] BOOLEAN)");
}

// ColumnTypeText gives the column text for a field kind and size in each destination. Strings up
// to 255 stay VARCHAR(n) and longer ones become MEMO or TEXT, while CHAR keeps any size. The last
// argument, 42, appears as the IDENTITY seed.
TEST(ColumnTypes, TypeMapForBothDestinations)
{
    struct Case {
        TFieldType type;
        int size;
        const char* access;
        const char* sqlite;
    };
    const Case cases[] = {
        {ftString, 40, "VARCHAR(40)", "VARCHAR(40)"},
        {ftWideString, 255, "VARCHAR(255)", "VARCHAR(255)"},
        {ftWideString, 256, "MEMO", "TEXT"},
        {ftString, 1000, "MEMO", "TEXT"},
        {ftSmallint, 0, "SMALLINT", "SMALLINT"},
        {ftInteger, 0, "INTEGER", "INTEGER"},
        {ftWord, 0, "INTEGER", "INTEGER"},
        {ftBoolean, 0, "BIT", "BOOLEAN"},
        {ftFloat, 0, "DOUBLE", "FLOAT"},
        {ftCurrency, 0, "CURRENCY", "CURRENCY"},
        {ftDate, 0, "TIMESTAMP", "TIMESTAMP"},
        {ftTime, 0, "TIMESTAMP", "TIMESTAMP"},
        {ftDateTime, 0, "TIMESTAMP", "TIMESTAMP"},
        {ftBytes, 8, "LONGBINARY", "BLOB"},
        {ftVarBytes, 8, "LONGBINARY", "BLOB"},
        {ftBlob, 0, "LONGBINARY", "BLOB"},
        {ftGraphic, 0, "LONGBINARY", "BLOB"},
        {ftAutoInc, 0, "IDENTITY(42,1)", "IDENTITY(42,1)"},
        {ftMemo, 0, "MEMO", "TEXT"},
        {ftFmtMemo, 0, "MEMO", "TEXT"},
        {ftWideMemo, 0, "MEMO", "TEXT"},
        {ftFixedChar, 300, "CHAR(300)", "CHAR(300)"},
        {ftLargeint, 0, "DECIMAL(19,0)", "INTEGER"},
    };
    for (const Case& c : cases) {
        // value_or("?") turns an empty result into a string that fails the comparison visibly
        // instead of throwing.
        EXPECT_EQ(ColumnTypeText(c.type, c.size, kHarrowFormat, 42).value_or("?"), c.access) << c.type;
        EXPECT_EQ(ColumnTypeText(c.type, c.size, kTesselFormat, 42).value_or("?"), c.sqlite) << c.type;
    }
    // None of these kinds is in the map, so the call returns no value and the run can stop on that
    // column.
    for (int unknown : {0, 8, 19, 22, 35, 36, 37, 38, 40, 41, 42, 99})
        EXPECT_FALSE(ColumnTypeText(static_cast<TFieldType>(unknown), 10, kTesselFormat, 1)) << unknown;
}

// After Last(), the field holds 41, the value of the last inserted row, so the seed is 41 + 1 = 42
// and not 51.
TEST_F(TableDefinition, IdentitySeedFollowsTheLastRow)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE T (N INTEGER)", "INSERT INTO T VALUES (50), (41)", "CREATE TABLE E (N INTEGER)"});
    // The source is opened with the query classes directly, without a conversion, so IdentitySeed
    // sees a query positioned by the test.
    TZConnection connection;
    connection.Protocol = "sqlite-3";
    connection.Database = File("src.dbm");
    connection.Connect();
    TZQuery query;
    query.Connection = &connection;
    query.SetSQL("SELECT * FROM T");
    query.Open();
    query.Last();
    EXPECT_EQ(IdentitySeed(query.Fields(0)), 42);  // the last row, not the largest value
    // A table without rows has no last value: its numbering starts at 1.
    query.SetSQL("SELECT * FROM E");
    query.Open();
    query.Last();
    EXPECT_EQ(IdentitySeed(query.Fields(0)), 1);
}

// Neither store reports a kind the type map lacks any more: a BIGINT column,
// which once stopped the run, is an INTEGER column with its 64-bit values.
TEST_F(TableDefinition, BigintColumnsBecomeIntegerColumnsWithEveryValue)
{
    // These are the two int64 extremes, which must pass through unchanged.
    RunSql(File("src.dbm"), {"CREATE TABLE T2 (A INTEGER, Big BIGINT DEFAULT 5)",
                             "INSERT INTO T2 VALUES (1, 9223372036854775807), (2, -9223372036854775808)"});
    ASSERT_TRUE(Convert());
    // Big's BIGINT becomes INTEGER with its default kept, and A is still the key.
    EXPECT_EQ(SchemaSql(File("dst.dbm"), "T2"),
              "CREATE TABLE T2 ([A] INTEGER PRIMARY KEY,[Big] INTEGER DEFAULT 5)");
    auto rows = Query(File("dst.dbm"), "SELECT Big FROM T2 ORDER BY A");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].storage, SQLITE_INTEGER);
    EXPECT_EQ(rows[0][0].integer, INT64_MAX);
    EXPECT_EQ(rows[1][0].integer, INT64_MIN);
}

// Outside a repair, only "0" and false in any case count as false. Tessel keeps the spelling of a
// false word but writes "0" as FALSE, and Harrow writes 0 or 1. In a repair, DrawDef, Tested,
// Enabled and Enable are forced TRUE, while DrawRev, HasData and Deleted are forced FALSE. Any
// other name follows its value.
TEST(DefaultTranslation, BooleanDecisionTable)
{
    struct Case {
        const char* name;
        const char* value;
        bool repair;
        const char* sqlite;
        const char* access;
    };
    const Case cases[] = {
        {"Dark", "0", false, "FALSE", "0"},
        {"Dark", "false", false, "false", "0"},
        {"Dark", "False", false, "False", "0"},
        {"Dark", "FALSE", false, "FALSE", "0"},
        {"Dark", "1", false, "TRUE", "1"},
        {"Dark", "-1", false, "TRUE", "1"},
        {"Dark", "True", false, "TRUE", "1"},
        {"Dark", "Yes", false, "TRUE", "1"},
        {"Dark", "No", false, "TRUE", "1"},  // only 0 and false count as false
        {"DrawDef", "0", true, "TRUE", "1"},
        {"Tested", "false", true, "TRUE", "1"},
        {"Enabled", "No", true, "TRUE", "1"},
        {"Enable", "0", true, "TRUE", "1"},
        {"DrawRev", "1", true, "FALSE", "0"},
        {"HasData", "Yes", true, "FALSE", "0"},
        {"Deleted", "true", true, "FALSE", "0"},
        {"deleted", "true", true, "TRUE", "1"},   // the names match case-sensitively
        {"Deleted", "true", false, "TRUE", "1"},  // and only in a repair
        {"Dark", "0", true, "FALSE", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateDefault(ftBoolean, c.name, c.value, kTesselFormat, c.repair).value_or("?"),
                  c.sqlite)
            << c.name << " " << c.value;
        EXPECT_EQ(TranslateDefault(ftBoolean, c.name, c.value, kHarrowFormat, c.repair).value_or("?"),
                  c.access)
            << c.name << " " << c.value;
    }
}

// DefaultLiteralValue removes outer single or double quotes and undoubles the quotes inside them.
// '"quoted"' loses both layers, and text with no outer quotes is kept as it is.
TEST(DefaultTranslation, DefaultsAreReadAndWrittenAsLiterals)
{
    struct Read {
        const char* columnDef;
        const char* value;
    };
    const Read reads[] = {
        {"'none'", "none"},
        {"'TRUE'", "TRUE"},
        {"'5'", "5"},
        {"'it''s'", "it's"},
        {"'\"quoted\"'", "quoted"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        {"''''", "'"},
        {"'a'b'", "a'b"},  // a lone quote is taken as it stands
        {"", ""},
        {"''", ""},
        {"plain", "plain"},
    };
    for (const Read& r : reads)
        EXPECT_EQ(DefaultLiteralValue(r.columnDef), r.value) << r.columnDef;

    struct Write {
        TFieldType type;
        const char* value;
        const char* clause;
    };
    // Text kinds are quoted with inner quotes doubled, so the DROP text stays inside one literal.
    // Numeric and date kinds take only a plain signed decimal number with an optional exponent.
    // Anything else gives no value and the default is left out.
    const Write writes[] = {
        {ftString, "abc", "'abc'"},
        {ftString, "it's", "'it''s'"},
        {ftMemo, "x'); DROP TABLE Rooms; --", "'x''); DROP TABLE Rooms; --'"},
        {ftInteger, "5", "5"},
        {ftSmallint, "-12", "-12"},
        {ftFloat, "2.5", "2.5"},
        {ftFloat, "-1.5E-3", "-1.5E-3"},
        {ftFloat, ".5", ".5"},
        {ftDateTime, "39877.5", "39877.5"},
        {ftInteger, "5); DROP TABLE Rooms; --", nullptr},  // left out
        {ftInteger, "(1+2)", nullptr},
        {ftFloat, "1e", nullptr},
        {ftFloat, ".", nullptr},
        {ftDateTime, "Now()", nullptr},
        {ftDate, "CURRENT_TIMESTAMP", nullptr},
        {ftDate, "2009-03-05", nullptr},
    };
    for (const Write& w : writes) {
        // The name "F" and repair false keep the Boolean name rules out of these cases.
        std::optional<std::string> d = TranslateDefault(w.type, "F", w.value, kTesselFormat, false);
        if (w.clause)
            EXPECT_EQ(d.value_or("<left out>"), w.clause) << w.value;
        else
            EXPECT_FALSE(d) << w.value;
    }
}

// Defaults come from the source's schema. Literals are kept, while (1+2) and CURRENT_TIMESTAMP are
// left out. With its default gone, Made keeps NOT NULL.
TEST_F(TableDefinition, MetadataDefaultsNeverChangeTheStatement)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE Notes (Id INTEGER, Quote VARCHAR(20) DEFAULT 'it''s', "
            "Odd VARCHAR(40) DEFAULT 'a''); DROP TABLE Keep; --', Count SMALLINT DEFAULT (1+2), "
            "Ratio FLOAT DEFAULT -2.5e3, Made TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL)",
            "CREATE TABLE Keep (Id INTEGER)", "INSERT INTO Keep VALUES (1)"});
    ASSERT_TRUE(Convert());
    EXPECT_EQ(SchemaSql(File("dst.dbm"), "Notes"),
              "CREATE TABLE Notes ([Id] INTEGER PRIMARY KEY,[Quote] VARCHAR(20) DEFAULT 'it''s',"
              "[Odd] VARCHAR(40) DEFAULT 'a''); DROP TABLE Keep; --',[Count] SMALLINT,"
              "[Ratio] FLOAT DEFAULT -2.5e3,[Made] TIMESTAMP NOT NULL)");
    // The defaults hold the source's values.
    RunSql(File("dst.dbm"), {"INSERT INTO Notes (Id, Made) VALUES (1, 'x')"});
    // Only Id and Made are given, so the other columns take their defaults. Count is NULL because
    // it has none.
    auto row = Query(File("dst.dbm"), "SELECT Quote, Odd, Count, Ratio FROM Notes").at(0);
    EXPECT_EQ(row[0].text, "it's");
    EXPECT_EQ(row[1].text, "a'); DROP TABLE Keep; --");
    EXPECT_EQ(row[2].storage, SQLITE_NULL);
    EXPECT_EQ(row[3].real, -2500.0);
    // Keep still holds its row, so the quoted DROP text was never run as a statement.
    EXPECT_EQ(Texts(File("dst.dbm"), "SELECT Id FROM Keep"), std::vector<std::string>{"1"});

    // Each default gets one message: either the new clause, or "left out" with the reason.
    std::vector<std::string> messages;
    for (const LogEntry& e : Log())
        if (e.kind == "MESSAGE" && e.text.rfind("Default value", 0) == 0)
            messages.push_back(e.text);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Default value: Orig: it's New: 'it''s'",
                  "Default value: Orig: a'); DROP TABLE Keep; -- New: 'a''); DROP TABLE Keep; --'",
                  "Default value: Orig: 1+2 left out: not a plain literal of the column's type",
                  "Default value: Orig: -2.5e3 New: -2.5e3",
                  "Default value: Orig: CURRENT_TIMESTAMP left out: not a plain literal of the column's type",
              }));
}

// Quotes, brackets, semicolons and blanks in table, index and column names must survive as the
// same identifiers in the destination.
TEST_F(TableDefinition, NamesFromTheMapAreQuoted)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE \"Ro;oms\"\"[x]\" (\"we\"\"ird]col\" INTEGER, \"semi;colon\" VARCHAR(10), "
            "\"has blank\" TEXT, \"br[ack\" BOOLEAN)",
            "CREATE INDEX \"by zone;\" ON \"Ro;oms\"\"[x]\" (\"semi;colon\", \"has blank\")",
            "INSERT INTO \"Ro;oms\"\"[x]\" VALUES (1, 'a', 'b', 'Y'), (2, 'c', 'd', 'N')"});
    ASSERT_TRUE(Convert());
    std::string dst = File("dst.dbm");
    // Only the table and its index are in sqlite_master, in name order.
    EXPECT_EQ(Texts(dst, "SELECT name FROM sqlite_master ORDER BY name"),
              (std::vector<std::string>{"Ro;oms\"[x]", "by zone;"}));
    EXPECT_EQ(Texts(dst, "SELECT name FROM pragma_table_info('Ro;oms\"[x]')"),
              (std::vector<std::string>{"we\"ird]col", "semi;colon", "has blank", "br[ack"}));
    EXPECT_EQ(Texts(dst, "SELECT \"semi;colon\" || \"has blank\" || \"br[ack\" FROM \"Ro;oms\"\"[x]\" "
                         "ORDER BY 1"),
              (std::vector<std::string>{"abY", "cdN"}));
    // The index keeps its column order.
    EXPECT_EQ(Texts(dst, "SELECT name FROM pragma_index_info('by zone;')"),
              (std::vector<std::string>{"semi;colon", "has blank"}));
}

// Repair rewrites map.dbm in place. ObjectTbl's flag defaults follow the repair rows of the
// decision table, and every Deleted value becomes 'N', including the NULL one.
TEST_F(TableDefinition, RepairNormalisesTheFlagDefaultsAndClearsDeleted)
{
    std::string map = File("map.dbm");
    RunSql(map, {"CREATE TABLE ObjectTbl (ObjID INTEGER, DrawDef BOOLEAN DEFAULT 0, Tested BOOLEAN "
                 "DEFAULT 'No', Deleted BOOLEAN DEFAULT 1, HasData BOOLEAN, Enabled BOOLEAN DEFAULT false)",
                 "INSERT INTO ObjectTbl VALUES (1, 'Y', 'Y', 'Y', 'Y', 'N'), (2, 'N', 'N', NULL, 'N', 'Y'), "
                 "(3, 'N', 'N', 'Y', NULL, 'Y')",
                 "CREATE TABLE ZoneTbl (ZoneID INTEGER, deleted BOOLEAN DEFAULT 1)",
                 "INSERT INTO ZoneTbl VALUES (7, 'Y')"});
    run.Repair(map, kTesselFormat);

    // The repair leaves a non-empty backup beside the map.
    EXPECT_FALSE(qmtest::ReadFile(File("map_bak.dbm")).empty());
    EXPECT_EQ(SchemaSql(map, "ObjectTbl"),
              "CREATE TABLE ObjectTbl ([ObjID] INTEGER PRIMARY KEY,[DrawDef] BOOLEAN DEFAULT TRUE,"
              "[Tested] BOOLEAN DEFAULT TRUE,[Deleted] BOOLEAN DEFAULT FALSE,[HasData] BOOLEAN,"
              "[Enabled] BOOLEAN DEFAULT TRUE)");
    EXPECT_EQ(SchemaSql(map, "ZoneTbl"),
              "CREATE TABLE ZoneTbl ([ZoneID] INTEGER PRIMARY KEY,[deleted] BOOLEAN DEFAULT TRUE)");
    EXPECT_EQ(Texts(map, "SELECT Deleted FROM ObjectTbl ORDER BY ObjID"),
              (std::vector<std::string>{"N", "N", "N"}));
    // The other flag columns keep their values, NULLs included, since only Deleted is cleared.
    EXPECT_EQ(Texts(map, "SELECT DrawDef || HasData || Enabled FROM ObjectTbl ORDER BY ObjID"),
              (std::vector<std::string>{"YYN", "NNY", "NNY"}));
    // ZoneTbl's lowercase deleted does not match, so its value stays Y and its default stays TRUE.
    EXPECT_EQ(Texts(map, "SELECT deleted FROM ZoneTbl"), std::vector<std::string>{"Y"});
}

}  // namespace
