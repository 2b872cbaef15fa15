#pragma once
// Where quenmark-convert gets the password of a protected Harrow map: the
// first line of a file, or the terminal with echo off.  The password itself
// is never printed.

#include <optional>
#include <string>

// The first line of `path`, without its line end.  Raises CliUsageError when
// the file cannot be read.  Sets `othersCanRead` when the file's mode lets
// users other than its owner read it.
std::string ReadPasswordFile(const std::string& path, bool& othersCanRead);

// Asks on standard error with `prompt` and reads one line from standard input
// with echo switched off.  Nothing when standard input is not a terminal or
// the input ends, or when a signal that ends a program (Ctrl-C, SIGTERM,
// SIGHUP, SIGQUIT) arrives meanwhile: that one is put in `endedBySignal`
// (0 otherwise), for the caller to end on.  The terminal's settings and the
// signals' handlers are as before on every return.
std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt, int* endedBySignal = nullptr);

// Overwrites a string that held a password.
void Wipe(std::string& secret);
