#pragma once
// The exception types of the access layer: a human-readable message.

#include <stdexcept>
#include <string>

class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A map protected by a password was opened without one (Missing) or with
// another.  The message names the file, never a password.
class EPasswordError : public EDatabaseError {
public:
    EPasswordError(const std::string& message, std::string fileName, bool missing)
        : EDatabaseError(message), FileName(std::move(fileName)), Missing(missing)
    {}
    std::string FileName;
    bool Missing;
};
