/*
 * Maps a database file read-only into memory and, for an encoded database, switches reads to a
 * decoded copy. The constructor opens and maps the file. SetPageSize must run before DecodePages,
 * which relies on the page count. data_ points either at the mapping or at decoded_.
 */
#include "jet/PageFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jet/Error.h"
#include "jet/Rc4.h"

namespace jet {

PageFile::PageFile(const std::string& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw Error(path + ": cannot open the file: " + std::strerror(errno));
    struct stat st {};
    // Each failure closes the descriptor itself, because a constructor that throws runs no
    // destructor.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw Error(path + ": not a regular file");
    }
    size_ = uint64_t(st.st_size);
    if (size_ == 0) {
        ::close(fd_);
        throw Error(path + ": the file is empty");
    }
    map_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (map_ == MAP_FAILED) {
        int err = errno;
        ::close(fd_);
        throw Error(path + ": cannot map the file: " + std::strerror(err));
    }
    data_ = static_cast<const uint8_t*>(map_);
}

PageFile::~PageFile()
{
    if (map_ && map_ != MAP_FAILED)
        ::munmap(map_, size_);
    if (fd_ >= 0)
        ::close(fd_);
}

void PageFile::ReleaseResidentPages() const
{
    fetches_ = 0;
    // Pages are only released while data_ still reads the mapping; after decoding, reads come from
    // decoded_.
    if (data_ == map_ && map_ && map_ != MAP_FAILED)
        ::madvise(map_, size_, MADV_DONTNEED);
}

void PageFile::SetPageSize(uint32_t pageSize)
{
    pageSize_ = pageSize;
    uint64_t count = size_ / pageSize;
    // Trailing bytes short of a whole page are not counted (10000 bytes at 4096 per page gives 2
    // pages), and counts above 32 bits are clamped.
    pageCount_ = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(count);
}

void PageFile::DecodePages(uint32_t databaseKey)
{
    decoded_.assign(data_, data_ + uint64_t(pageCount_) * pageSize_);
    // Page 0 is copied unchanged; each page n from 1 onward is decoded under the key databaseKey
    // XOR n, taken as four little-endian bytes.
    for (uint32_t n = 1; n < pageCount_; ++n) {
        uint32_t k = databaseKey ^ n;
        const uint8_t key[4] = {uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16), uint8_t(k >> 24)};
        Rc4 rc4(key, sizeof key);
        rc4.Apply(decoded_.data() + uint64_t(n) * pageSize_, pageSize_);
    }
    data_ = decoded_.data();
}

}  // namespace jet
