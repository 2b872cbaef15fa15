// Files as both systems must treat them: 64-bit offsets, names that another
// run may rename or delete while the file is open, the exclusive lock, file
// identity, and scratch files that leave nothing behind.

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::File;
using platform::OpenMode;

// Records a failure with the system's message but still returns the unopened File, so the test
// goes on and fails at its own checks.
File OpenOrFail(const std::string& path, OpenMode mode)
{
    std::error_code error;
    File file = File::Open(path, mode, error);
    EXPECT_TRUE(file.IsOpen()) << path << ": " << error.message();
    return file;
}

TEST(PlatformFile, OffsetsBeyondFourGigabytesAreKept)
{
    qmtest::TempDir dir;
    File file = OpenOrFail(dir.File("sparse.bin"), OpenMode::CreateNew);
    // A 32-bit offset would wrap 5 GiB + 3 round to 1 GiB + 3.
    const std::uint64_t far = (std::uint64_t(5) << 30) + 3;
    std::error_code error;
    ASSERT_TRUE(file.WriteAt(far, "far", 3, error)) << error.message();
    ASSERT_TRUE(file.WriteAt(std::uint64_t(1) << 30, "near", 4, error)) << error.message();
    // A size of far + 3 proves the write landed 5 GiB into the file and did not wrap to a 32-bit
    // offset.
    EXPECT_EQ(file.Size(error), std::int64_t(far + 3));
    char back[4] = {};
    // Four bytes are asked for and three come back, because the file ends there.
    EXPECT_EQ(file.ReadAt(far, back, sizeof back, error), 3);  // cut short at the end only
    EXPECT_EQ(std::string(back, 3), "far");
    // Byte 3 of "near", written at 1 GiB, must still be 'r'.
    EXPECT_EQ(file.ReadAt((std::uint64_t(1) << 30) + 3, back, 1, error), 1);
    EXPECT_EQ(back[0], 'r');
}

// POSIX replaces a file that is open; Windows refuses, and changes nothing,
// so a run closes a map before it replaces it.  Either system deletes one.
TEST(PlatformFile, AnOpenFileIsReplacedOnPosixAndLeftWholeOnWindows)
{
    qmtest::TempDir dir;
    const std::string held = dir.File("held.mdb"), fresh = dir.File("fresh.mdb");
    qmtest::WriteFile(held, "old");
    qmtest::WriteFile(fresh, "new");
    File reader = OpenOrFail(held, OpenMode::Read);
    std::error_code error;
    const bool replaced = platform::RenameReplacing(fresh, held, error);
    // On POSIX the rename must succeed; on Windows it must fail while held is open.
    EXPECT_EQ(replaced, !platform::kWindows) << error.message();
    EXPECT_EQ(qmtest::ReadFile(held), replaced ? "new" : "old");
    // fresh is left only where the rename was refused.
    EXPECT_EQ(platform::NameExists(fresh), !replaced);
    char first = 0;
    EXPECT_EQ(reader.ReadAt(0, &first, 1, error), 1);
    EXPECT_EQ(first, 'o');  // the reader keeps the file it opened
    File second = OpenOrFail(held, OpenMode::Read);
    // Deleting a name that two handles hold open must succeed on both systems.
    ASSERT_TRUE(platform::RemoveFile(held, error)) << error.message();
    reader.Close();
    second.Close();
    // Checked only after both handles are closed.
    EXPECT_FALSE(platform::NameExists(held));
}

TEST(PlatformFile, OnlyOneOpenFileHoldsTheLock)
{
    qmtest::TempDir dir;
    const std::string name = dir.File("map.lock");
    // Two handles in one process: the lock belongs to the open file, not to the process.
    File first = OpenOrFail(name, OpenMode::ReadWrite);
    File second = OpenOrFail(name, OpenMode::ReadWrite);
    std::error_code error;
    ASSERT_TRUE(first.TryLockExclusive(error)) << error.message();
    EXPECT_FALSE(second.TryLockExclusive(error));
    // Losing the lock returns false and leaves error clear, so a caller can tell a busy lock from
    // a failure.
    EXPECT_FALSE(error) << "a held lock is no error: " << error.message();
    first.Close();
    // Closing the holder releases the lock.
    EXPECT_TRUE(second.TryLockExclusive(error)) << error.message();
}

