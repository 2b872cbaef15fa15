#pragma once
// Creating an empty Harrow (Jet 4) map.

#include <string>

#include "jet/format/Status.h"

namespace jet::write {

// Creates an empty Jet 4 database at `path` (replacing a file there),
// equivalent to the one the Jet engine makes.  Check the result: on failure it
// carries the reason, and no usable file exists.
[[nodiscard]] Status CreateDatabase(const std::string& path);

}  // namespace jet::write
