#include "engine/MapLock.h"
#include "engine/EngineError.h"
#include "engine/RunFileNames.h"

#include <cstring>

namespace {

constexpr const char* kLockSuffix = ".lock";

}  // namespace

std::string MapLockFileName(const std::string& mapPath)
{
    return RunFileStem(mapPath, std::strlen(kLockSuffix)) + kLockSuffix;
}

TMapLock::TMapLock(const std::string& mapPath) : lockPath_(MapLockFileName(mapPath))
{
    std::error_code error;
    switch (lock_.Acquire(lockPath_, error)) {
    case platform::LockFile::Result::Locked:
        return;
    case platform::LockFile::Result::HeldByAnother:
        throw EConvertError("Another run is writing " + mapPath +
                            ": this run was refused and changed nothing");
    case platform::LockFile::Result::Failed:
        break;
    }
    throw EConvertError("Cannot lock " + mapPath + " for this run: cannot create or lock " + lockPath_ +
                        ": " + error.message());
}

TMapLock::~TMapLock() = default;
