#pragma once
// Helpers shared by the whole-program robustness tests: running the
// command-line tools with a time limit, and reading a map completely through
// our own data-access layer.

#include "engine/DBConvert.h"
#include "support/Exec.h"
#include "support/SampleMap.h"

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace robust {

// Built with AddressSanitizer, as the programs these tests run then are.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

inline std::string Bin(const std::string& program)
{
    return std::string(QM_BIN_DIR) + "/" + program;
}

// A test name part made of a fixture's file name: its stem, letters and digits only.
inline std::string FixtureTestName(const std::string& file)
{
    std::string name = file.substr(0, file.find('.'));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

struct RunResult {
    bool exited = false;    // ended by itself (exit status valid)
    int status = -1;        // exit status
    int signal = 0;         // signal that ended it, when not exited
    bool timedOut = false;  // killed by us after the time limit
    std::string output;     // standard output and error together
};

// Runs a program with its arguments, killing it after `limitSeconds`; its
// address space is capped at `memoryLimit` bytes so that a runaway
// allocation fails instead of exhausting the machine.  A `fileSizeLimit`
// stands for a full disk: no file it writes can grow past that many bytes
// (`trap '' XFSZ; ulimit -f` in a shell).
inline RunResult Run(const std::vector<std::string>& args, double limitSeconds = 30,
                     rlim_t memoryLimit = rlim_t{4} << 30, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    RunResult result;
    // A sanitized program reserves far more address space than any cap for
    // its shadow memory: it gets the sanitizer's own limits instead, under
    // which an allocation that is too large fails as it would under the cap.
    std::string asanOptions;
    if (kAddressSanitizer) {
        const char* given = std::getenv("ASAN_OPTIONS");
        const std::string mb = std::to_string(memoryLimit >> 20);
        asanOptions = std::string(given ? given : "") +
                      ":allocator_may_return_null=1:max_allocation_size_mb=" + mb +
                      ":hard_rss_limit_mb=" + mb;
    }
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (kAddressSanitizer) {
            setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        } else {
            rlimit limit{memoryLimit, memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit fileSize{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
        }
        qmtest::Exec(args);
    }
    close(fds[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(child, SIGKILL);
            result.timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

// How a run that was sent a signal ended.
struct SignalledRun {
    bool landed = false;  // the signal reached the program while it ran
    bool exited = false;  // ended by itself (status valid)
    int status = -1;
    int signal = 0;  // that ended it, when it did not exit
};

// Starts quenmark-convert quietly and sends it `signal` after `delay` (or
// lets it finish first), then waits for its end.
inline SignalledRun RunAndSignal(const std::vector<std::string>& convertArgs, std::chrono::microseconds delay,
                                 int signal)
{
    std::vector<std::string> args{Bin("quenmark-convert"), "-q"};
    args.insert(args.end(), convertArgs.begin(), convertArgs.end());
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        qmtest::Exec(args);
    }
    std::this_thread::sleep_for(delay);
    SignalledRun run;
    siginfo_t info{};
    run.landed =
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

// Starts quenmark-convert quietly and kills it with SIGKILL after `delay`
// (or lets it finish first).  True when the kill landed on a running program.
inline bool RunAndKill(const std::vector<std::string>& convertArgs, std::chrono::microseconds delay)
{
    SignalledRun run = RunAndSignal(convertArgs, delay, SIGKILL);
    return run.landed && run.signal == SIGKILL;
}

// A Tessel map of `tables`, each with `rows` rows of text and numbers and an
// index on its names.
inline void MakeBigMap(const std::string& file, const std::vector<std::string>& tables, int rows)
{
    std::vector<std::string> sql;
    for (const std::string& t : tables) {
        sql.push_back("CREATE TABLE " + t +
                      " (Id INTEGER PRIMARY KEY, Name VARCHAR(40), Note TEXT, Weight DOUBLE)");
        sql.push_back("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                      std::to_string(rows) + ") INSERT INTO " + t +
                      " SELECT x, 'name ' || x, printf('%.*c', x % 300, 'n'), x / 7.0 FROM c");
        sql.push_back("CREATE INDEX " + t + "Name ON " + t + " (Name)");
    }
    qmtest::RunSqlite(file, sql);
}

// Whether `name` is one of the files a run keeps beside a map while it
// works: the new map, the old one under a second name, the lock, scratch
// files.
inline bool IsRunFileName(const std::string& name)
{
    for (const char* mark : {".new-", ".old-", ".lock", ".writing-", ".creating-", ".sort"})
        if (name.find(mark) != std::string::npos)
            return true;
    return false;
}

// Files a run writes beside a map while it works, left in `dir`.
inline std::vector<std::string> LeftoverTempFiles(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (IsRunFileName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    return names;
}

// Every table of a map with the number of rows read from it, reading every
// value of every row; raises the layer's error when the map cannot be read.
// `readOnly` false lets SQLite roll back what a killed writer left unfinished.
inline std::map<std::string, long long> ReadWholeMap(const std::string& file, MapFormat format,
                                                     bool readOnly = true)
{
    std::map<std::string, long long> counts;
    auto connection = CreateMapConnection(file, format);
    connection->ReadOnly = readOnly;
    connection->Connect();
    std::vector<std::string> names;
    GetTableNames(*connection, names);
    for (const std::string& name : names) {
        TZQuery query;
        query.Connection = connection.get();
        std::string quoted = "[" + name + "]";
        if (format == kTesselFormat) {
            quoted = "\"";
            for (char c : name)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            quoted += "\"";
        }
        query.SetSQL("SELECT * FROM " + quoted);
        query.Open();
        long long rows = 0;
        for (; !query.Eof(); query.Next(), ++rows)
            for (int i = 0; i < query.FieldCount(); ++i)
                (void)query.Fields(i).AsString();
        counts[name] = rows;
    }
    return counts;
}

}  // namespace robust
