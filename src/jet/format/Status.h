#pragma once
// Result of a writer operation: success, or a message that says what failed and
// why.  A fault is a failure of the file itself (it cannot be created, written
// or read back: a full disk, an I/O error): nothing more can be written to it.

#include <string>
#include <utility>

namespace jet::write {

class Status {
public:
    Status() = default;
    static Status Ok() { return Status(); }
    static Status Error(std::string message) { return Status(std::move(message)); }
    static Status Fault(std::string message)
    {
        Status s(std::move(message));
        s.fault_ = true;
        return s;
    }

    bool ok() const { return message_.empty(); }
    bool fault() const { return fault_; }
    const std::string& message() const { return message_; }
    // The same failure, its message preceded by `context`.
    Status WithContext(const std::string& context) const
    {
        Status s(context + message_);
        s.fault_ = fault_;
        return s;
    }

private:
    explicit Status(std::string message) : message_(std::move(message))
    {
        if (message_.empty())
            message_ = "unknown error";
    }
    std::string message_;
    bool fault_ = false;
};

#define JET_RETURN_IF_ERROR(expr)                                                                            \
    do {                                                                                                     \
        ::jet::write::Status s_ = (expr);                                                                    \
        if (!s_.ok())                                                                                        \
            return s_;                                                                                       \
    } while (0)

}  // namespace jet::write
