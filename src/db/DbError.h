#pragma once
// The one exception type of the access layer: a human-readable message.

#include <stdexcept>
#include <string>

class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
