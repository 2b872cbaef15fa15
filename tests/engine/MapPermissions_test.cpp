// POSIX permission bits, owner and group of a replaced or repaired map (see
// tests/CMakeLists.txt for why this runs on POSIX only).

#include "engine/DBConvert.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"
#include "util/UTILS.h"

#include "RunRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qmtest::ReadFile;
using qmtest::TempDir;

// A repaired map with mode 0600 came back 0644: a protected map became
// readable by everyone.  A replaced or repaired map keeps its mode, owner
// and group, and so does its backup; a new map gets a new file's mode.
TEST(MapPermissions, AReplacedOrRepairedMapKeepsItsPermissions)
{
    enginetest::RunRecorder run;
    TempDir dir;
    struct stat st;
    auto modeOf = [&](const std::string& file) {
        EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
        return st.st_mode & 07777;
    };
    std::string src = dir.File("town.dbm");
    qmtest::MakeSampleMap(src);
    const mode_t mask = umask(022);
    umask(mask);
    const bool root = geteuid() == 0;
    for (MapFormat format : {kTesselFormat, kHarrowFormat})
        for (bool repair : {false, true})
            for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0664}}) {
                const char* ext = format == kTesselFormat ? ".dbm" : ".mdb";
                std::string map = dir.File(std::string("map") + ext);
                SCOPED_TRACE(std::string(repair ? "repair of " : "conversion onto ") + map + " mode " +
                             std::to_string(mode));
                fs::remove(map);
                ASSERT_TRUE(run.Convert(src, map, kTesselFormat, format, false));
                EXPECT_EQ(modeOf(map), 0666 & ~mask) << "a new map";
                ASSERT_EQ(chmod(map.c_str(), mode), 0);
                // Another owner and group, where this process may give them.
                const uid_t owner = root ? 4321 : geteuid();
                const gid_t group = root ? 8765 : getegid();
                ASSERT_EQ(chown(map.c_str(), owner, group), 0);
                const std::string old = ReadFile(map);
                ASSERT_TRUE(repair ? run.Repair(map, format)
                                   : run.Convert(src, map, kTesselFormat, format, false));
                EXPECT_NE(ReadFile(map), "");
                for (const std::string& file : {map, BackupFileName(map, 0)}) {
                    EXPECT_EQ(modeOf(file), mode) << file;
                    EXPECT_EQ(st.st_uid, owner) << file;
                    EXPECT_EQ(st.st_gid, group) << file;
                }
                EXPECT_EQ(ReadFile(BackupFileName(map, 0)), old);
            }
}

}  // namespace
