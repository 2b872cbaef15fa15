#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace {

CliOptions Parse(std::vector<std::string> args)
{
    return ParseCliOptions(args, "/home/me");
}

TEST(CliOptions, FormatsAndDestinationFollowTheNames)
{
    struct Case {
        std::vector<std::string> args;
        std::string source, destination;
        MapFormat from, to;
    };
    const Case cases[] = {
        {{"town.mdb"}, "/home/me/town.mdb", "/home/me/town.dbm", 0, 1},
        {{"maps/Town.DBM"}, "/home/me/maps/Town.DBM", "/home/me/maps/Town.mdb", 1, 0},
        {{"/m/a.mdb", "../b.dbm"}, "/m/a.mdb", "/home/b.dbm", 0, 1},
        {{"a.mdb", "b.MDB"}, "/home/me/a.mdb", "/home/me/b.MDB", 0, 0},
        {{"--from", "dbm", "a.sqlite"}, "/home/me/a.sqlite", "/home/me/a.mdb", 1, 0},
        {{"--to=dbm", "a.mdb", "b.out"}, "/home/me/a.mdb", "/home/me/b.out", 0, 1},
        {{"-q", "--", "-odd.mdb"}, "/home/me/-odd.mdb", "/home/me/-odd.dbm", 0, 1},
    };
    for (const Case& c : cases) {
        CliOptions o = Parse(c.args);
        EXPECT_EQ(o.action, CliOptions::Action::Convert);
        EXPECT_EQ(o.source, c.source);
        EXPECT_EQ(o.destination, c.destination);
        EXPECT_EQ(o.sourceFormat, c.from) << c.source;
        EXPECT_EQ(o.destFormat, c.to) << c.source;
    }
}

TEST(CliOptions, RepairNamesOneMap)
{
    CliOptions o = Parse({"--repair", "-q", "world.dbm"});
    EXPECT_EQ(o.action, CliOptions::Action::Repair);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.source, "/home/me/world.dbm");
    EXPECT_EQ(o.sourceFormat, kTesselFormat);
}

TEST(CliOptions, UnusableCommandLinesAreUsageErrors)
{
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"a.txt"},
        {"a.mdb", "b.txt"},
        {"a"},
        {"--from", "xls", "a.mdb"},
        {"--from"},
        {"--bogus", "a.mdb"},
        {"a.mdb", "b.dbm", "c.dbm"},
        {"--repair", "a.mdb", "b.mdb"},
        {"--repair", "--to", "dbm", "a.mdb"},
    };
    for (const auto& args : bad)
        EXPECT_THROW(Parse(args), CliUsageError) << (args.empty() ? "<none>" : args[0]);
}

}  // namespace
