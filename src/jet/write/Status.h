/*
 * A Status with an empty message means success. The error constructor replaces an empty message
 * with "unknown error", so an error can never read as Ok. JET_RETURN_IF_ERROR evaluates its
 * expression once and returns that Status from the enclosing function when it is not ok.
 */
#pragma once
// Result of a writer operation: success, or a message that says what failed and why.

#include <string>
#include <utility>

namespace jet::write {

class Status {
public:
    Status() = default;
    static Status Ok() { return Status(); }
    static Status Error(std::string message) { return Status(std::move(message)); }

    bool ok() const { return message_.empty(); }
    const std::string& message() const { return message_; }

private:
    // Private, so that only Ok() and Error() build a Status.
    explicit Status(std::string message) : message_(std::move(message))
    {
        if (message_.empty())
            message_ = "unknown error";
    }
    std::string message_;
};

// The do-while(0) wrapper makes the macro act as a single statement, for example after an unbraced
// if.
#define JET_RETURN_IF_ERROR(expr)                                                                            \
    do {                                                                                                     \
        ::jet::write::Status s_ = (expr);                                                                    \
        if (!s_.ok())                                                                                        \
            return s_;                                                                                       \
    } while (0)

}  // namespace jet::write
