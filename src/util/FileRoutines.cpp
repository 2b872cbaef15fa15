// File and name routines of UTILS: backup names, deleting and renaming a file
// and waiting until its old name has gone.

#include "util/UTILS.h"

#include <chrono>
#include <thread>

#include "platform/Paths.h"
#include "util/NoReplaceRename.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

void WaitUntilGone(const std::string& name)
{
    while (platform::NameExists(name))
        std::this_thread::sleep_for(kPollInterval);
}

}  // namespace

std::string BackupFileName(const std::string& FileName, int Number)
{
    // Scan back to the last "." or folder separator; only a "." there marks
    // an extension.
    std::size_t n = FileName.find_last_of(std::string(".").append(platform::PathSeparators()));
    bool hasExtension = n != std::string::npos && FileName[n] == '.';
    std::string marker = Number == 0 ? std::string("_bak") : "_" + std::to_string(Number);
    if (hasExtension)
        return FileName.substr(0, n) + marker + FileName.substr(n);
    return FileName + (Number == 0 ? std::string(".bak") : marker + ".bak");
}

bool DeleteFileAndWait(const std::string& FileName)
{
    std::error_code error;
    if (!platform::RemoveFile(FileName, error))
        return false;
    WaitUntilGone(FileName);
    return true;
}

bool MoveFileAndWait(const std::string& OldName, const std::string& NewName)
{
    if (!qm::RenameNoReplace(OldName, NewName))
        return false;
    WaitUntilGone(OldName);
    return true;
}

int CharPos(char C, const std::string& S)
{
    std::size_t at = S.find(C);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}
