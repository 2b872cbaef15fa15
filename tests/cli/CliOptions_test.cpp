/*
 * Tests ParseCliOptions directly, without starting the program. Each test parses an argument list
 * against the fixed current folder "/home/me" and checks the fields it fills: the action, the
 * resolved source and destination names, both formats and the flags. Expected names are written
 * with "/" and passed through Native, so one table of cases serves on every system. Usage errors
 * are checked two ways: by the exact message in CliUsageError, and by whether such an error is
 * thrown at all.
 */
#include "cli/CliOptions.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

CliOptions Parse(std::vector<std::string> args)
{
    // The second argument is the folder that relative names resolve against, so "town.mdb" becomes
    // "/home/me/town.mdb".
    return ParseCliOptions(args, "/home/me");
}

// A name as the system writes it: with "\" between folders on Windows.
std::string Native(std::string name)
{
    // On other systems the name comes back unchanged.
    if (platform::kWindows)
        std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

TEST(CliOptions, FormatsAndDestinationFollowTheNames)
{
    struct Case {
        std::vector<std::string> args;
        std::string source, destination;
        MapFormat from, to;
    };
    // Rows in order: the extension alone picks the format, whatever its case ("Town.DBM" reads as
    // Tessel). A missing destination takes the source's name with the other format's extension
    // (town.mdb gives town.dbm). "../b.dbm" climbs from /home/me to /home/b.dbm. Two .mdb names
    // convert Harrow to Harrow. --from dbm lets an unknown extension like .sqlite be read, and
    // --to=dbm names the format of b.out. After "--", "-odd.mdb" is a name, not an option.
    const Case cases[] = {
        {{"town.mdb"}, "/home/me/town.mdb", "/home/me/town.dbm", kHarrowFormat, kTesselFormat},
        {{"maps/Town.DBM"}, "/home/me/maps/Town.DBM", "/home/me/maps/Town.mdb", kTesselFormat, kHarrowFormat},
        {{"/m/a.mdb", "../b.dbm"}, "/m/a.mdb", "/home/b.dbm", kHarrowFormat, kTesselFormat},
        {{"a.mdb", "b.MDB"}, "/home/me/a.mdb", "/home/me/b.MDB", kHarrowFormat, kHarrowFormat},
        {{"--from", "dbm", "a.sqlite"}, "/home/me/a.sqlite", "/home/me/a.mdb", kTesselFormat, kHarrowFormat},
        {{"--to=dbm", "a.mdb", "b.out"}, "/home/me/a.mdb", "/home/me/b.out", kHarrowFormat, kTesselFormat},
        {{"-q", "--", "-odd.mdb"}, "/home/me/-odd.mdb", "/home/me/-odd.dbm", kHarrowFormat, kTesselFormat},
    };
    for (const Case& c : cases) {
        CliOptions o = Parse(c.args);
        EXPECT_EQ(o.action, CliOptions::Action::Convert);
        EXPECT_EQ(o.source, Native(c.source));
        EXPECT_EQ(o.destination, Native(c.destination));
        // The source name is printed on failure, so the failing row can be found.
        EXPECT_EQ(o.sourceFormat, c.from) << c.source;
        EXPECT_EQ(o.destFormat, c.to) << c.source;
    }
}

TEST(CliOptions, WindowsNamesAreResolvedOnTheirDrive)
{
    // Drive letters and backslashes are resolved this way only on Windows.
    if (!platform::kWindows)
        GTEST_SKIP() << "Windows names";
    const struct {
        const char* typed;
        const char* source;
    } cases[] = {
        {"town.mdb", "C:\\Users\\me\\town.mdb"},
        {"sub/x.mdb", "C:\\Users\\me\\sub\\x.mdb"},
        {"..\\x.mdb", "C:\\Users\\x.mdb"},
        {"\\maps\\x.mdb", "C:\\maps\\x.mdb"},  // the current drive's root
        {"D:\\maps\\x.mdb", "D:\\maps\\x.mdb"},
        {"d:/maps/./x.MDB", "d:\\maps\\x.MDB"},
    };
    for (const auto& c : cases) {
        // With "C:\\Users\\me" as the current folder, "..\\x.mdb" climbs to C:\\Users, a leading
        // "\\" means the root of drive C, a given drive letter is kept, and a "." segment is
        // dropped while the case of the extension stays.
        CliOptions o = ParseCliOptions({c.typed}, "C:\\Users\\me");
        EXPECT_EQ(o.source, c.source) << c.typed;
        // Each typed name ends in .mdb or .MDB, so each reads as Harrow.
        EXPECT_EQ(o.sourceFormat, kHarrowFormat) << c.typed;
    }
}

TEST(CliOptions, RepairNamesOneMap)
{
    // Options may come before the single name that --repair takes.
    CliOptions o = Parse({"--repair", "-q", "world.dbm"});
    EXPECT_EQ(o.action, CliOptions::Action::Repair);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.source, Native("/home/me/world.dbm"));
    EXPECT_EQ(o.sourceFormat, kTesselFormat);
}

