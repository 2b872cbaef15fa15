#include "StageFixture.h"

#include "engine/EngineError.h"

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
