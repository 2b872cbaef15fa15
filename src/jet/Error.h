#pragma once
// The one exception class of the Jet library.  Its message names the file and,
// where it helps, the table and page where a fault was found.

#include <stdexcept>
#include <string>

namespace jet {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace jet
