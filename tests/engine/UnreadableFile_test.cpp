// A map this process may not read (see tests/CMakeLists.txt for why this
// runs on POSIX only).

#include "engine/EngineError.h"
#include "engine/SQLiteUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using qmtest::TempDir;
using qmtest::WriteFile;

// Root reads every file: while one lives, a root process acts as the
// unprivileged user "nobody", who may enter `folder`.
class ActingAsNobody {
public:
    explicit ActingAsNobody(const std::string& folder)
    {
        if (geteuid() != 0)
            return;
        chmod(folder.c_str(), 0755);
        acting_ = seteuid(kNobody) == 0;
    }
    ~ActingAsNobody()
    {
        if (acting_)
            seteuid(0);
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;

    bool Unprivileged() const { return geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool acting_ = false;
};

TEST(DetectSQLiteProtocol, UnreadableFileRaisesErrorReadingFile)
{
    TempDir dir;
    std::string file = dir.File("locked.dbm");
    WriteFile(file, "SQLite format 3");
    chmod(file.c_str(), 0);
    ActingAsNobody nobody(dir.Path().string());
    ASSERT_TRUE(nobody.Unprivileged()) << "root cannot give up its rights to read the file";
    EXPECT_EQ(DetectSQLiteProtocol(file, true, "sqlite-3"), "");
    try {
        DetectSQLiteProtocol(file, false, "sqlite-3");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Error reading file: " + file + "\r\n", 0), 0u);
    }
}

}  // namespace
