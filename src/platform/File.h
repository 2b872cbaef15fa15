#pragma once
// An open file, the one way the program reads and writes files by handle.
//
// Names are UTF-8 on every system.  Every file is opened in binary mode,
// not inherited by child processes, and (on Windows) shared for reading,
// writing and deleting, so that another run may rename or delete it while it
// is open, as on POSIX.  Offsets are 64 bits wide on every system.

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace platform {

enum class OpenMode {
    Read,          // an existing file, read only
    ReadWrite,     // an existing file, or a new one
    CreateNew,     // a new file; fails when the name is taken
    CreateAlways,  // a new file, or an existing one cut to zero length
    Append,        // writes go to the end; created when missing (mode 0644)
    // An existing file, read only; while it is open, nobody may rename or
    // delete it (Windows; as most Windows programs hold a file).  On POSIX,
    // which has no such claim, the same as Read.
    ReadHoldingName,
};

// What makes a file itself rather than its name: two names with equal
// identities are one file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class File {
public:
    File() = default;
    ~File() { Close(); }
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // An unopened File, with `error` set, when the system refuses.
    static File Open(const std::string& path, OpenMode mode, std::error_code& error);

    bool IsOpen() const { return handle_ != kNoHandle; }
    void Close();

    // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
    // Returns the count read, or -1 with `error` set.
    std::int64_t ReadAt(std::uint64_t offset, void* data, std::size_t size, std::error_code& error) const;
    // Reads up to `size` bytes at the file's position (a pipe's next bytes);
    // 0 at the end.  Returns the count read, or -1 with `error` set.
    std::int64_t Read(void* data, std::size_t size, std::error_code& error);
    // Writes all `size` bytes at `offset`.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size, std::error_code& error);
    // Writes all `size` bytes at the file's position (the end, for Append).
    // A pipe whose reader has gone fails with an error, never with a signal.
    bool Write(const void* data, std::size_t size, std::error_code& error);

    // -1 with `error` set when the system cannot say.
    std::int64_t Size(std::error_code& error) const;
    bool IsRegular() const;
    // A pipe, FIFO or socket: writes to it may block or find no reader.
    bool IsPipe() const;
    bool Identity(FileIdentity& identity, std::error_code& error) const;

    // Takes an exclusive lock on the whole file without waiting.  False with
    // no error when another open file holds it; the lock goes with Close.
    bool TryLockExclusive(std::error_code& error);

    // Forces the written contents to the disk.
    bool Sync(std::error_code& error);

    // The system's handle: a descriptor on POSIX, a HANDLE on Windows.
    std::intptr_t NativeHandle() const { return handle_; }
    // Takes over a handle opened by another part of the platform layer.
    static File FromNative(std::intptr_t handle) { return File(handle); }

private:
    friend File CreateScratchFile(const std::string&, const std::string&, std::error_code&);
    static constexpr std::intptr_t kNoHandle = -1;
    explicit File(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_ = kNoHandle;
};

// The identity of the existing regular file named `path` (symbolic links
// followed); false when there is none.
bool IdentifyFile(const std::string& path, FileIdentity& identity);

// A scratch file in `folder`, readable and writable, that is gone when it is
// closed or the process ends however it ends.  Where the system can make a
// file with no name it has none; otherwise it is named `fallbackName` (a
// full path) while it is being created.
File CreateScratchFile(const std::string& folder, const std::string& fallbackName, std::error_code& error);

}  // namespace platform