TEST(CliOptions, VerifyCompareAndPasswordFile)
{
    // Options may also follow the map's name. The --option=value form is accepted, and the
    // password file's relative name resolves against the current folder like the maps. With one
    // map named, the destination is derived from it.
    CliOptions run = Parse({"a.mdb", "--verify", "--password-file=pw/secret.txt", "-q"});
    EXPECT_EQ(run.action, CliOptions::Action::Convert);
    EXPECT_TRUE(run.verify);
    EXPECT_TRUE(run.quiet);
    EXPECT_EQ(run.passwordFile, Native("/home/me/pw/secret.txt"));
    EXPECT_EQ(run.destination, Native("/home/me/a.dbm"));

    // This uses the separate-word forms. --to mdb gives b.map, whose extension is unknown, the
    // Harrow format, so both ends are Harrow. verify stays false under --compare.
    CliOptions compare = Parse({"--compare", "a.mdb", "--password-file", "/pw", "--to", "mdb", "b.map"});
    EXPECT_EQ(compare.action, CliOptions::Action::Compare);
    EXPECT_FALSE(compare.verify);
    EXPECT_EQ(compare.passwordFile, Native("/pw"));
    EXPECT_EQ(compare.source, Native("/home/me/a.mdb"));
    EXPECT_EQ(compare.destination, Native("/home/me/b.map"));
    EXPECT_EQ(compare.sourceFormat, kHarrowFormat);
    EXPECT_EQ(compare.destFormat, kHarrowFormat);

    // --help is chosen even though an unknown option follows it: the parse returns Help instead of
    // throwing.
    EXPECT_EQ(Parse({"a.mdb", "--help", "--bogus"}).action, CliOptions::Action::Help);
    EXPECT_EQ(Parse({"--version"}).action, CliOptions::Action::Version);
}

TEST(CliOptions, UsageErrorsSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--bogus", "a.mdb"}, "unknown option --bogus"},
        {{"-x", "a.mdb"}, "unknown option -x"},
        {{"a.mdb", "--from"}, "--from needs a value"},
        {{"a.mdb", "--password-file"}, "--password-file needs a value"},
        {{"--compare", "a.mdb"}, "--compare needs two maps"},
        {{"--compare", "--repair", "a.mdb", "b.mdb"},
         "--compare cannot be combined with --repair or --verify"},
    };
    for (const Case& c : cases) {
        // Parse must throw. Reaching ADD_FAILURE means it accepted the line, and the expected
        // message shows which case did.
        try {
            Parse(c.args);
            ADD_FAILURE() << c.message;
        } catch (const CliUsageError& e) {
            // The messages are compared whole, so any change to the parser's wording must be made
            // here too.
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST(CliOptions, UnusableCommandLinesAreUsageErrors)
{
    // In order: no argument, an unknown extension for either map, a name with no extension, an
    // unknown or missing --from value, an unknown option, three names, --repair with two names or
    // with --to, and --compare with three names or with --verify.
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
        {"--compare", "a.mdb", "b.mdb", "c.mdb"},
        {"--compare", "--verify", "a.mdb", "b.mdb"},
    };
    for (const auto& args : bad)
        EXPECT_THROW(Parse(args), CliUsageError) << (args.empty() ? "<none>" : args[0]);
}

}  // namespace
