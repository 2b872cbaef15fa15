#pragma once
// A Harrow map with one damaged row: the long-value reference of one memo
// points beyond the end of the file.  Reading that row's memo fails; the
// other rows, and that row's other columns, read as before.  The row stands
// for a map damaged on disk: its record fails on its own in a conversion.

#include <cstddef>
#include <string>

namespace qmtest {

// Finds the one memo reference in `file` whose stored length is `storedBytes`
// (a text of n characters a writer stores uncompressed takes 2n bytes, kept
// in a chain of long-value pages) and points it at a page beyond the file.
// Throws std::runtime_error when there is not exactly one.
void DamageLongValue(const std::string& file, std::size_t storedBytes);

}  // namespace qmtest
