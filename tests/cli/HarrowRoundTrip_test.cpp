// Tessel to Harrow and back through the program, checked by our own reader,
// the writer's checker and mdbtools.

#include "cli/CliRun.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string Bin(const std::string& program)
{
    return std::string(QM_BIN_DIR) + "/" + program;
}

std::string Output(const std::string& command)
{
    return clitest::RunShell(command).output;
}

std::vector<std::string> Rows(const std::string& map, const std::string& table)
{
    return qmtest::QuerySqlite(map,
                               "SELECT quote(ZoneId) || '|' || quote(Name) || '|' || quote(Enabled) FROM " +
                                   table + " ORDER BY 1");
}

TEST(HarrowRoundTrip, TesselToHarrowAndBackKeepsTablesAndValues)
{
    qmtest::TempDir dir;
    std::string town = dir.File("town.dbm"), harrow = dir.File("town.mdb"), back = dir.File("back.dbm");
    qmtest::MakeSampleMap(town);

    ASSERT_EQ(std::system((Bin("quenmark-convert") + " -q '" + town + "' '" + harrow + "'").c_str()), 0);
    EXPECT_NE(Output(Bin("jetcheck") + " '" + harrow + "'").find("consistent"), std::string::npos);
    EXPECT_EQ(Output("mdb-count '" + harrow + "' ObjectTbl"), "3\n");
    EXPECT_NE(Output("mdb-export '" + harrow + "' ZoneTbl").find("1,\"Town\",1"), std::string::npos);

    ASSERT_EQ(std::system((Bin("quenmark-convert") + " -q '" + harrow + "' '" + back + "'").c_str()), 0);
    EXPECT_EQ(Rows(back, "ZoneTbl"), Rows(town, "ZoneTbl"));
    EXPECT_EQ(qmtest::QuerySqlite(back, "SELECT sql FROM sqlite_master WHERE name = 'ObjZone'"),
              std::vector<std::string>{"CREATE INDEX ObjZone ON ObjectTbl ([ZoneId])"});
    EXPECT_EQ(qmtest::QuerySqlite(back, "SELECT group_concat(ObjNo || Deleted) FROM ObjectTbl"),
              std::vector<std::string>{"1N,2Y,3N"});
}

TEST(HarrowRoundTrip, RepairOfAHarrowMapRewritesItConsistently)
{
    qmtest::TempDir dir;
    std::string town = dir.File("town.dbm"), harrow = dir.File("town.mdb");
    qmtest::MakeSampleMap(town);
    ASSERT_EQ(std::system((Bin("quenmark-convert") + " -q '" + town + "' '" + harrow + "'").c_str()), 0);
    const std::string before = qmtest::ReadFile(harrow);

    ASSERT_EQ(std::system((Bin("quenmark-convert") + " -q --repair '" + harrow + "'").c_str()), 0);
    EXPECT_EQ(qmtest::ReadFile(dir.File("town_bak.mdb")), before);
    EXPECT_NE(Output(Bin("jetcheck") + " '" + harrow + "'").find("consistent"), std::string::npos);
    // The repair clears every row's Deleted flag.
    EXPECT_EQ(Output("mdb-export -H '" + harrow + "' ObjectTbl | cut -d, -f4 | sort -u"), "0\n");
}

}  // namespace
