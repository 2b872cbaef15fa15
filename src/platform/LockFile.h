#pragma once
// An exclusive claim on a name, held through a lock file: while one LockFile
// holds "<name>", no other (in this process or another) can.  The system lets
// the lock go when its holder ends however it ends; the file itself is
// removed when the holder lets go.

#include <string>
#include <system_error>

#include "platform/File.h"

namespace platform {

class LockFile {
public:
    enum class Result { Locked, HeldByAnother, Failed };

    LockFile() = default;
    ~LockFile() { Release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Creates the file at `path` when needed and locks it without waiting.
    // Failed, with `error` set, when the file cannot be made or locked.
    Result Acquire(const std::string& path, std::error_code& error);
    // Removes the file, then lets the lock go; nothing when none is held.
    void Release();

private:
    std::string path_;
    File file_;
};

}  // namespace platform
