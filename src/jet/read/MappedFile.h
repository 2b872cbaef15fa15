#pragma once
// The database file as an array of pages, opened read-only (a source map is
// never opened for writing) and mapped into memory.  The only code that
// touches the file.  Pages of an "encoded" database are decoded once into a
// private copy, so callers always see clear pages.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Mapping.h"

namespace jet {

class MappedFile {
public:
    // Opens and maps `path`; throws Error when it cannot.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::string& Path() const { return path_; }
    uint64_t Size() const { return size_; }
    const uint8_t* Bytes() const { return data_; }

    // Sets the page size from the header; a partial page at the end of a
    // truncated file is not counted.
    void SetPageSize(uint32_t pageSize);
    uint32_t PageSize() const { return pageSize_; }
    uint32_t PageCount() const { return pageCount_; }

    // The bytes of page `n`, or nullptr when the file has no such page.
    const uint8_t* Page(uint32_t n) const
    {
        if (++fetches_ >= kFetchesBetweenReleases)
            ReleaseResidentPages();
        return n < pageCount_ ? data_ + uint64_t(n) * pageSize_ : nullptr;
    }

    // Decodes pages 1.. of an encoded database: each page is RC4 with the key
    // (databaseKey XOR page number) as 4 little-endian bytes.
    void DecodePages(uint32_t databaseKey);

private:
    // A scan touches every page once; the pages it has read would otherwise
    // stay resident, so memory would grow with the file.  Every so many fetches
    // the mapping lets go of them: they are clean and backed by the file, so a
    // page read again is simply faulted in again, and pointers stay valid.
    static constexpr uint32_t kFetchesBetweenReleases = 2048;
    void ReleaseResidentPages() const;

    std::string path_;
    platform::ReadOnlyMapping map_;
    uint64_t size_ = 0;
    const uint8_t* data_ = nullptr;
    std::vector<uint8_t> decoded_;
    uint32_t pageSize_ = 0;
    uint32_t pageCount_ = 0;
    mutable uint32_t fetches_ = 0;
};

}  // namespace jet
