// Ctrl-C during a run: the program stops between records, keeps the rows
// copied so far and exits with status 130.

#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(QuenmarkConvert, InterruptCancelsBetweenRecordsAndKeepsCommittedRows)
{
    qmtest::TempDir dir;
    std::string map = dir.File("big.dbm"), out = dir.File("out.dbm");
    const int kRows = 1500000;
    qmtest::RunSqlite(map, {"CREATE TABLE Big (Id INTEGER PRIMARY KEY, Name VARCHAR(20))",
                            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                                std::to_string(kRows) + ") INSERT INTO Big SELECT x, 'room ' || x FROM c",
                            "CREATE TABLE Later (N INTEGER)"});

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
    while (fgets(line, sizeof line, progress)) {
    }
    fclose(progress);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);

    long copied = std::stol(qmtest::QuerySqlite(out, "SELECT count(*) FROM Big").at(0));
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, kRows);
    // The table after the cancelled one is not touched.
    EXPECT_TRUE(qmtest::QuerySqlite(out, "SELECT name FROM sqlite_master WHERE name = 'Later'").empty());
}

}  // namespace
