#include "platform/System.h"
#include "util/NoReplaceRename.h"
#include "util/UTILS.h"

#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using qmtest::ReadFile;
using qmtest::TempDir;
using qmtest::WriteFile;

TEST(FileRoutines, BackupFileNameCases)
{
    struct Case {
        const char* name;
        int number;
        const char* expected;
    };
    const Case cases[] = {
        {"/maps/world.dbm", 0, "/maps/world_bak.dbm"},
        {"/maps/world.dbm", 3, "/maps/world_3.dbm"},
        {"/maps/world", 0, "/maps/world.bak"},
        {"/maps/world", 3, "/maps/world_3.bak"},
        {"/my.maps/world", 0, "/my.maps/world.bak"},  // the scan stops at the "/"
        {"/my.maps/world", 3, "/my.maps/world_3.bak"},
        // A backslash ends a folder name on Windows only.
        {"my.maps\\world", 0, platform::kWindows ? "my.maps\\world.bak" : "my_bak.maps\\world"},
        {"world.tar.dbm", 0, "world.tar_bak.dbm"},  // only the last dot counts
        {".dbm", 0, "_bak.dbm"},
        {"/maps/.dbm", 0, "/maps/_bak.dbm"},
        {"world.", 0, "world_bak."},
        {"", 0, ".bak"},
        {"", 3, "_3.bak"},
        {"/maps/", 0, "/maps/.bak"},
        {"world.dbm", -2, "world_-2.dbm"},  // a negative number keeps its sign
        {"world", -2, "world_-2.bak"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupFileName(c.name, c.number), c.expected) << c.name << " " << c.number;
}

TEST(FileRoutines, CharPosCases)
{
    struct Case {
        char c;
        const char* s;
        int expected;
    };
    const Case cases[] = {
        {' ', "Object Tbl", 7}, {' ', "ObjectTbl", 0},   {' ', "", 0},
        {'o', "Object Tbl", 0},                                                   // letter case matters
        {'O', "Object Tbl", 1}, {'l', "Object Tbl", 10}, {'b', "Object Tbl", 2},  // the first of several
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharPos(c.c, c.s), c.expected) << "'" << c.c << "' in \"" << c.s << "\"";
}

TEST(FileRoutines, DeleteRemovesFileAndRefusesWhatItCannotDelete)
{
    TempDir dir;
    std::string file = dir.File("world.dbm");
    WriteFile(file, "map");
    EXPECT_TRUE(DeleteFileAndWait(file));
    EXPECT_FALSE(fs::exists(file));

    // A missing file is refused at once, without waiting.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DeleteFileAndWait(file));
    EXPECT_FALSE(DeleteFileAndWait(""));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    // A folder is not a file: refused and left in place.
    fs::create_directory(dir.File("sub"));
    EXPECT_FALSE(DeleteFileAndWait(dir.File("sub")));
    EXPECT_TRUE(fs::is_directory(dir.File("sub")));
}

TEST(FileRoutines, MoveRenamesAndReturnsOnceOldNameHasGone)
{
    TempDir dir;
    std::string from = dir.File("world.dbm"), to = dir.File("world_bak.dbm");
    WriteFile(from, "current map");
    EXPECT_TRUE(MoveFileAndWait(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(ReadFile(to), "current map");

    EXPECT_FALSE(MoveFileAndWait(dir.File("missing.dbm"), dir.File("other.dbm")));
    EXPECT_FALSE(fs::exists(dir.File("other.dbm")));
}

// The backup step relies on this: an older backup is never silently replaced.
TEST(FileRoutines, MoveNeverReplacesAnExistingFile)
{
    TempDir dir;
    std::string from = dir.File("world.dbm"), to = dir.File("world_bak.dbm");
    WriteFile(from, "current map");
    WriteFile(to, "older backup");
    EXPECT_FALSE(MoveFileAndWait(from, to));
    EXPECT_EQ(ReadFile(from), "current map");
    EXPECT_EQ(ReadFile(to), "older backup");

    // Onto itself is refused too, and the file survives.
    EXPECT_FALSE(MoveFileAndWait(from, from));
    EXPECT_EQ(ReadFile(from), "current map");
}

// The fallback for file systems without the no-replace flag keeps the same
// promises: it moves, it never replaces, it leaves a refused move undone.
TEST(FileRoutines, LinkFallbackMovesWithoutReplacing)
{
    TempDir dir;
    std::string from = dir.File("a.dbm"), to = dir.File("b.dbm");
    WriteFile(from, "A");
    WriteFile(to, "B");
    qm::FileStatus refused = qm::RenameByLink(from, to);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Reason(), "");  // the system's, for the message that names the files
    EXPECT_EQ(ReadFile(from), "A");
    EXPECT_EQ(ReadFile(to), "B");

    std::string fresh = dir.File("c.dbm");
    EXPECT_TRUE(qm::RenameByLink(from, fresh));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(ReadFile(fresh), "A");
    EXPECT_FALSE(qm::RenameByLink(dir.File("missing.dbm"), dir.File("d.dbm")));
    EXPECT_FALSE(fs::exists(dir.File("d.dbm")));
}
