#include "db/jet/StaleRunFiles.h"
#include "db/DbError.h"
#include "util/FileSystem.h"

#include <filesystem>

#include "platform/Paths.h"
#include "platform/Process.h"

namespace {

// Files a run makes beside its own, named from it: the index keys' scratch file.
const char* const kRunFileSuffixes[] = {"", ".sort"};

// The process number at the end of a name (before one of the suffixes), or 0 when there is none.
int TrailingPid(std::string rest)
{
    for (const char* suffix : kRunFileSuffixes) {
        const std::string s = suffix;
        if (!s.empty() && rest.size() > s.size() && rest.compare(rest.size() - s.size(), s.size(), s) == 0) {
            rest.resize(rest.size() - s.size());
            break;
        }
    }
    if (rest.empty() || rest.size() > 9)
        return 0;
    int pid = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

}  // namespace

void RemoveStaleRunFiles(const std::string& path, const std::string& marker)
{
    namespace fs = std::filesystem;
    const fs::path map = platform::PathFromUtf8(path);
    const std::string prefix = platform::Utf8FromPath(map.filename()) + marker;
    fs::path folder = map.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::Utf8FromPath(it->path().filename());
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const int pid = TrailingPid(name.substr(prefix.size()));
        if (pid <= 0 || pid == platform::CurrentProcessId())
            continue;
        if (!platform::ProcessAlive(pid)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

std::string BeginRunFile(const std::string& path, const std::string& marker)
{
    RemoveStaleRunFiles(path, marker);
    std::string runFile = path + marker + std::to_string(platform::CurrentProcessId());
    // Made here, for its owner only: the writer empties it and keeps that,
    // so that a map being written is never readable by others.  Where it
    // cannot be made, the writer meets and reports the cause.
    qm::CreateOwnerOnlyFile(runFile);
    return runFile;
}

void MoveRunFileIntoPlace(const std::string& runFile, const std::string& path, const std::string& failure)
{
    std::error_code ec;
    if (platform::RenameReplacing(runFile, path, ec))
        return;
    const std::string reason = ec.message();
    platform::RemoveFile(runFile, ec);
    throw EStoreFault(failure + reason);
}
