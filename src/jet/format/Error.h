#pragma once
// The exception classes of the Jet library.  A message names the file and,
// where it helps, the table and page where a fault was found.

#include <stdexcept>
#include <string>

namespace jet {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A database protected by a password was opened without one, or with another.
// The message never holds a password.
class PasswordError : public Error {
public:
    PasswordError(const std::string& message, bool missing) : Error(message), missing_(missing) {}
    // True when no password was given, false when the one given is wrong.
    bool Missing() const { return missing_; }

private:
    bool missing_;
};

}  // namespace jet
