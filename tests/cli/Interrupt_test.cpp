// Ctrl-C ends a run and changes nothing: during the run the program stops
// between records, at the password prompt at once; either way it exits with
// status 130 and leaves every file as it was, and the terminal as it found it.

#include "support/Exec.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pty.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(QuenmarkConvert, InterruptCancelsBetweenRecordsAndChangesNothing)
{
    qmtest::TempDir dir;
    std::string map = dir.File("big.dbm"), out = dir.File("out.dbm");
    const int kRows = 1500000;
    qmtest::RunSqlite(map, {"CREATE TABLE Big (Id INTEGER PRIMARY KEY, Name VARCHAR(20))",
                            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                                std::to_string(kRows) + ") INSERT INTO Big SELECT x, 'room ' || x FROM c",
                            "CREATE TABLE Later (N INTEGER)"});
    const std::set<std::string> before = FilesIn(dir.Path());

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        std::string program = std::string(QM_BIN_DIR) + "/quenmark-convert";
        execl(program.c_str(), program.c_str(), map.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    FILE* progress = fdopen(pipeFds[0], "r");
    char line[512];
    bool converting = false;
    while (!converting && fgets(line, sizeof line, progress))
        converting = std::string(line).rfind("Converting Big", 0) == 0;
    ASSERT_TRUE(converting);
    kill(child, SIGINT);
    std::string rest;
    while (fgets(line, sizeof line, progress))
        rest += line;
    fclose(progress);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_NE(rest.find("cancelled; nothing was changed"), std::string::npos) << rest;
    EXPECT_EQ(FilesIn(dir.Path()), before);
}

// quenmark-convert on a terminal of its own (a pseudo-terminal), stopped at
// its password prompt.
class PromptedRun {
public:
    explicit PromptedRun(const std::vector<std::string>& args)
    {
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0)
            qmtest::Exec(args);
        char buffer[256];
        ssize_t n;
        while (output_.find("Password for ") == std::string::npos &&
               (n = read(terminal_, buffer, sizeof buffer)) > 0)
            output_.append(buffer, static_cast<std::size_t>(n));
    }
    ~PromptedRun()
    {
        if (terminal_ >= 0)
            close(terminal_);
    }
    bool Prompted() const { return output_.find("Password for ") != std::string::npos; }
    bool Echoes() const
    {
        termios settings;
        return tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }
    void Type(const std::string& keys) { (void)!write(terminal_, keys.data(), keys.size()); }
    void Signal(int signal) { kill(pid_, signal); }
    // The exit status, or 128 + the signal that ended it; reads the rest of
    // the output.
    int Wait()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        char buffer[256];
        ssize_t n;
        while ((n = read(terminal_, buffer, sizeof buffer)) > 0)
            output_.append(buffer, static_cast<std::size_t>(n));
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& Output() const { return output_; }

private:
    pid_t pid_ = -1;
    int terminal_ = -1;
    std::string output_;
};

// The first Ctrl-C at the prompt did nothing and a second killed the program
// with echo off.  Every way the prompt can end, the run ends with nothing
// changed and the terminal's echo back on.  A second repair of the map,
// started meanwhile, is refused without being asked.
TEST(QuenmarkConvert, EveryEndOfThePasswordPromptRestoresTheTerminalAndChangesNothing)
{
    struct Case {
        const char* what;
        std::string keys;  // typed at the prompt, or "" to send `signal`
        int signal;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"Ctrl-C", "\x03", 0, 130, "cancelled at the password prompt; nothing was changed"},
        {"SIGTERM", "", SIGTERM, 128 + SIGTERM, "cancelled at the password prompt; nothing was changed"},
        {"SIGHUP", "", SIGHUP, 128 + SIGHUP, "cancelled at the password prompt; nothing was changed"},
        {"end of input", "\x04", 0, 1, "is protected by a password"},
    };
    const std::string program = std::string(QM_BIN_DIR) + "/quenmark-convert";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir dir;
        std::string map = dir.File("locked.mdb");
        fs::copy_file(std::string(QM_TEST_DATA_DIR) + "/access/mdb-reader__V2000_with-password.mdb", map);
        const std::string bytes = qmtest::ReadFile(map);
        const std::set<std::string> before = FilesIn(dir.Path());

        PromptedRun run({program, "--repair", map});
        ASSERT_TRUE(run.Prompted()) << run.Output();
        EXPECT_FALSE(run.Echoes());
        std::string second = program + " -q --repair '" + map + "' </dev/null 2>&1";
        FILE* refused = popen(second.c_str(), "r");
        char buffer[512] = {};
        std::string refusal;
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, refused)) > 0;)
            refusal.append(buffer, n);
        EXPECT_NE(pclose(refused), 0);
        EXPECT_NE(refusal.find("Another run is writing " + map), std::string::npos) << refusal;

        if (c.keys.empty())
            run.Signal(c.signal);
        else
            run.Type(c.keys);
        EXPECT_EQ(run.Wait(), c.status) << run.Output();
        EXPECT_NE(run.Output().find(c.message), std::string::npos) << run.Output();
        EXPECT_TRUE(run.Echoes()) << "the terminal was left with echo off";
        EXPECT_TRUE(qmtest::ReadFile(map) == bytes);
        EXPECT_EQ(FilesIn(dir.Path()), before);
    }
}

}  // namespace
