#include "platform/LockFile.h"

#include <unistd.h>

namespace platform {

LockFile::Result LockFile::Acquire(const std::string& path, std::error_code& error)
{
    Release();
    // A holder removes the file as it leaves; a lock taken on a file that was
    // removed meanwhile guards nothing, so it is taken again on the new one.
    for (;;) {
        File file = File::Open(path, OpenMode::ReadWrite, error);
        if (!file.IsOpen())
            return Result::Failed;
        if (!file.TryLockExclusive(error))
            return error ? Result::Failed : Result::HeldByAnother;
        FileIdentity held, named;
        if (file.Identity(held, error) && IdentifyFile(path, named) && held == named) {
            path_ = path;
            file_ = std::move(file);
            return Result::Locked;
        }
    }
}

void LockFile::Release()
{
    if (!file_.IsOpen())
        return;
    // Removed while still locked: a run waiting for this lock finds the name
    // gone and makes a new file.
    ::unlink(path_.c_str());
    file_.Close();
}

}  // namespace platform
