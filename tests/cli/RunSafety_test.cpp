// The program's promises about the files it touches, kept on every system
// through the platform layer: a run killed at any moment leaves the old map
// or the new one under the map's name, and a second run onto a map that
// another run holds is refused and changes nothing.  (tests/robust does the
// same with POSIX signals, resource limits and stopped processes.)

#include "cli/CliRun.h"
#include "engine/MapLock.h"
#include "jet/read/Database.h"
#include "platform/ChildProcess.h"
#include "platform/LockFile.h"
#include "platform/Paths.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using clitest::Q;
using clitest::RunConvert;
using clitest::RunResult;

constexpr int kRows = 40000;  // enough to keep a run busy for a while

// Rows of table Big in a Harrow map, -1 when it has no such table.
long long BigRows(const std::string& map)
{
    auto db = jet::Database::Open(map);
    const auto& names = db->TableNames();
    if (std::find(names.begin(), names.end(), "Big") == names.end())
        return -1;
    return static_cast<long long>(db->OpenTable("Big")->RowCount());
}

TEST(RunSafety, ARunKilledAtAnyMomentLeavesTheOldMapOrTheNewOne)
{
    qmtest::TempDir dir;
    const std::string source = dir.File("big.dbm"), map = dir.File("town.mdb"),
                      backup = dir.File("town_bak.mdb");
    qmtest::RunSqlite(source,
                      {"CREATE TABLE Big (Id INTEGER PRIMARY KEY, Name VARCHAR(40), Size INTEGER)",
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                           std::to_string(kRows) + ") INSERT INTO Big SELECT i, 'room ' || i, i * 7 FROM n",
                       "CREATE INDEX ByName ON Big (Name)"});
    qmtest::MakeSampleMap(dir.File("small.dbm"));
    ASSERT_EQ(RunConvert("-q " + Q(dir.File("small.dbm")) + " " + Q(map)).status, 0);
    qmtest::WriteFile(backup, "an older backup");
    const std::string oldMap = qmtest::ReadFile(map);
    const std::vector<std::string> before = dir.Names();

    // From before the program has started to after it has finished: the
    // moments differ from one machine to the next, the promise does not.
    for (int delayMs : {0, 5, 20, 50, 100, 200, 400, 800, 1600, 60000}) {
        SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
        std::error_code error;
        auto run = qmtest::StartProgram(qmtest::BuiltProgram("quenmark-convert"), {"-q", source, map}, {}, "",
                                        error);
        ASSERT_TRUE(run) << error.message();
        std::string output;
        int status = 0;
        if (delayMs == 60000) {
            status = run->Finish(output);  // not killed: the run ends by itself
            ASSERT_EQ(status, 0) << output;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            run->Kill();
            status = run->Finish(output);
        }
        const bool replaced = qmtest::ReadFile(map) != oldMap;
        if (replaced) {
            EXPECT_EQ(BigRows(map), kRows);  // complete, never a part
            // The old map is kept: under the backup name, or, killed between
            // the two renames, under the name the run held it by, which the
            // next run moves on to the backup name.
            const std::vector<std::string> names = dir.Names();
            EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return dir.File(name) != map && qmtest::ReadFile(dir.File(name)) == oldMap;
            })) << "the old map is gone";
        } else {
            EXPECT_EQ(qmtest::ReadFile(backup), "an older backup");
        }
        // The next run onto the map clears whatever the killed one left.
        RunResult next = RunConvert("-q " + Q(dir.File("small.dbm")) + " " + Q(map));
        EXPECT_EQ(next.status, 0) << next.output;
        EXPECT_EQ(dir.Names(), before);
        qmtest::WriteFile(map, oldMap);
        qmtest::WriteFile(backup, "an older backup");
    }
}

TEST(RunSafety, ASecondRunOntoAMapAnotherRunHoldsIsRefused)
{
    qmtest::TempDir dir;
    const std::string source = dir.File("town.dbm"), map = dir.File("town.mdb");
    qmtest::MakeSampleMap(source);
    ASSERT_EQ(RunConvert("-q " + Q(source) + " " + Q(map)).status, 0);
    const std::string before = qmtest::ReadFile(map);
    const std::vector<std::string> files = dir.Names();
    {
        platform::LockFile held;  // as a run writing the map holds it
        std::error_code error;
        ASSERT_EQ(held.Acquire(MapLockFileName(map), error), platform::LockFile::Result::Locked)
            << error.message();
        RunResult second = RunConvert("-q " + Q(source) + " " + Q(map));
        EXPECT_EQ(second.status, 1) << second.output;
        EXPECT_NE(second.output.find("Another run is writing " + map), std::string::npos) << second.output;
        EXPECT_EQ(qmtest::ReadFile(map), before);
        EXPECT_FALSE(platform::NameExists(dir.File("town_bak.mdb")));
    }
    EXPECT_EQ(dir.Names(), files);  // the holder's lock file went with it

    // A lock file nobody holds, as a killed run leaves one, stops nothing.
    qmtest::WriteFile(MapLockFileName(map), "");
    RunResult next = RunConvert("-q " + Q(source) + " " + Q(map));
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_FALSE(platform::NameExists(MapLockFileName(map)));
}

}  // namespace
