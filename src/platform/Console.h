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

// Shows `prompt` on standard error and reads one line from the terminal on
// standard input with echo off, without its line end.  False when standard
// input is no terminal, when the input ends before a character, or when a
// signal that ends a program arrives meanwhile (Ctrl-C; on POSIX also
// SIGTERM, SIGHUP and SIGQUIT): its number goes into `endedBySignal` (SIGINT's
// for Ctrl-C on every system), 0 otherwise.  The terminal's settings and the
// signals' handlers are as before on every return.
bool ReadHiddenLine(const std::string& prompt, std::string& line, int& endedBySignal);

}  // namespace platform
