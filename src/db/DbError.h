#pragma once
// The exceptions of the access layer: a human-readable message.

#include <stdexcept>
#include <string>

class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of the store's file itself, not of one statement or value: it
// cannot be created, written or read (a full disk, an I/O error, a file that
// became read-only).  Nothing more can be written to that store.
class EStoreFault : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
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
