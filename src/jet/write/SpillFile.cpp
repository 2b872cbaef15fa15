#include "jet/write/SpillFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace jet::write {

SpillFile::~SpillFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Status SpillFile::Open()
{
    std::string folder = std::filesystem::path(besidePath_).parent_path().string();
    if (folder.empty())
        folder = ".";
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0)
        return Status::Ok();
    // No nameless files on this file system: a named one, unlinked at once.
    const std::string name = NameBeside(besidePath_);
    fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return Status::Fault("cannot create the scratch file \"" + name + "\": " + std::strerror(errno));
    ::unlink(name.c_str());
    return Status::Ok();
}

Status SpillFile::Append(const char* data, std::size_t size, std::uint64_t* offset)
{
    if (fd_ < 0)
        JET_RETURN_IF_ERROR(Open());
    *offset = size_;
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(size_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Status::Fault("cannot write the scratch file beside \"" + besidePath_ +
                                 "\": " + std::strerror(errno));
        data += n;
        size -= static_cast<std::size_t>(n);
        size_ += static_cast<std::uint64_t>(n);
    }
    return Status::Ok();
}

Status SpillFile::Read(std::uint64_t offset, char* data, std::size_t size, std::size_t* got)
{
    *got = 0;
    while (*got < size && offset + *got < size_) {
        const ssize_t n = ::pread(fd_, data + *got, size - *got, static_cast<off_t>(offset + *got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Status::Fault("cannot read the scratch file beside \"" + besidePath_ +
                                 "\": " + std::strerror(errno));
        *got += static_cast<std::size_t>(n);
    }
    return Status::Ok();
}

}  // namespace jet::write
