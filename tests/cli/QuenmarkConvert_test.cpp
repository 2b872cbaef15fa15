// Runs the quenmark-convert program itself and checks its exit statuses.

#include "jet/ReaderTools.h"
#include "cli/CliRun.h"
#include "support/DamagedLongValue.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using clitest::Q;
using clitest::RunConvert;
using clitest::RunResult;

TEST(QuenmarkConvert, ExitStatuses)
{
    qmtest::TempDir dir;
    std::string map = dir.File("town.dbm");
    qmtest::MakeSampleMap(map);
    // A file with the .dbm extension whose contents are not a SQLite database.
    qmtest::WriteFile(dir.File("junk.dbm"), "not a map");

    EXPECT_EQ(RunConvert("--version").output, "quenmark-convert 1.3.0.0\n");
    EXPECT_EQ(RunConvert("--help").status, 0);
    // An empty command line and an unknown extension are both usage errors, status 2.
    EXPECT_EQ(RunConvert("").status, 2);
    EXPECT_EQ(RunConvert("'" + dir.File("town.xyz") + "'").status, 2);

    RunResult missing = RunConvert("'" + dir.File("none.dbm") + "' '" + dir.File("o.dbm") + "'");
    // A missing source gives status 3 and says "not found".
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.output.find("not found"), std::string::npos);

    RunResult junk = RunConvert("-q '" + dir.File("junk.dbm") + "' '" + dir.File("o.dbm") + "'");
    // A source with the right extension but wrong contents fails with status 1 and the SQLite
    // message.
    EXPECT_EQ(junk.status, 1);
    EXPECT_NE(junk.output.find("is not a valid SQLite database"), std::string::npos);

    RunResult copy = RunConvert("-q '" + map + "' '" + dir.File("copy.dbm") + "'");
    EXPECT_EQ(copy.status, 0) << copy.output;
    // A successful run under -q prints nothing at all.
    EXPECT_EQ(copy.output, "");
    EXPECT_TRUE(std::filesystem::exists(dir.File("copy.dbm")));

    RunResult repair = RunConvert("--repair '" + map + "'");
    EXPECT_EQ(repair.status, 0) << repair.output;
    EXPECT_NE(repair.output.find("Reading ZoneTbl"), std::string::npos);  // plain lines off a terminal
    // The repair keeps the original as town_bak.dbm.
    EXPECT_TRUE(std::filesystem::exists(dir.File("town_bak.dbm")));
}

TEST(QuenmarkConvert, RelativeNamesAreResolvedAgainstTheCurrentFolder)
{
    qmtest::TempDir dir;
    qmtest::MakeSampleMap(dir.File("town.dbm"));
    // The shell changes into the test folder first, so both bare names resolve there. std::system
    // returns 0 only if the program succeeds.
    std::string command =
        "cd '" + dir.Path().string() + "' && " + QM_BIN_DIR + "/quenmark-convert -q town.dbm copy.dbm";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("copy.dbm")));
}

TEST(QuenmarkConvert, RecordsThatCannotBeCopiedAreReportedWithStatus4)
{
    qmtest::TempDir dir;
    std::string map = dir.File("rooms.dbm"), harrow = dir.File("rooms.mdb");
    // Row 17's Notes is 2345 'x' characters, made by printf's '%.*c'. The other rows hold short
    // values.
    qmtest::RunSqlite(map, {"CREATE TABLE Rooms (Id INTEGER, Name VARCHAR(20), Notes TEXT)",
                            "INSERT INTO Rooms VALUES (16, 'a', 'one')",
                            "INSERT INTO Rooms VALUES (17, 'b', printf('%.*c', 2345, 'x'))",
                            "INSERT INTO Rooms VALUES (18, 'd', 'three')"});
    ASSERT_EQ(RunConvert("-q '" + map + "' '" + harrow + "'").status, 0);
    // Record 17's memo now points beyond the file: that row alone cannot be read.
    qmtest::DamageLongValue(harrow, 2 * 2345);
    RunResult r = RunConvert("-q '" + harrow + "' '" + dir.File("out.dbm") + "'");
    // Status 4 means the run finished but some records could not be copied.
    EXPECT_EQ(r.status, 4);
    // The error line names the record by its Id and the table, and ends in CR LF.
    EXPECT_NE(r.output.find("Error converting record 17 of table Rooms\r\n"), std::string::npos) << r.output;
    // The rows on either side of the damaged record are still copied.
    EXPECT_EQ(qmtest::QuerySqlite(dir.File("out.dbm"), "SELECT Id FROM Rooms ORDER BY Id"),
              (std::vector<std::string>{"16", "18"}));
}

TEST(QuenmarkConvert, LoggingToAFileRecordsTheStatements)
{
    qmtest::TempDir dir;
    qmtest::MakeSampleMap(dir.File("town.dbm"));
    std::string log = dir.File("run.log");
    // QM_LOG_FILE is set for this command only, as a shell prefix before the program.
    std::string command = "QM_LOG_FILE='" + log + "' " + std::string(QM_BIN_DIR) + "/quenmark-convert -q '" +
                          dir.File("town.dbm") + "' '" + dir.File("o.dbm") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // The log records the statements the run executes, including the one that creates ZoneTbl in
    // the destination.
    EXPECT_NE(qmtest::ReadFile(log).find("CREATE TABLE ZoneTbl"), std::string::npos);
}

// A map with no table to copy became a file of no bytes, which the program
// then refused as a source; now it is an empty map, and the run says so.
TEST(QuenmarkConvert, AMapWithNothingToCopySaysSoAndGivesAMapThatRepairs)
{
    qmtest::TempDir dir;
    std::string map = dir.File("blank.dbm");
    // The only table's name holds a blank, so it is skipped and nothing is left to copy.
    qmtest::RunSqlite(map, {"CREATE TABLE [Only Blank] (N INTEGER)"});
    for (const char* ext : {".dbm", ".mdb"}) {
        std::string out = dir.File(std::string("out") + ext);
        // Without -q, the note must name the source.
        RunResult r = RunConvert(Q(map) + " " + Q(out));
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("nothing to copy: " + map), std::string::npos) << r.output;
        // The empty result must itself be accepted by --repair, which also finds nothing to copy.
        r = RunConvert("--repair " + Q(out));
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("nothing to copy"), std::string::npos) << r.output;
    }
}

}  // namespace
