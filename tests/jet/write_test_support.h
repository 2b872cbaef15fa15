#pragma once
// Helpers shared by the writer tests: running the independent readers, and
// catching what a writer step throws.

#include <cstdio>
#include <optional>
#include <string>

#include "jet/format/Error.h"

namespace jetwritetest {

// Output of a shell command (stdout only).
inline std::string Shell(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The path quoted for the shell.
inline std::string Quote(const std::string& path)
{
    std::string out = "'";
    for (char c : path) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The error `step` throws; none when it succeeds.
template <typename Step>
std::optional<jet::Error> Thrown(Step&& step)
{
    try {
        step();
    } catch (const jet::Error& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace jetwritetest
