#include "platform/Mapping.h"

#include <windows.h>

#include "platform/SystemError.h"

namespace platform {

bool ReadOnlyMapping::Map(const File& file, std::uint64_t size, std::error_code& error)
{
    Unmap();
    const HANDLE mapping = ::CreateFileMappingW(reinterpret_cast<HANDLE>(file.NativeHandle()), nullptr,
                                                PAGE_READONLY, DWORD(size >> 32), DWORD(size), nullptr);
    if (mapping == nullptr) {
        error = LastError();
        return false;
    }
    // The view keeps the mapping object alive on its own.
    void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, SIZE_T(size));
    if (view == nullptr)
        error = LastError();
    ::CloseHandle(mapping);
    if (view == nullptr)
        return false;
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = size;
    error.clear();
    return true;
}

void ReadOnlyMapping::Unmap()
{
    if (data_ != nullptr)
        ::UnmapViewOfFile(data_);
    data_ = nullptr;
    size_ = 0;
}

void ReadOnlyMapping::ReleaseResidentPages() const
{
    // Unlocking pages that are not locked takes them out of the working set;
    // the call reports an error for that and does it all the same.
    if (data_ != nullptr)
        ::VirtualUnlock(const_cast<std::uint8_t*>(data_), SIZE_T(size_));
}

}  // namespace platform
