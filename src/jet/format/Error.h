#pragma once
// The errors of the Jet library.
//
// Reader, writer and checker report a failure one way: they throw jet::Error.
// None of them prints, and none returns a failure as a value.  An error
// carries
//   - its kind: what went wrong, and so what the caller can do about it;
//   - a message for people, which names the file and, where it helps, the
//     table, page and value found;
//   - where known, the page and the table, for a caller that wants them
//     apart from the message.
// Functions that write stay exception safe: what they open is owned by an
// object that closes it, so an error half-way leaves no handle behind, and a
// file written in part is removed by whoever owns its name.
//
// The checker's list of problems is its result, not an error: a damaged file
// is what it reports.  Where its own reader stops at a damaged structure, the
// error becomes one of those problems.
// Above this library, the access layer (db/jet) turns a jet::Error into its
// own exceptions, in one place.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace jet {

enum class ErrorKind {
    // The file is damaged, or is not a Jet database.
    Damaged,
    // The database is protected by a password, and none or another was given
    // (a PasswordError).
    Password,
    // A failure of the file itself: it cannot be created, written or read
    // back (a full disk, an I/O error).  Nothing more can be written to it.
    Fault,
    // The caller asked for something the library refuses or does not do: an
    // unknown table, a value that does not fit its column, a duplicate key,
    // an unsupported column type, a database grown to the format's limit.
    Misuse,
};

class Error : public std::runtime_error {
public:
    // An error found in the file (a reader's error).
    explicit Error(const std::string& message) : Error(ErrorKind::Damaged, message) {}
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    ErrorKind Kind() const { return kind_; }
    // The page where the fault was found, when one is known.
    std::optional<std::uint32_t> Page() const { return page_; }
    // The table where the fault was found; empty when none is known.
    const std::string& Table() const { return table_; }

    Error& AtPage(std::uint32_t page)
    {
        page_ = page;
        return *this;
    }
    Error& InTable(std::string table)
    {
        table_ = std::move(table);
        return *this;
    }
    // The same error, its message preceded by `context`.
    Error WithContext(const std::string& context) const
    {
        Error e(kind_, context + what());
        e.page_ = page_;
        e.table_ = table_;
        return e;
    }

private:
    ErrorKind kind_;
    std::optional<std::uint32_t> page_;
    std::string table_;
};

// A database protected by a password was opened without one, or with another.
// The message never holds a password.
class PasswordError : public Error {
public:
    PasswordError(const std::string& message, bool missing)
        : Error(ErrorKind::Password, message), missing_(missing)
    {}
    // True when no password was given, false when the one given is wrong.
    bool Missing() const { return missing_; }

private:
    bool missing_;
};

}  // namespace jet
