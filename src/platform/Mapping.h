#pragma once
// A read-only view of a whole file in memory: mapped on POSIX; on Windows,
// where a mapped file cannot be replaced or deleted, a copy read at once.

#include <cstdint>
#include <system_error>

#include "platform/File.h"

namespace platform {

class ReadOnlyMapping {
public:
    ReadOnlyMapping() = default;
    ~ReadOnlyMapping() { Unmap(); }
    ReadOnlyMapping(const ReadOnlyMapping&) = delete;
    ReadOnlyMapping& operator=(const ReadOnlyMapping&) = delete;

    // Maps the first `size` bytes (> 0) of `file`; the file may be closed
    // afterwards.  False with `error` set when the system refuses.
    bool Map(const File& file, std::uint64_t size, std::error_code& error);
    void Unmap();

    const std::uint8_t* Data() const { return data_; }
    std::uint64_t Size() const { return size_; }

    // Lets the system drop the pages read so far from memory; they are read
    // from the file again when touched, and Data() stays valid.  Nothing for
    // a copy.
    void ReleaseResidentPages() const;

private:
    const std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
};

}  // namespace platform
