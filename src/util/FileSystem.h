#pragma once
// The few file-system calls a run makes to put a finished map in place: file
// identity, hard links, replacing renames, permissions and process ids.  Kept together so that another
// platform can supply its own.
//
// None of them raises; each reports success or the system's reason.

#include <optional>
#include <string>

namespace qm {

// The identity of an existing regular file (symbolic links followed).
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// Whether anything, even a dangling symbolic link, carries the name.
bool NameExists(const std::string& path);

// A second name for an existing file; refused when `newName` exists.
bool LinkFile(const std::string& existing, const std::string& newName);

// Renames `oldName` to `newName`, atomically replacing a file that carries
// `newName`.
bool RenameReplacing(const std::string& oldName, const std::string& newName);

// Removes a name; true when it is gone (also when it was not there).
bool RemoveName(const std::string& path);

// Creates an empty file that only its owner may read or write, or empties
// an existing one (which keeps its permissions).
bool CreateOwnerOnlyFile(const std::string& path, std::string& error);

// Gives `target` the permission bits of `model`, and its owner and group as
// far as this process may set them.  False, with `error` set, when the bits
// could not be given; an owner that cannot be given is no failure.
bool CopyPermissions(const std::string& model, const std::string& target, std::string& error);

// Gives `target` the permission bits a file newly created by this process
// would get (0666 less the process's file-mode mask).
bool SetNewFilePermissions(const std::string& target, std::string& error);

// The folder of `path`, "." for a bare name.
std::string FolderOf(const std::string& path);

// The last system error's text.
std::string LastSystemError();

long CurrentProcessId();

}  // namespace qm
