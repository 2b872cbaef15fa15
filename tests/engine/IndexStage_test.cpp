#include "StageFixture.h"

#include "db/jet/AdoWrite.h"
#include "engine/EngineError.h"

#include <algorithm>

using namespace stagetest;

namespace {

class IndexCreation : public StageTest {
protected:
    // Runs the index stage alone for one table of src.dbm into dst.dbm.
    void CreateIndexesOf(const std::string& table)
    {
        TZConnection source, destination;
        source.Protocol = destination.Protocol = "sqlite-3";
        source.Database = File("src.dbm");
        destination.Database = File("dst.dbm");
        source.Connect();
        destination.Connect();
        ConversionContext context;
        context.SourceConnection = &source;
        context.DestinationConnection = &destination;
        CreateIndexes(context, table);
    }
};

TEST_F(IndexCreation, OneStatementPerNonUniqueIndexWithAllItsColumnsInOrder)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE Rooms (Id INTEGER PRIMARY KEY, ZoneId INTEGER, Name VARCHAR(20), X INTEGER, "
            "Y INTEGER, Z INTEGER)",
            "CREATE INDEX ByZone ON Rooms (ZoneId)", "CREATE UNIQUE INDEX ByName ON Rooms (Name)",
            "CREATE INDEX ByPlace ON Rooms (Z, X, Y)",
            "INSERT INTO Rooms VALUES (1, 10, 'a', 1, 2, 3), (2, 10, 'b', 1, 2, 3)",
            "CREATE TABLE Plain (Id INTEGER, Code VARCHAR(5) UNIQUE)"});
    ASSERT_TRUE(Convert());
    EXPECT_EQ(LoggedSql("Creating Index"),
              (std::vector<std::string>{"CREATE INDEX ByPlace ON Rooms ([Z],[X],[Y])",
                                        "CREATE INDEX ByZone ON Rooms ([ZoneId])"}));
    std::string dst = File("dst.dbm");
    EXPECT_EQ(SchemaSql(dst, "ByZone"), "CREATE INDEX ByZone ON Rooms ([ZoneId])");
    EXPECT_EQ(Texts(dst, "SELECT name FROM pragma_index_info('ByPlace')"),
              (std::vector<std::string>{"Z", "X", "Y"}));
    // Unique indexes, named or not, are not carried over.
    EXPECT_EQ(Texts(dst, "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
              (std::vector<std::string>{"ByPlace", "ByZone"}));
}

// The destination is prepared with the names an earlier table of the run
// (or a table) already holds; the stage is then run for Rooms alone.
TEST_F(IndexCreation, TakenNameGetsAFreeNameFromTableAndIndex)
{
    RunSql(File("src.dbm"), {"CREATE TABLE Rooms (Id INTEGER, ZoneId INTEGER, Name VARCHAR(20))",
                             "CREATE INDEX ByZone ON Rooms (ZoneId)", "CREATE INDEX ByName ON Rooms (Name)",
                             "CREATE INDEX Fresh ON Rooms (Id, Name)"});
    RunSql(File("dst.dbm"), {"CREATE TABLE Rooms (Id INTEGER, ZoneId INTEGER, Name VARCHAR(20))",
                             "CREATE TABLE Zones (Id INTEGER, Name VARCHAR(20))",
                             "CREATE INDEX BYNAME ON Zones (Name)",        // names compare without case
                             "CREATE TABLE ByZone (Id INTEGER)",           // a table takes a name too
                             "CREATE INDEX rooms_byzone ON Zones (Id)"});  // and so does the first choice

    CreateIndexesOf("Rooms");

    EXPECT_EQ(LoggedSql("Creating Index"),
              (std::vector<std::string>{"CREATE INDEX Rooms_ByName ON Rooms ([Name])",
                                        "CREATE INDEX Rooms_ByZone_2 ON Rooms ([ZoneId])",
                                        "CREATE INDEX Fresh ON Rooms ([Id],[Name])"}));
    EXPECT_EQ(Texts(File("dst.dbm"), "SELECT name FROM sqlite_master WHERE tbl_name = 'Rooms' AND "
                                     "type = 'index' ORDER BY name"),
              (std::vector<std::string>{"Fresh", "Rooms_ByName", "Rooms_ByZone_2"}));
}

