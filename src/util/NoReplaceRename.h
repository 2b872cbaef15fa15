#pragma once
// Renaming a file without ever replacing one that already carries the new
// name.  Used by MoveFileAndWait; the link fallback is reachable on its own so
// that it can be exercised on file systems that do support the direct form.

#include "util/FileSystem.h"

#include <string>

namespace qm {

// Renames atomically with the kernel's no-replace flag.  Where the file system
// does not offer that flag, falls back to RenameByLink.  Fails, with nothing
// changed, when the rename is refused.
FileStatus RenameNoReplace(const std::string& oldName, const std::string& newName);

// Hard-links newName to oldName (refused when newName exists), then removes
// oldName; when that removal fails the new link is removed again.
FileStatus RenameByLink(const std::string& oldName, const std::string& newName);

}  // namespace qm
