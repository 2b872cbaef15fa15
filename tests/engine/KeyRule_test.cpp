// The first integer column is a table's primary key only where its values
// are unique once a null counts as 0; otherwise it is an ordinary column and
// every row is still copied, in both directions and in a repair.

#include "support/Fixtures.h"
#include "StageFixture.h"
#include "jet/ReaderTools.h"
#include "jet/check/Checker.h"

#include <algorithm>
#include <filesystem>

using namespace stagetest;

namespace {

const std::vector<std::string> kRepeatingOrders = {
    "CREATE TABLE OrderLines (OrderId INTEGER, Product VARCHAR(20), Qty SMALLINT)",
    "INSERT INTO OrderLines VALUES (7, 'rope', 1), (7, 'lamp', 2), (8, 'rope', 1), (NULL, 'map', 4)"};

class KeyRule : public StageTest {
protected:
    bool Run(const std::string& from, const std::string& to, MapFormat fromFormat, MapFormat toFormat,
             bool repair = false)
    {
        return run.Convert(File(from), File(to), fromFormat, toFormat, repair);
    }

    // The log messages that name this table.
    std::vector<std::string> Messages(const std::string& table) const
    {
        std::vector<std::string> out;
        for (const LogEntry& e : Log())
            if (e.kind != "SQL" && e.text.find("Table " + table + ":") != std::string::npos)
                out.push_back(e.text);
        return out;
    }

    static bool HasPrimaryKey(const std::string& tesselMap, const std::string& table)
    {
        return SchemaSql(tesselMap, table).find("PRIMARY KEY") != std::string::npos;
    }

    // Whether mdbtools finds a primary key on a Harrow map's table, after the
    // writer's checker has found the file consistent.
    static bool HarrowHasPrimaryKey(const std::string& harrowMap, const std::string& table)
    {
        jet::check::CheckResult check = jet::check::CheckDatabase(harrowMap);
        for (const std::string& p : check.problems)
            ADD_FAILURE() << harrowMap << ": " << p;
        std::string schema = jettest::Run("mdb-schema -T " + jettest::Quote(table) + " " +
                                          jettest::Quote(harrowMap) + " postgres 2>/dev/null");
        EXPECT_NE(schema.find("CREATE TABLE"), std::string::npos) << schema;
        return schema.find("PRIMARY KEY") != std::string::npos;
    }

