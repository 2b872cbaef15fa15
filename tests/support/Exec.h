#pragma once
// Becoming another program in a forked child, for the tests that fork and
// signal runs themselves (POSIX only).

#include <string>
#include <unistd.h>
#include <vector>

namespace qmtest {

// In a child process: becomes the program `args` names (a full path first),
// or ends with status 127 when it cannot.
[[noreturn]] inline void Exec(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace qmtest
