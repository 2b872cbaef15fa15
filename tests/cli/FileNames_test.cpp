// Names as users type them, on the system they type them on: any script,
// drive letters and backslashes on Windows, a name differing only in case
// (one file on Windows), and a destination another program holds open.

#include "cli/CliRun.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using clitest::Q;
using clitest::RunConvert;
using clitest::RunResult;

// Turns every "/" into "\\" on any system. Only the Windows-only test below uses it.
std::string Backslashed(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

TEST(FileNames, MapsNamedInAnyScriptConvertBothWays)
{
    qmtest::TempDir dir;
    // There is one name per step, each in a different script: the Tessel source, the Harrow copy
    // and the Tessel map converted back.
    const std::string tessel = dir.File("Ünïcödé.dbm"), harrow = dir.File("東京.mdb"),
                      back = dir.File("кафе.dbm");
    qmtest::MakeSampleMap(tessel);
    RunResult there = RunConvert(Q(tessel) + " " + Q(harrow));
    ASSERT_EQ(there.status, 0) << there.output;
    // Without -q the program names the destination. The name must appear exactly as given,
    // including its non-ASCII characters.
    EXPECT_NE(there.output.find("into " + harrow), std::string::npos) << there.output;
    RunResult back_ = RunConvert("-q --verify " + Q(harrow) + " " + Q(back));
    EXPECT_EQ(back_.status, 0) << back_.output;
    // The zone names are compared in ZoneId order, so the round trip must keep every zone's name.
    EXPECT_EQ(qmtest::QuerySqlite(back, "SELECT Name FROM ZoneTbl ORDER BY ZoneId"),
              qmtest::QuerySqlite(tessel, "SELECT Name FROM ZoneTbl ORDER BY ZoneId"));
    // Exactly these three files remain, so neither run leaves a backup or other extra file beside
    // them.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Ünïcödé.dbm", "кафе.dbm", "東京.mdb"}));
}

TEST(FileNames, DriveLettersBackslashesAndRelativeNamesWork)
{
    if (!platform::kWindows)
        GTEST_SKIP() << "Windows names";
    qmtest::TempDir dir;
    const std::string map = dir.File("town.dbm");
    qmtest::MakeSampleMap(map);
    std::filesystem::create_directory(dir.Path() / "sub");
    // The second case builds its name by cutting around the drive prefix, so the path must start
    // with a letter and ':'.
    ASSERT_EQ(map[1], ':') << "the test folder has a drive letter: " << map;
    const struct {
        std::vector<std::string> arguments;
        const char* written;
    } cases[] = {
        {{"-q", Backslashed(map), Backslashed(dir.File("a.mdb"))}, "a.mdb"},
        {{"-q", map.substr(0, 2) + "/" + map.substr(3), dir.File("b.mdb")}, "b.mdb"},
        {{"-q", "town.dbm", "sub\\c.mdb"}, "sub\\c.mdb"},
        {{"-q", ".\\sub\\..\\town.dbm", "sub/d.mdb"}, "sub\\d.mdb"},
    };
    for (const auto& c : cases) {
        const qmtest::ProgramResult r =
            qmtest::RunProgram(qmtest::BuiltProgram("quenmark-convert"), c.arguments, {}, dir.File(""));
        EXPECT_EQ(r.status, 0) << c.written << ": " << r.output;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / c.written)) << c.written;
    }
}

TEST(FileNames, ANameDifferingInCaseIsTheSameMapOnWindowsOnly)
{
    qmtest::TempDir dir;
    qmtest::MakeSampleMap(dir.File("town.dbm"));
    const std::string before = qmtest::ReadFile(dir.File("town.dbm"));
    // Only town.dbm exists, and the repair names it in upper case.
    RunResult r = RunConvert("-q --repair " + Q(dir.File("TOWN.DBM")));
    if (platform::kWindows) {
        EXPECT_EQ(r.status, 0) << r.output;
        // The backup takes the typed name's case ("TOWN_bak.DBM") and holds the original bytes,
        // while the repaired map keeps its own name.
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"TOWN_bak.DBM", "town.dbm"}));
        EXPECT_EQ(qmtest::ReadFile(dir.File("TOWN_bak.DBM")), before);
    } else {
        // No backup or other file is created either.
        EXPECT_EQ(r.status, 3) << r.output;  // no such map
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"town.dbm"}));
    }
}

// Windows keeps a file another program holds from being replaced: the run
// fails, says so, and leaves every file as it was.  POSIX replaces it.
TEST(FileNames, ADestinationHeldOpenFailsCleanlyOnWindows)
{
    qmtest::TempDir dir;
    const std::string source = dir.File("town.dbm"), dest = dir.File("town.mdb");
    qmtest::MakeSampleMap(source);
    // The first conversion creates the destination, so the second run has a file to replace.
    ASSERT_EQ(RunConvert("-q " + Q(source) + " " + Q(dest)).status, 0);
    const std::string before = qmtest::ReadFile(dest);
    const std::vector<std::string> files = dir.Names();
    std::error_code error;
    // The holder stays open through the whole second run and is closed only after it.
    platform::File holder = platform::File::Open(dest, platform::OpenMode::ReadHoldingName, error);
    ASSERT_TRUE(holder.IsOpen()) << error.message();
    RunResult r = RunConvert("-q " + Q(source) + " " + Q(dest));
    holder.Close();
    // Elsewhere the second run's success is all that is checked.
    if (!platform::kWindows) {
        EXPECT_EQ(r.status, 0) << r.output;
        return;
    }
    // On Windows the failure is status 1 with the message. The destination's bytes and the
    // folder's file list are both unchanged, so no temporary or backup file is left.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("nothing was changed"), std::string::npos) << r.output;
    EXPECT_EQ(qmtest::ReadFile(dest), before);
    EXPECT_EQ(dir.Names(), files);
}

}  // namespace
