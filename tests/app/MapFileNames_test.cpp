// Splitting map file names, the format an existing file's extension gives,
// and the extension a format forces.
#include "app/MapFileNames.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The folder is everything through the last "/", the name is the rest, and the extension runs from
// the last point of the name. The folder and the name always rebuild the full string, even for an
// empty or folder-only path.
TEST(MapFileNames, SplitsFolderNameAndExtension)
{
    struct Case {
        const char* full;
        const char* folder;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"/maps/town.mdb", "/maps/", "town.mdb", ".mdb"},
        {"town.dbm", "", "town.dbm", ".dbm"},
        {"/maps/", "/maps/", "", ""},
        {"/my.maps/town", "/my.maps/", "town", ""},  // a point in the folder is no extension
        {"/maps/town.tar.dbm", "/maps/", "town.tar.dbm", ".dbm"},
        {"/maps/TOWN.MDB", "/maps/", "TOWN.MDB", ".MDB"},
        {"C:\\maps\\town.mdb", "", "C:\\maps\\town.mdb", ".mdb"},  // only "/" separates
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderPart(c.full), c.folder) << c.full;
        EXPECT_EQ(FileNamePart(c.full), c.name) << c.full;
        EXPECT_EQ(ExtensionPart(c.full), c.extension) << c.full;
        EXPECT_EQ(FolderPart(c.full) + FileNamePart(c.full), c.full);
    }
}

// Position 1 forces .mdb and position 2 forces .dbm. A different extension such as .bak is
// replaced, not appended to. An empty name becomes the bare extension.
TEST(MapFileNames, ForceExtAndChangeExtension)
{
    struct Case {
        const char* name;
        int position;
        const char* forced;
    };
    const Case cases[] = {
        {"town.mdb", 2, "town.dbm"},
        {"town.dbm", 1, "town.mdb"},
        {"town.dbm", 2, "town.dbm"},
        {"town", 1, "town.mdb"},
        {"", 1, ".mdb"},
        {"", 2, ".dbm"},
        {"town.bak", 2, "town.dbm"},
        {"/my.maps/town", 2, "/my.maps/town.dbm"},
        // The extension test ignores letter case: TOWN.MDB stays the file it names.
        {"TOWN.MDB", 1, "TOWN.MDB"},
        {"Town.Dbm", 2, "Town.Dbm"},
        {"TOWN.MDB", 2, "TOWN.dbm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ForceExt(c.name, c.position), c.forced) << c.name << " " << c.position;
    // Replaces any extension, keeping the folder and the letter case of the name, or appends one
    // when there is none.
    EXPECT_EQ(ChangeExtension("/maps/TOWN.MDB", ".dbm"), "/maps/TOWN.dbm");
    EXPECT_EQ(ChangeExtension("/maps/town", ".mdb"), "/maps/town.mdb");
}

// 1 for .mdb and 2 for .dbm, in any letter case. 0 for an existing file with another extension or
// none. -1 when the path is missing, empty or a folder.
TEST(MapFileNames, FormatFromExtOfExistingFiles)
{
    qmtest::TempDir dir;
    for (const char* name : {"town.mdb", "TOWN.MDB", "town.dbm", "Town.DBM", "town.bak", "town"})
        qmtest::WriteFile(dir.File(name), "x");
    // A folder named like a map must still give -1, so only files count.
    std::filesystem::create_directory(dir.File("folder.mdb"));
    struct Case {
        const char* name;
        int format;
    };
    const Case cases[] = {
        {"town.mdb", 1}, {"TOWN.MDB", 1}, {"town.dbm", 2},     {"Town.DBM", 2},
        {"town.bak", 0}, {"town", 0},     {"missing.mdb", -1}, {"folder.mdb", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFromExt(dir.File(c.name)), c.format) << c.name;
    EXPECT_EQ(FormatFromExt(""), -1);
}

}  // namespace
