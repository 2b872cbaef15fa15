// The lock a run holds on the map it writes.

#include "engine/EngineError.h"
#include "engine/MapLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

TEST(MapLock, OneHolderAtATimeAndNoFileLeftBehind)
{
    qmtest::TempDir dir;
    // A name near the longest a file name can be gets a lock of its own too.
    for (const std::string& name : {std::string("world.dbm"), std::string(248, 'w') + ".dbm"}) {
        SCOPED_TRACE(name.size());
        std::string map = dir.File(name);
        std::optional<TMapLock> first(map);
        EXPECT_TRUE(fs::exists(first->LockPath()));
        try {
            TMapLock second(map);
            ADD_FAILURE() << "a second lock was granted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Another run is writing " + map + ": this run was refused and changed nothing");
        }
        EXPECT_TRUE(fs::exists(first->LockPath())) << "the refused run removed the holder's lock file";
        std::string lockFile = first->LockPath();
        first.reset();
        EXPECT_FALSE(fs::exists(lockFile));
        EXPECT_NO_THROW(TMapLock again(map));
    }
}

TEST(MapLock, LockNamesFitAFileNameAndStayApart)
{
    std::string longA = std::string(250, 'a') + ".dbm", longB = std::string(250, 'a') + ".mdb";
    EXPECT_EQ(MapLockFileName("/maps/world.dbm"), "/maps/world.dbm.lock");
    std::string a = MapLockFileName("/maps/" + longA), b = MapLockFileName("/maps/" + longB);
    EXPECT_NE(a, b);
    for (const std::string& lock : {a, b}) {
        EXPECT_LE(fs::path(lock).filename().string().size(), 255u) << lock;
        EXPECT_EQ(fs::path(lock).parent_path(), "/maps");
    }
    // The folder's spelling does not change the name within it.
    EXPECT_EQ(fs::path(MapLockFileName("/maps/./" + longA)).filename(), fs::path(a).filename());
}

}  // namespace
