#include "platform/Mapping.h"

#include <windows.h>

#include "platform/SystemError.h"

namespace platform {

// Windows keeps a file with a mapped view from being replaced or deleted,
// which would keep a run from putting a new map where a reader still has the
// old one: the file is read whole into memory instead, and left closed.
bool ReadOnlyMapping::Map(const File& file, std::uint64_t size, std::error_code& error)
{
    Unmap();
    void* memory = ::VirtualAlloc(nullptr, SIZE_T(size), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!Succeeded(memory != nullptr, error))
        return false;
    const std::int64_t got = file.ReadAt(0, memory, std::size_t(size), error);
    if (got != std::int64_t(size)) {
        ::VirtualFree(memory, 0, MEM_RELEASE);
        if (!error)
            error = std::make_error_code(std::errc::io_error);  // the file shrank meanwhile
        return false;
    }
    DWORD previous = 0;
    ::VirtualProtect(memory, SIZE_T(size), PAGE_READONLY, &previous);
    data_ = static_cast<const std::uint8_t*>(memory);
    size_ = size;
    error.clear();
    return true;
}

void ReadOnlyMapping::Unmap()
{
    if (data_ != nullptr)
        ::VirtualFree(const_cast<std::uint8_t*>(data_), 0, MEM_RELEASE);
    data_ = nullptr;
    size_ = 0;
}

void ReadOnlyMapping::ReleaseResidentPages() const
{
    // The copy is the only one: its pages stay.
}

}  // namespace platform
