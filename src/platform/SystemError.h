#pragma once
// Errors the operating system reports, as std::error_code values whose
// message() is the system's own text (in UTF-8 on every system).

#include <string>
#include <system_error>

namespace platform {

// The error of the system call that has just failed: errno on POSIX,
// GetLastError() on Windows.
std::error_code LastError();

// For a system call's outcome: true with `error` cleared, or false with
// `error` set to LastError().
bool Succeeded(bool ok, std::error_code& error);

// "what: the system's text", the form every caller uses in its messages.
std::string Describe(const std::string& what, const std::error_code& error);

}  // namespace platform
