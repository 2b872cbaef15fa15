/*
 * Opens the database file read-only, requires a non-empty regular file and maps it whole. Bytes
 * and Page read through `data_`, which points at the mapping until DecodePages points it at a
 * decoded copy. SetPageSize must run before Page or DecodePages, because both depend on
 * `pageCount_` and `pageSize_`. Every 2048 page fetches, the resident pages of the mapping are
 * released.
 */
#include "jet/read/MappedFile.h"

#include "jet/format/Error.h"
#include "jet/format/Rc4.h"
#include "platform/File.h"

namespace jet {

MappedFile::MappedFile(const std::string& path) : path_(path)
{
    std::error_code error;
    const platform::File file = platform::File::Open(path, platform::OpenMode::Read, error);
    if (!file.IsOpen())
        throw Error(ErrorKind::Fault, path + ": cannot open the file: " + error.message());
    if (!file.IsRegular())
        throw Error(ErrorKind::Misuse, path + ": not a regular file");
    const std::int64_t size = file.Size(error);
    if (size < 0)
        throw Error(ErrorKind::Fault, path + ": cannot read the file's size: " + error.message());
    size_ = uint64_t(size);
    // This Error is built without an ErrorKind, unlike the other failures here.
    if (size_ == 0)
        throw Error(path + ": the file is empty");
    // The mapping keeps the file's contents; the handle closes here.
    if (!map_.Map(file, size_, error))
        throw Error(ErrorKind::Fault, path + ": cannot map the file: " + error.message());
    data_ = map_.Data();
}

MappedFile::~MappedFile() = default;

void MappedFile::ReleaseResidentPages() const
{
    fetches_ = 0;
    // Once DecodePages has run, `data_` points into the heap copy, so releasing mapped pages would
    // free nothing that is being read.
    if (data_ == map_.Data())
        map_.ReleaseResidentPages();
}

void MappedFile::SetPageSize(uint32_t pageSize)
{
    pageSize_ = pageSize;
    uint64_t count = size_ / pageSize;
    // Integer division drops a trailing partial page; for example, 10,000 bytes with 4096-byte
    // pages gives 2 pages. The count is clamped to the largest uint32_t because page numbers are
    // 32-bit.
    pageCount_ = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(count);
}

void MappedFile::DecodePages(uint32_t databaseKey)
{
    // Copies only whole pages, so a trailing partial page is not kept.
    decoded_.assign(data_, data_ + uint64_t(pageCount_) * pageSize_);
    // The loop starts at 1, so page 0 is copied unchanged.
    for (uint32_t n = 1; n < pageCount_; ++n) {
        ApplyPageKey(decoded_.data() + uint64_t(n) * pageSize_, pageSize_, databaseKey, n);
    }
    // From here on, Page and Bytes return the decoded copy, which lives as long as this object;
    // `decoded_` must not be resized after this point.
    data_ = decoded_.data();
}

}  // namespace jet
