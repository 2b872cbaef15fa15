// Two runs onto one map at once: the second is refused and touches nothing,
// the first completes, and the user's original map survives in the backup.
// Meanwhile the map keeps its name and content, and a conversion from it
// reads the original.
// The first run is held inside its run (stopped once it reports its first
// table) while the second one starts.

#include "RobustTools.h"
#include "engine/MapLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 30000;  // enough to keep a run busy well after its first table
const std::vector<std::string> kTables = {"ZoneTbl", "ObjectTbl"};

// quenmark-convert started with its progress on a pipe, stopped (SIGSTOP)
// as soon as it reports that it converts a table: it then holds its map.
class HeldRun {
public:
    explicit HeldRun(const std::vector<std::string>& args)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<std::string> all{robust::Bin("quenmark-convert")};
            all.insert(all.end(), args.begin(), args.end());
            qmtest::Exec(all);
        }
        close(fds[1]);
        out_ = fds[0];
        char buffer[256];
        ssize_t n;
        while (output_.find("Converting ") == std::string::npos &&
               (n = read(out_, buffer, sizeof buffer)) > 0)
            output_.append(buffer, static_cast<std::size_t>(n));
        held_ = output_.find("Converting ") != std::string::npos && kill(pid_, SIGSTOP) == 0;
    }
    bool Held() const { return held_; }
    // Lets the run go on to its end; its exit status, or -1.
    int Finish()
    {
        kill(pid_, SIGCONT);
        char buffer[4096];
        ssize_t n;
        while ((n = read(out_, buffer, sizeof buffer)) > 0)
            output_.append(buffer, static_cast<std::size_t>(n));
        close(out_);
        int status = 0;
        waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Output() const { return output_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool held_ = false;
    std::string output_;
};

// Whether some process holds the lock on `map`.
bool Locked(const std::string& map)
{
    int fd = open(MapLockFileName(map).c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return locked;
}

TEST(TwoRuns, TheSecondRunOntoAMapBeingWrittenIsRefused)
{
    qmtest::TempDir dir;
    std::string big = dir.File("big.dbm"), other = dir.File("other.dbm");
    robust::MakeBigMap(big, kTables, kRows);
    qmtest::MakeSampleMap(other);

    struct Case {
        const char* what;
        std::vector<std::string> first, second;  // "MAP" stands for the map both write
        bool repairFirst;                        // the first run repairs the map: it starts as big.dbm
    };
    const std::vector<Case> cases = {
        {"two conversions", {big, "MAP"}, {other, "MAP"}, false},
        {"two repairs", {"--repair", "MAP"}, {"--repair", "MAP"}, true},
        {"a conversion onto a map being repaired", {"--repair", "MAP"}, {other, "MAP"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir run;
        std::string map = run.File("map.dbm"), backup = run.File("map_bak.dbm");
        fs::copy_file(c.repairFirst ? big : other, map);
        // The user's original map, as the first run finds it.
        const std::string original = qmtest::ReadFile(map);
        auto withMap = [&](std::vector<std::string> args) {
            for (std::string& a : args)
                if (a == "MAP")
                    a = map;
            return args;
        };

        HeldRun first(withMap(c.first));
        ASSERT_TRUE(first.Held()) << first.Output();
        ASSERT_TRUE(Locked(map)) << "the first run ended before it could be held";
        // While the first run writes, the map is the original under its
        // own name, and a conversion from it reads all of it.
        EXPECT_TRUE(qmtest::ReadFile(map) == original) << "the map changed before the run ended";
        EXPECT_FALSE(fs::exists(backup)) << "a backup was made before the run ended";
        std::string copy = run.File("copy.dbm");
        robust::RunResult reading = robust::Run({robust::Bin("quenmark-convert"), "-q", map, copy});
        EXPECT_EQ(reading.status, 0) << reading.output;
        std::vector<std::string> second{robust::Bin("quenmark-convert"), "-q"};
        for (const std::string& a : withMap(c.second))
            second.push_back(a);
        robust::RunResult refused = robust::Run(second);
        int firstStatus = first.Finish();

        EXPECT_EQ(refused.status, 1) << refused.output;
        EXPECT_NE(refused.output.find("Another run is writing " + map), std::string::npos) << refused.output;
        EXPECT_EQ(robust::ReadWholeMap(copy, kTesselFormat), robust::ReadWholeMap(backup, kTesselFormat))
            << "a conversion from the map being written did not read the whole original";
        EXPECT_EQ(firstStatus, 0) << first.Output();
        EXPECT_TRUE(qmtest::ReadFile(backup) == original) << "the original map is not in the backup";
        std::map<std::string, long long> rows = robust::ReadWholeMap(map, kTesselFormat);
        EXPECT_EQ(rows["ObjectTbl"], kRows);
        EXPECT_FALSE(fs::exists(MapLockFileName(map))) << "the lock file stayed";
    }
}

// A run that was killed leaves its lock file unlocked: the next run takes it.
TEST(TwoRuns, ALockFileLeftByAKilledRunDoesNotStopTheNext)
{
    qmtest::TempDir dir;
    std::string source = dir.File("town.dbm"), map = dir.File("town.mdb");
    qmtest::MakeSampleMap(source);
    int fd = open(MapLockFileName(map).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    robust::RunResult r = robust::Run({robust::Bin("quenmark-convert"), "-q", source, map});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(MapLockFileName(map)));
}

}  // namespace
