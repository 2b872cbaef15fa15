// Runs the quenmark-convert program itself and checks its exit statuses.

#include "jet/ReaderTools.h"
#include "cli/CliRun.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using clitest::RunConvert;
using clitest::RunResult;

TEST(QuenmarkConvert, ExitStatuses)
{
    qmtest::TempDir dir;
    std::string map = dir.File("town.dbm");
    qmtest::MakeSampleMap(map);
    qmtest::WriteFile(dir.File("junk.dbm"), "not a map");

    EXPECT_EQ(RunConvert("--version").output, "quenmark-convert 1.3.0.0\n");
    EXPECT_EQ(RunConvert("--help").status, 0);
    EXPECT_EQ(RunConvert("").status, 2);
    EXPECT_EQ(RunConvert("'" + dir.File("town.xyz") + "'").status, 2);

    RunResult missing = RunConvert("'" + dir.File("none.dbm") + "' '" + dir.File("o.dbm") + "'");
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.output.find("not found"), std::string::npos);

    RunResult junk = RunConvert("-q '" + dir.File("junk.dbm") + "' '" + dir.File("o.dbm") + "'");
    EXPECT_EQ(junk.status, 1);
    EXPECT_NE(junk.output.find("is not a valid SQLite database"), std::string::npos);

    RunResult copy = RunConvert("-q '" + map + "' '" + dir.File("copy.dbm") + "'");
    EXPECT_EQ(copy.status, 0) << copy.output;
    EXPECT_EQ(copy.output, "");
    EXPECT_TRUE(std::filesystem::exists(dir.File("copy.dbm")));

    RunResult repair = RunConvert("--repair '" + map + "'");
    EXPECT_EQ(repair.status, 0) << repair.output;
    EXPECT_NE(repair.output.find("Reading ZoneTbl"), std::string::npos);  // plain lines off a terminal
    EXPECT_TRUE(std::filesystem::exists(dir.File("town_bak.dbm")));
}

TEST(QuenmarkConvert, RelativeNamesAreResolvedAgainstTheCurrentFolder)
{
    qmtest::TempDir dir;
    qmtest::MakeSampleMap(dir.File("town.dbm"));
    std::string command =
        "cd '" + dir.Path().string() + "' && " + QM_BIN_DIR + "/quenmark-convert -q town.dbm copy.dbm";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("copy.dbm")));
}

TEST(QuenmarkConvert, RecordsThatCannotBeCopiedAreReportedWithStatus4)
{
    qmtest::TempDir dir;
    std::string map = dir.File("rooms.dbm");
    // No Harrow text starts with U+FEFF (Jet's compression mark): that row alone is not copied.
    qmtest::RunSqlite(map, {"CREATE TABLE Rooms (Id INTEGER, Name VARCHAR(20), Vnum INTEGER)",
                            "INSERT INTO Rooms VALUES (16, 'a', 1)",
                            "INSERT INTO Rooms VALUES (17, char(65279) || 'b', 2)",
                            "INSERT INTO Rooms VALUES (18, 'd', 3)"});
    RunResult r = RunConvert("-q '" + map + "' '" + dir.File("out.mdb") + "'");
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.output.find("Error converting record 17 of table Rooms\r\n"), std::string::npos) << r.output;
    std::vector<std::string> ids;
    for (const auto& row : jettest::MdbExport(dir.File("out.mdb"), "Rooms").rows)
        ids.push_back(row.at(0));
    EXPECT_EQ(ids, (std::vector<std::string>{"16", "18"}));
}

TEST(QuenmarkConvert, LoggingToAFileRecordsTheStatements)
{
    qmtest::TempDir dir;
    qmtest::MakeSampleMap(dir.File("town.dbm"));
    std::string log = dir.File("run.log");
    std::string command = "QM_LOG_FILE='" + log + "' " + std::string(QM_BIN_DIR) + "/quenmark-convert -q '" +
                          dir.File("town.dbm") + "' '" + dir.File("o.dbm") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(qmtest::ReadFile(log).find("CREATE TABLE ZoneTbl"), std::string::npos);
}

}  // namespace