    // One column of a Harrow map's table as mdb-export prints it, sorted.
    static std::vector<std::string> HarrowColumn(const std::string& harrowMap, const std::string& table,
                                                 std::size_t column)
    {
        std::vector<std::string> values;
        for (const auto& row : jettest::MdbExport(harrowMap, table).rows)
            values.push_back(row.at(column));
        std::sort(values.begin(), values.end());
        return values;
    }
};

TEST_F(KeyRule, TheKeyIsKeptOnlyWhereItsValuesAreUniqueWithNullsAsZero)
{
    struct Case {
        const char* name;
        std::vector<std::string> sql;
        bool keyKept;
        std::vector<std::string> ids;    // the first column of every row arriving, sorted as text
        const char* repeated = nullptr;  // the value the log names, where it is not ids[0]
    } cases[] = {
        {"repeated value",
         {"CREATE TABLE T (Id INTEGER, Name VARCHAR(9))", "INSERT INTO T VALUES (1,'a'),(1,'b'),(2,'c')"},
         false,
         {"1", "1", "2"}},
        {"two nulls",
         {"CREATE TABLE T (Id INTEGER, Name VARCHAR(9))",
          "INSERT INTO T VALUES (NULL,'a'),(NULL,'b'),(5,'c')"},
         false,
         {"0", "0", "5"}},
        {"a null beside a 0",
         {"CREATE TABLE T (Id INTEGER)", "INSERT INTO T VALUES (NULL),(0)"},
         false,
         {"0", "0"}},
        {"one null",
         {"CREATE TABLE T (Id INTEGER)", "INSERT INTO T VALUES (NULL),(1),(2)"},
         true,
         {"0", "1", "2"}},
        {"unique values, no index",
         {"CREATE TABLE T (Id INTEGER)", "INSERT INTO T VALUES (3),(1),(2)"},
         true,
         {"1", "2", "3"}},
        {"the rowid",
         {"CREATE TABLE T (Id INTEGER PRIMARY KEY, Zone INTEGER)", "INSERT INTO T VALUES (1,4),(2,4)"},
         true,
         {"1", "2"}},
        // A unique index compares stored values; 1.25 and 1.75 both read as
        // the integer 1, so they cannot be a key, and arrive as they are.
        {"reals read as one integer",
         {"CREATE TABLE T (Id INT NOT NULL UNIQUE)", "INSERT INTO T VALUES (1.25),(1.75)"},
         false,
         {"1.25", "1.75"},
         "1"},
        // Only the first integer column is a candidate; the later one may repeat.
        {"a later column repeats",
         {"CREATE TABLE T (S SMALLINT, Id INTEGER, Zone INTEGER)", "INSERT INTO T VALUES (1,10,4),(1,11,4)"},
         true,
         {"1", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File("src.dbm"));
        std::filesystem::remove(File("dst.dbm"));
        std::size_t before = Messages("T").size();
        RunSql(File("src.dbm"), c.sql);
        ASSERT_TRUE(Convert());
        EXPECT_EQ(HasPrimaryKey(File("dst.dbm"), "T"), c.keyKept) << SchemaSql(File("dst.dbm"), "T");
        std::vector<std::string> ids = Texts(File("dst.dbm"), "SELECT * FROM T ORDER BY 1");
        EXPECT_EQ(ids, c.ids);
        // The log says why a key was given up, naming the table and the value.
        std::vector<std::string> said = Messages("T");
        said.erase(said.begin(), said.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(said.size(), c.keyKept ? 0u : 1u);
        if (!said.empty()) {
            std::string repeated = c.repeated ? c.repeated : c.ids[0];
            EXPECT_NE(said[0].find("Table T: column Id holds the value " + repeated), std::string::npos)
                << said[0];
        }
    }
}

TEST_F(KeyRule, EveryRowArrivesInBothDirectionsAndInRepairs)
{
    RunSql(File("orders.dbm"), kRepeatingOrders);
    std::vector<std::string> reports;
    run.OnRecordError = [&](const std::string& message) { reports.push_back(message); };
    const std::vector<std::string> orderIds = {"0", "7", "7", "8"};

    // Tessel to Harrow: four rows, no primary key, the null as 0.
    ASSERT_TRUE(Run("orders.dbm", "orders.mdb", kTesselFormat, kHarrowFormat));
    EXPECT_EQ(jettest::MdbCount(File("orders.mdb"), "OrderLines"), 4);
    EXPECT_EQ(HarrowColumn(File("orders.mdb"), "OrderLines", 0), orderIds);
    EXPECT_FALSE(HarrowHasPrimaryKey(File("orders.mdb"), "OrderLines"));
    std::vector<std::string> said = Messages("OrderLines");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("column OrderId holds the value 7 more than once"), std::string::npos) << said[0];

    // Harrow to Tessel: the Harrow map has no key to vouch for the column.
    ASSERT_TRUE(Run("orders.mdb", "back.dbm", kHarrowFormat, kTesselFormat));
    EXPECT_EQ(Texts(File("back.dbm"), "SELECT OrderId FROM OrderLines ORDER BY 1"), orderIds);
    EXPECT_FALSE(HasPrimaryKey(File("back.dbm"), "OrderLines"));

    // A repair of either map keeps every row.
    ASSERT_TRUE(run.Repair(File("orders.dbm"), kTesselFormat));
    EXPECT_EQ(Texts(File("orders.dbm"), "SELECT OrderId FROM OrderLines ORDER BY 1"), orderIds);
    ASSERT_TRUE(run.Repair(File("orders.mdb"), kHarrowFormat));
    EXPECT_EQ(HarrowColumn(File("orders.mdb"), "OrderLines", 0), orderIds);
    EXPECT_FALSE(HarrowHasPrimaryKey(File("orders.mdb"), "OrderLines"));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(KeyRule, AUniqueKeyStaysThePrimaryKeyOfAHarrowMapAndBack)
{
    RunSql(File("rooms.dbm"), {"CREATE TABLE Rooms (Id INTEGER PRIMARY KEY, Zone INTEGER, Name VARCHAR(20))",
                               "INSERT INTO Rooms VALUES (1, 3, 'Hall'), (2, 3, 'Gate')"});
    ASSERT_TRUE(Run("rooms.dbm", "rooms.mdb", kTesselFormat, kHarrowFormat));
    EXPECT_TRUE(HarrowHasPrimaryKey(File("rooms.mdb"), "Rooms"));
    // The Harrow map's key vouches for the column on the way back.
    ASSERT_TRUE(Run("rooms.mdb", "back.dbm", kHarrowFormat, kTesselFormat));
    EXPECT_NE(SchemaSql(File("back.dbm"), "Rooms").find("[Id] INTEGER PRIMARY KEY"), std::string::npos);
    ASSERT_TRUE(run.Repair(File("rooms.mdb"), kHarrowFormat));
    EXPECT_TRUE(HarrowHasPrimaryKey(File("rooms.mdb"), "Rooms"));
    EXPECT_TRUE(Messages("Rooms").empty());
}

// An Access-written file: data2, the first Long column, holds 0 twice and two
// nulls.  Every row of every table arrives, with the values mdbtools reads.
TEST_F(KeyRule, AnAccessWrittenTableWithARepeatingColumnArrivesWhole)
{
    const std::string fixture = qmtest::Fixture("jackcess__testIndexPropertiesV2003.mdb");
    std::filesystem::copy_file(fixture, File("props.mdb"));
    ASSERT_TRUE(Run("props.mdb", "props.dbm", kHarrowFormat, kTesselFormat));
    for (const std::string& table : jettest::MdbTables(File("props.mdb"))) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Query(File("props.dbm"), "SELECT count(*) FROM " + table).at(0).at(0).integer,
                  jettest::MdbCount(File("props.mdb"), table));
    }
    std::vector<std::string> expected;
    for (const auto& row : jettest::MdbExport(File("props.mdb"), "TableIgnoreNulls2").rows)
        expected.push_back(row.at(0) + "|" +
                           (row.at(2) == std::string(1, jettest::kNullMark) ? "0" : row.at(2)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Texts(File("props.dbm"), "SELECT row || '|' || data2 FROM TableIgnoreNulls2 ORDER BY 1"),
              expected);
    EXPECT_FALSE(HasPrimaryKey(File("props.dbm"), "TableIgnoreNulls2"));
}

}  // namespace
