#pragma once
// Runs the quenmark-convert program itself, for the command-line tests.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace clitest {

struct RunResult {
    int status;
    std::string output;  // standard output and standard error
};

// Runs a shell command; its standard output and exit status (-1 when it
// did not exit).
inline RunResult RunShell(const std::string& command)
{
    RunResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// `args` go to the shell as they stand; standard input is /dev/null, so the
// program never finds a terminal to ask on.
inline RunResult RunConvert(const std::string& args, const std::string& environment = "")
{
    return RunShell(environment + " " + std::string(QM_BIN_DIR) + "/quenmark-convert " + args +
                    " </dev/null 2>&1");
}

// A file name quoted for the shell.
inline std::string Q(const std::string& name)
{
    return "'" + name + "'";
}

}  // namespace clitest
