// The stages writing for a Harrow destination.  The statements and values
// go to an SQLite file here, which takes the Access dialect's type names,
// so that what the stages hand over can be read back.

#include "StageFixture.h"

using namespace stagetest;

namespace {

class HarrowDialect : public StageTest {
protected:
    // Runs the three stages for every table of src.dbm into dst.dbm with the
    // context saying "Harrow destination".
    void RunStages(bool repair, const std::vector<std::string>& tables)
    {
        TZConnection source, destination;
        source.Protocol = destination.Protocol = "sqlite-3";
        source.Database = File("src.dbm");
        source.ReadOnly = true;
        destination.Database = File("dst.dbm");
        source.Connect();
        destination.Connect();
        TZQuery query;
        query.Connection = &source;
        ConversionContext context;
        context.DestinationFormat = kHarrowFormat;
        context.Repair = repair;
        context.SourceConnection = &source;
        context.DestinationConnection = &destination;
        context.SourceQuery = &query;
        for (const std::string& table : tables) {
            query.Close();
            query.SetSQL("SELECT * FROM " + table);
            query.Open();
            CreateTableFromSource(context, table);
            TransferRows(context, table);
            CreateIndexes(context, table);
        }
    }
};

TEST_F(HarrowDialect, RoomsTableBooleansAndRepair)
{
    RunSql(File("src.dbm"), {"CREATE TABLE Rooms (Id INTEGER, Title VARCHAR(40) DEFAULT 'none', "
                             "Dark BOOLEAN DEFAULT Yes, Weight FLOAT NOT NULL, Deleted BOOLEAN DEFAULT 1, "
                             "Notes TEXT, Icon BLOB, ZoneId SMALLINT)",
                             "CREATE INDEX ByZone ON Rooms (ZoneId)",
                             "INSERT INTO Rooms VALUES (1, 'Hall', 'Y', 2.5, 'Y', 'x', X'01', 3), "
                             "(2, 'Gate', 'N', 1.5, NULL, NULL, NULL, 3)"});
    RunStages(true, {"Rooms"});

    EXPECT_EQ(LoggedSql("Creating Table"),
              std::vector<std::string>{"CREATE TABLE Rooms ([Id] INTEGER PRIMARY KEY,[Title] VARCHAR(40) "
                                       "DEFAULT 'none',[Dark] BIT DEFAULT 1,[Weight] DOUBLE NOT NULL,"
                                       "[Deleted] BIT DEFAULT 0,[Notes] MEMO,[Icon] LONGBINARY,"
                                       "[ZoneId] SMALLINT)"});
    EXPECT_EQ(LoggedSql("Creating Index"),
              std::vector<std::string>{"CREATE INDEX ByZone ON Rooms ([ZoneId])"});
    // Booleans arrive as the integers 1 and 0; a repair clears Deleted.
    auto rows = Query(File("dst.dbm"), "SELECT Dark, Deleted FROM Rooms ORDER BY Id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].storage, SQLITE_INTEGER);
    EXPECT_EQ(rows[0][0].integer, 1);
    EXPECT_EQ(rows[1][0].integer, 0);
    EXPECT_EQ(rows[0][1].storage, SQLITE_INTEGER);
    EXPECT_EQ(rows[0][1].integer, 0);
    EXPECT_EQ(rows[1][1].integer, 0);
    // Both rows are committed (BEGIN/COMMIT TRANSACTION for this dialect).
    EXPECT_EQ(Query(File("dst.dbm"), "SELECT count(*) FROM Rooms").at(0).at(0).integer, 2);
}

TEST_F(HarrowDialect, NamesWithBracketsCannotBeWrittenToAHarrowMap)
{
    RunSql(File("src.dbm"), {"CREATE TABLE T (\"a]b\" INTEGER)"});
    EXPECT_THROW(RunStages(false, {"T"}), std::exception);
    EXPECT_TRUE(LoggedSql("Creating Table").empty());
}

}  // namespace
