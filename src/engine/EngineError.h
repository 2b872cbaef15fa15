#pragma once
// Failures of a run: exceptions carrying a human-readable message.

#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
