// Tessel to Harrow and back through the program, checked by our own reader,
// the writer's checker and mdbtools.

#include "cli/CliRun.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The standard output of a shell command (mdbtools).
std::string Output(const std::string& command)
{
    std::string out;
    // If popen fails, an empty string comes back, and the comparisons that use it then fail.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0 at the end of the output.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string JetCheck(const std::string& map)
{
    // Runs the built jetcheck on the map and returns everything it printed. The tests search that
    // text for "consistent".
    return qmtest::RunProgram(qmtest::BuiltProgram("jetcheck"), {map}).output;
}

std::vector<std::string> Rows(const std::string& map, const std::string& table)
{
    // Each row becomes one string with quote() applied to each value, for example 1|'Town'|1, so a
    // value that changes type also changes the string. ORDER BY 1 sorts on that string, so the
    // order of rows in the file does not matter.
    return qmtest::QuerySqlite(map,
                               "SELECT quote(ZoneId) || '|' || quote(Name) || '|' || quote(Enabled) FROM " +
                                   table + " ORDER BY 1");
}

TEST(HarrowRoundTrip, TesselToHarrowAndBackKeepsTablesAndValues)
{
    qmtest::TempDir dir;
    std::string town = dir.File("town.dbm"), harrow = dir.File("town.mdb"), back = dir.File("back.dbm");
    qmtest::MakeSampleMap(town);

    ASSERT_EQ(clitest::RunConvert("-q " + clitest::Q(town) + " " + clitest::Q(harrow)).status, 0);
    EXPECT_NE(JetCheck(harrow).find("consistent"), std::string::npos);
    // mdb-count prints the row count. The sample map holds three objects.
    EXPECT_EQ(Output("mdb-count '" + harrow + "' ObjectTbl"), "3\n");
    EXPECT_NE(Output("mdb-export '" + harrow + "' ZoneTbl").find("1,\"Town\",1"), std::string::npos);

    ASSERT_EQ(clitest::RunConvert("-q " + clitest::Q(harrow) + " " + clitest::Q(back)).status, 0);
    EXPECT_EQ(Rows(back, "ZoneTbl"), Rows(town, "ZoneTbl"));
    // The index must come back with its name, table and column.
    EXPECT_EQ(qmtest::QuerySqlite(back, "SELECT sql FROM sqlite_master WHERE name = 'ObjZone'"),
              std::vector<std::string>{"CREATE INDEX ObjZone ON ObjectTbl ([ZoneId])"});
    // ObjNo joined with Deleted must give "1N,2Y,3N": object 2 alone stays marked deleted after
    // two conversions.
    EXPECT_EQ(qmtest::QuerySqlite(back, "SELECT group_concat(ObjNo || Deleted) FROM ObjectTbl"),
              std::vector<std::string>{"1N,2Y,3N"});
}

TEST(HarrowRoundTrip, RepairOfAHarrowMapRewritesItConsistently)
{
    qmtest::TempDir dir;
    std::string town = dir.File("town.dbm"), harrow = dir.File("town.mdb");
    qmtest::MakeSampleMap(town);
    ASSERT_EQ(clitest::RunConvert("-q " + clitest::Q(town) + " " + clitest::Q(harrow)).status, 0);
    const std::string before = qmtest::ReadFile(harrow);

    ASSERT_EQ(clitest::RunConvert("-q --repair " + clitest::Q(harrow)).status, 0);
    // Repair keeps the original bytes in a backup named with "_bak" before the extension.
    EXPECT_EQ(qmtest::ReadFile(dir.File("town_bak.mdb")), before);
    EXPECT_NE(JetCheck(harrow).find("consistent"), std::string::npos);
    // The repair clears every row's Deleted flag.
    EXPECT_EQ(Output("mdb-export -H '" + harrow + "' ObjectTbl | cut -d, -f4 | sort -u"), "0\n");
}

}  // namespace
