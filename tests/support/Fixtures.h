#pragma once
// The Access-written fixture files in tests/data/access of the checkout.
// Every lookup fails loudly when a file is missing: a test that needs a
// fixture never passes or skips without it.

#include <string>
#include <vector>

namespace qmtest {

// The fixture folder.
std::string FixtureDir();
// The full name of one fixture; throws std::runtime_error naming the file when
// it is not there.
std::string Fixture(const std::string& name);
// Every fixture (*.mdb, *.accdb), sorted by name; throws std::runtime_error
// when the folder holds none.
std::vector<std::string> FixtureFiles();

}  // namespace qmtest
