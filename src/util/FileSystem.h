#pragma once
// The few file-system calls a run makes to put a finished map in place: file
// identity, hard links, replacing renames, permissions and process ids, on
// the platform layer.
//
// None of them raises; each that can fail returns its FileStatus.

#include <optional>
#include <string>
#include <system_error>

namespace qm {

// The outcome of a file-system call: done, or not done for the system's
// reason.
class FileStatus {
public:
    FileStatus() = default;  // done
    static FileStatus Failed(const std::error_code& error);

    bool Done() const { return !failed_; }
    explicit operator bool() const { return Done(); }
    // Why it was not done; "" when it was.
    const std::string& Reason() const { return reason_; }

private:
    bool failed_ = false;
    std::string reason_;
};

// The identity of an existing regular file (symbolic links followed).
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// Whether anything, even a dangling symbolic link, carries the name.
bool NameExists(const std::string& path);

// Fails when another program holds the file open so that it cannot be
// replaced now (on Windows; never on POSIX).
FileStatus Replaceable(const std::string& path);

// A second name for an existing file; refused when `newName` exists.
FileStatus LinkFile(const std::string& existing, const std::string& newName);

// Renames `oldName` to `newName`, atomically replacing a file that carries
// `newName`.
FileStatus RenameReplacing(const std::string& oldName, const std::string& newName);

// Removes a name; true when it is gone (also when it was not there).
bool RemoveName(const std::string& path);

// Creates an empty file that only its owner may read or write, or empties
// an existing one (which keeps its permissions).
FileStatus CreateOwnerOnlyFile(const std::string& path);

// Gives `target` the permission bits of `model`, and its owner and group as
// far as this process may set them.  Fails when the bits could not be
// given; an owner that cannot be given is no failure.
FileStatus CopyPermissions(const std::string& model, const std::string& target);

// Gives `target` the permission bits a file newly created by this process
// would get (0666 less the process's file-mode mask).
FileStatus SetNewFilePermissions(const std::string& target);

// The folder of `path`, "." for a bare name.
std::string FolderOf(const std::string& path);

long CurrentProcessId();

}  // namespace qm
