// The "ado" driver: Harrow (Access) maps read through our Jet library, seen
// through the access layer the conversion engine uses.

#include "db/DbError.h"
#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "db/jet/AdoDriver.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

// One connection shared by every query of a test; Connect may be called again to switch fixtures.
class AdoDriver : public ::testing::Test {
protected:
    // A connection string of the form the engine builds.
    void Connect(const std::string& fixture)
    {
        // Closes any earlier connection, so the same object can reopen on another file.
        conn.Disconnect();
        conn.Protocol = "ado";
        conn.Database = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + qmtest::Fixture(fixture);
        conn.ReadOnly = true;
        conn.Connect();
    }

    // Each call opens a new query on the shared connection; errors from SetSQL or Open are thrown
    // here, which the refusal tests rely on.
    std::unique_ptr<TZQuery> Query(const std::string& sql)
    {
        auto q = std::make_unique<TZQuery>();
        q->Connection = &conn;
        q->SetSQL(sql);
        q->Open();
        return q;
    }

    TZConnection conn;
};

// Only user tables appear, all as TABLE, and nothing is listed as VIEW.
TEST_F(AdoDriver, ListsUserTablesOnly)
{
    Connect("jackcess__testV2000.mdb");
    TZResultSet tables = conn.GetTables("", "", "", {"TABLE"});
    std::vector<std::string> names;
    while (tables.Next()) {
        names.push_back(tables.GetString("TABLE_NAME"));
        EXPECT_EQ(tables.GetString("TABLE_TYPE"), "TABLE");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Table1", "Table2", "Table3", "Table4"}));
    EXPECT_EQ(conn.GetTables("", "", "", {"VIEW"}).RowCount(), 0u);
}

// Types come from the ADO types: C, a Byte, maps to ftSmallint and H, Currency, to ftFloat; only
// the text columns A and B report a size, their lengths 50 and 100.
TEST_F(AdoDriver, ReportsKindsAndSizesFromTheAdoTypes)
{
    Connect("jackcess__testV2000.mdb");
    auto q = Query("SELECT * FROM Table1");
    struct Expected {
        const char* name;
        TFieldType type;
        int size;
    };
    const Expected expected[] = {
        {"A", ftWideString, 50}, {"B", ftWideString, 100}, {"C", ftSmallint, 0},  // Byte
        {"D", ftSmallint, 0},    {"E", ftInteger, 0},      {"F", ftFloat, 0},
        {"G", ftDateTime, 0},  // adDate, reported with its time of day
        {"H", ftFloat, 0},     // Currency
        {"I", ftBoolean, 0},
    };
    // Guards the fixed nine-entry table before indexing into it.
    ASSERT_EQ(q->FieldCount(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(q->Fields(i).FieldName(), expected[i].name);
        EXPECT_EQ(q->Fields(i).DataType(), expected[i].type);
        EXPECT_EQ(q->Fields(i).Size(), expected[i].size);
    }
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("A").AsString(), "abcdefg");
    EXPECT_EQ(q->FieldByName("C").Value().ToInt32(), 2);
    EXPECT_DOUBLE_EQ(q->FieldByName("H").Value().ToDouble(), 3.5);
    EXPECT_TRUE(q->FieldByName("I").Value().ToBool());
}

TEST_F(AdoDriver, DateTimeKeepsItsTimeOfDay)
{
    Connect("jackcess__test2V2003.mdb");
    auto q = Query("SELECT * FROM [MSP_PROJECTS]");
    ASSERT_FALSE(q->Eof());
    const TField& f = q->FieldByName("PROJ_OPT_DEF_FINISH_TIME");
    EXPECT_EQ(f.DataType(), ftDateTime);
    // RawDouble keeps the fraction of the day, so 17:00 survives instead of becoming midnight.
    EXPECT_EQ(FormatDateTime(f.Value().RawDouble()), "2006-02-03 17:00:00");
    const TField& memo = q->FieldByName("PROJ_PROP_AUTHOR");
    EXPECT_EQ(memo.DataType(), ftWideString);
    // A memo column is reported as a wide string longer than 255.
    EXPECT_GT(memo.Size(), 255);
    EXPECT_EQ(memo.AsString().rfind("Jon Iles this is", 0), 0u);
    for (int i = 0; i < q->FieldCount(); ++i) {
        if (q->Fields(i).FieldName() == "PROJ_PROP_AUTHOR") {
            // GetString numbers columns from 1, hence i + 1, while Fields numbers them from 0.
            EXPECT_GT(q->GetString(i + 1).size(), 300u);
        }
    }
}

// ORDINAL_POSITION counts from 1; COLUMN_DEF is null without a default and otherwise holds the
// default text with its quotes.
TEST_F(AdoDriver, ColumnListGivesPositionsAndDefaults)
{
    Connect("meza__test.mdb");
    TZResultSet cols = conn.GetColumns("", "", "merchant_taylors", "");
    std::map<std::string, std::pair<int, std::string>> seen;
    while (cols.Next())
        seen[cols.GetString("COLUMN_NAME")] = {cols.GetInt("ORDINAL_POSITION"),
                                               cols.IsNull("COLUMN_DEF") ? "<null>"
                                                                         : cols.GetString("COLUMN_DEF")};
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen["Id No"], (std::pair<int, std::string>{1, "<null>"}));
    EXPECT_EQ(seen["Surname"], (std::pair<int, std::string>{2, "\"Smith\""}));
    EXPECT_EQ(seen["Source Ref"], (std::pair<int, std::string>{12, "\"MF 324\""}));
}

