#pragma once
// Runs the quenmark-convert program itself, for the command-line tests.

#include <string>

#include "support/RunProgram.h"

namespace clitest {

using RunResult = qmtest::ProgramResult;

// `args` are split into words as a shell would split them (quoted with Q);
// `environment` likewise holds "NAME=value" words.  Standard input reads
// nothing, so the program never finds a terminal to ask on.
inline RunResult RunConvert(const std::string& args, const std::string& environment = "")
{
    return qmtest::RunProgram(qmtest::BuiltProgram("quenmark-convert"), qmtest::SplitWords(args),
                              qmtest::SplitWords(environment));
}

// A file name quoted for RunConvert.
inline std::string Q(const std::string& name)
{
    return "'" + name + "'";
}

}  // namespace clitest