// The index names of a Tessel map: "index table [columns]" per index, sorted.
std::vector<std::string> IndexesOf(const std::string& file)
{
    std::vector<std::string> out;
    for (const auto& row :
         Query(file, "SELECT m.name, m.tbl_name, group_concat(i.name) FROM sqlite_master m, "
                     "pragma_index_info(m.name) i WHERE m.type = 'index' GROUP BY m.name"))
        out.push_back(row.at(0).text + " " + row.at(1).text + " [" + row.at(2).text + "]");
    std::sort(out.begin(), out.end());
    return out;
}

// Access keeps index names per table and names a foreign key's index after
// the table it points to; a Harrow map built like that converts in full.
TEST_F(IndexCreation, HarrowIndexNamesThatClashInATesselMapGetStableFreeNames)
{
    const std::string harrow = File("north.mdb");
    ASSERT_NO_THROW(CreateEmptyHarrowMap(harrow));
    {
        AdoWriteSession session(harrow);
        for (const char* sql : {
                 "CREATE TABLE Customers ([Id] INTEGER PRIMARY KEY,[RegionId] INTEGER,[Name] VARCHAR(20))",
                 "CREATE TABLE Region ([Id] INTEGER PRIMARY KEY,[Name] VARCHAR(20))",
                 "CREATE TABLE Shippers ([Id] INTEGER PRIMARY KEY,[Name] VARCHAR(20))",
                 "CREATE INDEX Region ON Customers ([RegionId])",  // the name of a later table
                 "CREATE INDEX ByName ON Customers ([Name])",
                 "CREATE INDEX ByName ON Shippers ([Name])",          // two tables, one index name
                 "CREATE INDEX Customers_Region ON Region ([Name])",  // the first free choice above
             })
            session.ExecuteDirect(sql);
        session.Finish();
    }
    const std::vector<std::string> expected = {
        "ByName Customers [Name]", "Customers_Region Customers [RegionId]",
        "Region_Customers_Region Region [Name]", "Shippers_ByName Shippers [Name]"};

    ASSERT_TRUE(run.Convert(harrow, File("north.dbm"), kHarrowFormat, kTesselFormat, false));
    EXPECT_EQ(IndexesOf(File("north.dbm")), expected);
    EXPECT_EQ(Texts(File("north.dbm"), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (std::vector<std::string>{"Customers", "Region", "Shippers"}));
    std::vector<std::string> logged;
    for (const LogEntry& e : Log())
        if (e.kind == "MESSAGE" && e.text.rfind("Index name", 0) == 0)
            logged.push_back(e.text);
    EXPECT_EQ(logged, (std::vector<std::string>{"Index name Region is taken: using Customers_Region",
                                                "Index name Customers_Region is taken: using "
                                                "Region_Customers_Region",
                                                "Index name ByName is taken: using Shippers_ByName"}));

    // Another run gives the same names, and a Tessel copy of the result keeps them.
    ASSERT_TRUE(run.Convert(harrow, File("again.dbm"), kHarrowFormat, kTesselFormat, false));
    EXPECT_EQ(IndexesOf(File("again.dbm")), expected);
    ASSERT_TRUE(run.Convert(File("north.dbm"), File("copy.dbm"), kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(IndexesOf(File("copy.dbm")), expected);
}

TEST_F(IndexCreation, RejectedIndexRaisesTheMessageAndLogsTheStatement)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE Rooms (Id INTEGER, ZoneId INTEGER)", "CREATE INDEX ByZone ON Rooms (ZoneId)"});
    RunSql(File("dst.dbm"), {"CREATE TABLE Rooms (Id INTEGER)"});  // no ZoneId column
    const std::string statement = "CREATE INDEX ByZone ON Rooms ([ZoneId])";
    try {
        CreateIndexesOf("Rooms");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("ZoneId"), std::string::npos);
        EXPECT_EQ(message.find(statement), std::string::npos) << message;
        bool logged = false;
        for (const stagetest::LogEntry& entry : Log())
            logged = logged || (entry.kind == "SQL" && entry.text == statement &&
                                entry.title.find(message) != std::string::npos);
        EXPECT_TRUE(logged);
    }
}

}  // namespace
