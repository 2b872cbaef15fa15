#pragma once
// The program's arguments and its terminal.

#include <string>
#include <vector>

namespace platform {

enum class Stream { Input, Output, Error };

// The command-line arguments after the program's name, in UTF-8 on every
// system (on Windows they are read again from the wide command line, since
// argv holds them in the ANSI code page).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes the console show UTF-8 output as text, and keeps "\n" as it is on
// standard output and standard error (Windows); nothing on POSIX.
void PrepareConsole();

bool IsTerminal(Stream stream);

}  // namespace platform
