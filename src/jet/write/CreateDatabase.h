#pragma once
// Creating an empty Harrow (Jet 4) map.

#include <string>

#include "jet/format/Error.h"

namespace jet::write {

// Creates an empty Jet 4 database at `path` (replacing a file there),
// equivalent to the one the Jet engine makes.  Throws jet::Error naming the
// reason when it fails; no usable file exists then.
void CreateDatabase(const std::string& path);

}  // namespace jet::write
