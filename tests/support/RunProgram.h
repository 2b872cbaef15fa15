#pragma once
// Runs a program built beside the tests, with no shell between, on every
// system the tests run on.

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ChildProcess.h"

namespace qmtest {

struct ProgramResult {
    int status = -1;     // the exit status; -1 when it did not exit by itself
    std::string output;  // standard output and standard error, interleaved
};

// The full name of a program of this build ("quenmark-convert" gives
// ".../bin/quenmark-convert", with ".exe" on Windows).
std::string BuiltProgram(const std::string& name);

// Starts `program` as platform::ChildProcess::Start does, for a test that
// watches or kills it while it runs; a start that wine fails inside its own
// loader is tried again.
std::unique_ptr<platform::ChildProcess> StartProgram(const std::string& program,
                                                     const std::vector<std::string>& arguments,
                                                     const std::vector<std::string>& environment,
                                                     const std::string& folder, std::error_code& error);

// Runs `program` with `arguments`; `environment` entries ("NAME=value") are
// set for it on top of this process's.  Standard input reads nothing, so the
// program never finds a terminal to ask on.  `folder`: where it runs, "" for
// the current folder.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}, const std::string& folder = "");

// Splits a line into words at blanks, as a POSIX shell does when the only
// quoting is '...' (which keeps blanks and "\" as they are).
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace qmtest