TEST(PlatformFile, IdentityTellsFilesApartAndFollowsTheFileNotTheName)
{
    qmtest::TempDir dir;
    const std::string a = dir.File("a.dbm"), b = dir.File("b.dbm"), link = dir.File("link.dbm");
    qmtest::WriteFile(a, "a");
    qmtest::WriteFile(b, "b");
    std::error_code error;
    ASSERT_TRUE(platform::HardLink(a, link, error)) << error.message();
    platform::FileIdentity idA, idB, idLink, idRenamed;
    ASSERT_TRUE(OpenOrFail(a, OpenMode::Read).Identity(idA, error));
    ASSERT_TRUE(OpenOrFail(b, OpenMode::Read).Identity(idB, error));
    ASSERT_TRUE(OpenOrFail(link, OpenMode::Read).Identity(idLink, error));
    EXPECT_NE(idA, idB);  // a system that gives every file index 0 fails here
    // A hard link is the same file, so it has the same identity.
    EXPECT_EQ(idA, idLink);
    ASSERT_TRUE(platform::RenameReplacing(b, a, error)) << error.message();
    ASSERT_TRUE(OpenOrFail(a, OpenMode::Read).Identity(idRenamed, error));
    // After the rename the name a leads to b's file, and the identity follows that file.
    EXPECT_EQ(idRenamed, idB);
}

TEST(PlatformFile, RenameNoReplaceLeavesAnExistingNameAlone)
{
    qmtest::TempDir dir;
    const std::string from = dir.File("from.dbm"), to = dir.File("to.dbm");
    qmtest::WriteFile(from, "from");
    qmtest::WriteFile(to, "to");
    std::error_code error;
    EXPECT_FALSE(platform::RenameNoReplace(from, to, error));
    EXPECT_TRUE(error);
    EXPECT_EQ(qmtest::ReadFile(to), "to");
    EXPECT_EQ(qmtest::ReadFile(from), "from");
    // HardLink also refuses to take a name that exists.
    EXPECT_FALSE(platform::HardLink(from, to, error));
    ASSERT_TRUE(platform::RemoveFile(to, error));
    EXPECT_TRUE(platform::RenameNoReplace(from, to, error)) << error.message();
    EXPECT_EQ(qmtest::ReadFile(to), "from");
    EXPECT_FALSE(platform::NameExists(from));
}

TEST(PlatformFile, AScratchFileLeavesNothingBehind)
{
    qmtest::TempDir dir;
    const std::string fallback = dir.File("map.mdb.sort");
    {
        std::error_code error;
        // Created in dir; the path-style name is a fallback, and neither may remain once the File
        // is closed.
        File scratch = platform::CreateScratchFile(platform::Utf8FromPath(dir.Path()), fallback, error);
        ASSERT_TRUE(scratch.IsOpen()) << error.message();
        ASSERT_TRUE(scratch.WriteAt(0, "keys", 4, error)) << error.message();
        char back[4];
        EXPECT_EQ(scratch.ReadAt(0, back, 4, error), 4);
        EXPECT_EQ(std::string(back, 4), "keys");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(PlatformFile, AppendingWritesAtTheEndWithoutChangingLineEnds)
{
    qmtest::TempDir dir;
    const std::string log = dir.File("run.log");
    qmtest::WriteFile(log, "first\n");
    File file = OpenOrFail(log, OpenMode::Append);
    std::error_code error;
    ASSERT_TRUE(file.Write("second\n", 7, error)) << error.message();
    file.Close();
    // Append mode writes bytes unchanged, so "\n" is not turned into CR LF.
    EXPECT_EQ(qmtest::ReadFile(log), "first\nsecond\n");  // no CR LF
}

TEST(PlatformFile, OpeningWhatIsNotThereSaysWhy)
{
    qmtest::TempDir dir;
    std::error_code error;
    File file = File::Open(dir.File("absent.mdb"), OpenMode::Read, error);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(error);
    EXPECT_FALSE(error.message().empty());
    qmtest::WriteFile(dir.File("taken.mdb"), "x");
    // CreateNew on an existing name fails and leaves the contents alone.
    EXPECT_FALSE(File::Open(dir.File("taken.mdb"), OpenMode::CreateNew, error).IsOpen());
    EXPECT_EQ(qmtest::ReadFile(dir.File("taken.mdb")), "x");
}

}  // namespace
