// The new map's way into place: what a killed run leaves is settled by the
// next one, and a commit that cannot finish leaves every file as it was.

#include "engine/DBConvert.h"
#include "engine/PendingMap.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include "RunRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

Files Snapshot(const fs::path& folder)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = qmtest::ReadFile(entry.path().string());
    return files;
}

// A killed run can leave the folder in any state between the commit's
// steps; the next run's clean-up turns each into the state before the run
// or into the finished one, never anything else.
TEST(PendingMap, TheNextRunSettlesWhatAKilledRunLeft)
{
    struct Case {
        const char* what;
        Files left;      // besides "map.dbm" (the old map) and "map_bak.dbm" (an older backup)
        bool newMapIn;   // the new map had taken the name
        bool oldMapOut;  // the old map had given up its name (a rename where links fail)
        Files expected;  // the folder afterwards
    };
    const Files start = {{"map.dbm", "old map"}, {"map_bak.dbm", "older backup"}};
    const std::vector<Case> cases = {
        {"killed while writing",
         {{"map.dbm.new-41", "half a map"},
          {"map.dbm.new-41-journal", "its journal"},
          {"map.dbm.new-41.writing-41", "the Harrow writer's file"},
          {"map.dbm.new-41.writing-41.sort", "its scratch file"}},
         false,
         false,
         start},
        {"killed after the link", {{"map.dbm.new-41", "new map"}}, false, false, start},
        {"killed after the rename of a map without links",
         {{"map.dbm.new-41", "new map"}},
         false,
         true,
         start},
        {"killed before the backup", {}, true, false, {{"map.dbm", "new map"}, {"map_bak.dbm", "old map"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir dir;
        for (const auto& [name, bytes] : start)
            qmtest::WriteFile(dir.File(name), bytes);
        for (const auto& [name, bytes] : c.left)
            qmtest::WriteFile(dir.File(name), bytes);
        const std::string map = dir.File("map.dbm"), holder = dir.File("map.dbm.old-41-0");
        if (c.oldMapOut) {
            fs::rename(map, holder);
        } else {
            fs::create_hard_link(map, holder);
        }
        if (c.newMapIn) {
            qmtest::WriteFile(dir.File("new"), "new map");
            fs::rename(dir.File("new"), map);
        }

        ClearAbandonedRunFiles(map);
        EXPECT_TRUE(Snapshot(dir.Path()) == c.expected);
    }
}

// The old map's side files go with it to the backup name, and the older
// backup's go away; a numbered backup name (the usual one was the source)
// is kept in the second name.
TEST(PendingMap, SettlingMovesSideFilesAndKeepsANumberedBackupName)
{
    qmtest::TempDir dir;
    const std::string map = dir.File("map.dbm");
    qmtest::WriteFile(map, "new map");
    qmtest::WriteFile(dir.File("map_bak.dbm"), "the source of that run");
    qmtest::WriteFile(dir.File("map_2.dbm"), "older backup");
    qmtest::WriteFile(dir.File("map_2.dbm-journal"), "older backup's journal");
    qmtest::WriteFile(dir.File("map.dbm.old-7-2"), "old map");
    qmtest::WriteFile(dir.File("map.dbm.old-7-2-journal"), "old map's journal");

    ClearAbandonedRunFiles(map);
    EXPECT_TRUE(Snapshot(dir.Path()) == (Files{{"map.dbm", "new map"},
                                               {"map_bak.dbm", "the source of that run"},
                                               {"map_2.dbm", "old map"},
                                               {"map_2.dbm-journal", "old map's journal"}}));
}

// A backup name that cannot take the old map (a folder carries it): the
// commit fails and the old map is back under its name, unchanged.
TEST(PendingMap, ACommitThatCannotMakeTheBackupChangesNothing)
{
    enginetest::RunRecorder run;
    qmtest::TempDir dir;
    std::string source = dir.File("town.dbm"), map = dir.File("map.dbm");
    qmtest::MakeSampleMap(source);
    qmtest::RunSqlite(map, {"CREATE TABLE Old (N INTEGER)"});
    fs::create_directory(dir.File("map_bak.dbm"));
    qmtest::WriteFile(dir.File("map_bak.dbm/inside"), "keeps the folder from being replaced");
    const Files before = Snapshot(dir.Path() / "map_bak.dbm");
    const std::string oldMap = qmtest::ReadFile(map);
    try {
        run.Convert(source, map, kTesselFormat, kTesselFormat, false);
        ADD_FAILURE() << "the run succeeded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("cannot move the old map to its backup name"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("nothing was changed"), std::string::npos) << e.what();
    }
    EXPECT_EQ(qmtest::ReadFile(map), oldMap);
    EXPECT_TRUE(Snapshot(dir.Path() / "map_bak.dbm") == before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"map.dbm", "map_bak.dbm", "town.dbm"}));
}

}  // namespace