TEST_F(AdoDriver, IndexListGivesOneRowPerIndexColumnInOrder)
{
    Connect("jackcess__testIndexPropertiesV2003.mdb");
    TZResultSet ix = conn.GetIndexInfo("", "", "TableUnique2_temp", false, false);
    std::vector<std::string> rows;
    while (ix.Next())
        rows.push_back(ix.GetString("INDEX_NAME") + "." + ix.GetString("COLUMN_NAME") +
                       (ix.GetBoolean("NON_UNIQUE") ? " non-unique" : " unique"));
    // A two-column index gives one row per column in order, data1 before data2.
    EXPECT_EQ(rows, (std::vector<std::string>{"DataIndex.data1 unique", "DataIndex.data2 unique",
                                              "PrimaryKey.row unique"}));
    Connect("meza__test.mdb");
    TZResultSet plain = conn.GetIndexInfo("", "", "merchant_taylors", false, false);
    ASSERT_TRUE(plain.Next());
    EXPECT_EQ(plain.GetString("INDEX_NAME"), "Id No");
    // The single index of merchant_taylors is named Id No and is not unique.
    EXPECT_TRUE(plain.GetBoolean("NON_UNIQUE"));
}

TEST_F(AdoDriver, CountsRowsAndNonNullValues)
{
    Connect("meza__test.mdb");
    EXPECT_EQ(Query("SELECT Count(*) FROM merchant_taylors")->GetString(1), "20");
    // Lower-case keywords, brackets and a trailing semicolon are accepted, giving the same count
    // as Count(*).
    EXPECT_EQ(Query("select count([Id No]) from [merchant_taylors];")->GetString(1), "20");
    // Livery holds two dates (mdb-export agrees); Count(column) counts values, not rows.
    EXPECT_EQ(Query("SELECT Count(Livery) FROM merchant_taylors")->GetString(1), "2");
    auto q = Query("SELECT * FROM merchant_taylors");
    EXPECT_EQ(q->RecordCount(), 20);
}

// Last() lands on the same row that a forward scan ends on, here the 51st.
TEST_F(AdoDriver, LastRowIsTheLastRowOfTheScan)
{
    Connect("database-js-adodb__test.mdb");
    auto q = Query("SELECT * FROM states");
    std::string last;
    for (; !q->Eof(); q->Next())
        last = q->FieldByName("State").AsString();
    auto q2 = Query("SELECT * FROM states");
    q2->Last();
    EXPECT_EQ(q2->FieldByName("State").AsString(), last);
    EXPECT_EQ(q2->RecordCount(), 51);
}

// Only SELECT * FROM table and the Count forms are accepted; anything else is an EDatabaseError
// whose message names that form.
TEST_F(AdoDriver, RefusesOtherStatementsClearly)
{
    Connect("meza__test.mdb");
    // A column list, WHERE, DELETE, an unclosed bracket, two tables, Count with two arguments and
    // a missing FROM are all refused.
    for (const char* sql :
         {"SELECT Surname FROM merchant_taylors", "SELECT * FROM merchant_taylors WHERE 1=1",
          "DELETE FROM merchant_taylors", "SELECT * FROM [merchant_taylors", "SELECT * FROM a, b",
          "SELECT Count(a, b) FROM merchant_taylors", "SELECT *"}) {
        SCOPED_TRACE(sql);
        try {
            Query(sql);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("SELECT * FROM table"), std::string::npos) << e.what();
        }
    }
    // An unknown table also fails; only the type is checked here.
    EXPECT_THROW(Query("SELECT * FROM NoSuchTable"), EDatabaseError);
    EXPECT_THROW(conn.ExecuteDirect("DELETE FROM merchant_taylors"), EDatabaseError);
}

TEST_F(AdoDriver, DataSourceIsTheFileNamedInEitherConnectionString)
{
    qmtest::TempDir dir;
    // The path is the last part of each connection string, and the ";" inside it must not end the
    // value.
    std::string odd = dir.File("maps;old.mdb");  // a ";" inside the path
    std::filesystem::copy_file(qmtest::Fixture("meza__test.mdb"), odd);
    const std::string strings[] = {
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + odd,
        "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=false;Data Source=" + odd,
    };
    for (const std::string& s : strings) {
        EXPECT_EQ(AdoDataSource(s), odd);
        TZConnection c;
        c.Protocol = "ado";
        c.Database = s;
        c.Connect();
        EXPECT_EQ(c.GetTables("", "", "", {"TABLE"}).RowCount(), 1u);
    }
    // When Data Source is not last, a ";" ends the path: "/x/y.mdb;Mode=Read" gives "/x/y.mdb".
    EXPECT_EQ(AdoDataSource("Data Source=/x/y.mdb;Mode=Read"), "/x/y.mdb");
    // Without a Data Source the result is empty, which Connect turns into the error below.
    EXPECT_EQ(AdoDataSource("Provider=Microsoft.Jet.OLEDB.4.0"), "");
}

// Opening errors name their cause: the missing Data Source key, the missing file's path, or the
// password on a protected map.
TEST_F(AdoDriver, OpeningFailuresAreClear)
{
    struct Case {
        const char* database;
        const char* expected;
    };
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;", "Data Source"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such/file.mdb", "/no/such/file.mdb"},
    };
    for (const Case& c : cases) {
        TZConnection bad;
        bad.Protocol = "ado";
        bad.Database = c.database;
        try {
            bad.Connect();
            ADD_FAILURE() << c.database;
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    TZConnection locked;
    locked.Protocol = "ado";
    // A string holding only Data Source, with no Provider, gets as far as the password check.
    locked.Database = "Data Source=" + qmtest::Fixture("mdb-reader__V2000_with-password.mdb");
    try {
        locked.Connect();
        ADD_FAILURE() << "a password-protected map was opened";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
    }
}

}  // namespace
