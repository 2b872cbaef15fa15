#pragma once
// Reading the log kit's wire form back in tests, as a viewer does.

#include <string>

namespace qmtest {

// Reverses the field escapes (\t, \n, \r, \xHH, \\) of one wire-form field.
std::string UnescapeLogField(const std::string& field);

} // namespace qmtest
