#pragma once
// A run's claim on the map it writes.  Two runs onto one map would each move
// the other's files aside (the second deleting the backup that holds the
// user's original map), so a run holds an exclusive lock on its destination
// from before it moves anything until it ends, and a second run is refused.
//
// The lock is held on "<map>.lock" beside the map: a name that stays put
// while the map itself is moved to its backup name and rewritten.  The system
// drops the lock when its holder dies, so a run that was killed leaves at
// most an unlocked file, which the next run takes over.

#include <string>

#include "platform/LockFile.h"

class TMapLock {
public:
    // Locks `mapPath`, or raises EConvertError when another run holds it or
    // the lock file cannot be made.
    explicit TMapLock(const std::string& mapPath);
    // Removes the lock file, then lets the lock go.
    ~TMapLock();
    TMapLock(const TMapLock&) = delete;
    TMapLock& operator=(const TMapLock&) = delete;

    const std::string& LockPath() const { return lockPath_; }

private:
    std::string lockPath_;
    platform::LockFile lock_;
};

// The name of the lock file of the map at `mapPath`: "<map>.lock", cut
// short for a map name close to the longest a file name can be.
std::string MapLockFileName(const std::string& mapPath);
