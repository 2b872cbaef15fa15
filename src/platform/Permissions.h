#pragma once
// Who may read a file.  POSIX permission bits (and owner and group); on
// Windows a file takes the access rules of its folder, so there the calls
// that set them have nothing to do and succeed.

#include <string>
#include <system_error>

#include "platform/File.h"

namespace platform {

// Creates an empty file that only its owner may read or write, or empties an
// existing one (which keeps its permissions).
bool CreateOwnerOnlyFile(const std::string& path, std::error_code& error);

// Gives `target` the permission bits of `model`, and its owner and group as
// far as this process may set them (an owner that cannot be given is no
// failure).
bool CopyPermissions(const std::string& model, const std::string& target, std::error_code& error);

// Gives `target` the permission bits a file newly created by this process
// would get (0666 less the process's file-mode mask).
bool SetNewFilePermissions(const std::string& target, std::error_code& error);

// Whether users other than the file's owner may read it.
bool OthersMayRead(const File& file);

}  // namespace platform
