#pragma once
// Reading the log kit's wire form back in tests, as a viewer does.

#include <string>
#include <vector>

namespace qmtest {

// Reverses the field escapes (\t, \n, \r, \xHH, \\) of one wire-form field.
std::string UnescapeLogField(const std::string& field);

// The tab-separated fields of one wire-form line (without its line feed).
std::vector<std::string> SplitLogLine(const std::string& line);

}  // namespace qmtest
