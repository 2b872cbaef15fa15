/*
 * Maps a file with mmap, read-only and private; the mapping keeps its own hold on the file, which
 * is why the caller may close it after Map.
 */
#include "platform/Mapping.h"

#include <sys/mman.h>

#include "platform/SystemError.h"

namespace platform {

bool ReadOnlyMapping::Map(const File& file, std::uint64_t size, std::error_code& error)
{
    // Any earlier mapping is dropped first, so one object holds at most one.
    Unmap();
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, static_cast<int>(file.NativeHandle()), 0);
    if (map == MAP_FAILED) {
        error = LastError();
        return false;
    }
    data_ = static_cast<const std::uint8_t*>(map);
    size_ = size;
    error.clear();
    return true;
}

void ReadOnlyMapping::Unmap()
{
    if (data_ != nullptr)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

void ReadOnlyMapping::ReleaseResidentPages() const
{
    // The pages are clean and backed by the file: dropping them loses nothing.
    if (data_ != nullptr)
        ::madvise(const_cast<std::uint8_t*>(data_), size_, MADV_DONTNEED);
}

}  // namespace platform
