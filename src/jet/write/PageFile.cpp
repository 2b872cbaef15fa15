#include "jet/write/PageFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "jet/write/Format.h"

namespace jet::write {

PageFile::~PageFile()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

Status PageFile::Create(const std::string& path)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb+");
    if (file_ == nullptr)
        return Status::Fault("cannot create \"" + path + "\": " + std::strerror(errno));
    pageCount_ = 0;
    return Status::Ok();
}

Status PageFile::Close()
{
    if (file_ == nullptr)
        return writeError_;
    const bool failed = std::fflush(file_) != 0;
    const bool closeFailed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (!writeError_.ok())
        return writeError_;
    if (failed || closeFailed)
        return Status::Fault("cannot finish writing \"" + path_ + "\": " + std::strerror(errno));
    return Status::Ok();
}

Status PageFile::Write(std::uint32_t page, const Bytes& contents)
{
    if (file_ == nullptr)
        return Status::Error("the database file is not open");
    if (!writeError_.ok())
        return writeError_;
    if (contents.size() != kPageSize)
        return Status::Error("internal error: a page must be 4096 bytes");
    if (std::fseek(file_, static_cast<long>(page) * kPageSize, SEEK_SET) != 0 ||
        std::fwrite(contents.data(), 1, contents.size(), file_) != contents.size()) {
        writeError_ = Status::Fault("cannot write page " + std::to_string(page) + " of \"" + path_ +
                                    "\": " + std::strerror(errno));
        return writeError_;
    }
    if (page >= pageCount_)
        pageCount_ = page + 1;
    return Status::Ok();
}

Status PageFile::Read(std::uint32_t page, Bytes* contents)
{
    if (file_ == nullptr)
        return Status::Error("the database file is not open");
    contents->resize(kPageSize);
    // Written pages are flushed first; the read itself does not move the stream.
    if (std::fflush(file_) != 0 ||
        ::pread(fileno(file_), contents->data(), kPageSize, static_cast<off_t>(page) * kPageSize) !=
            static_cast<ssize_t>(kPageSize))
        return Status::Fault("cannot read back page " + std::to_string(page) + " of \"" + path_ + "\"");
    return Status::Ok();
}

Status PageFile::Allocate(std::uint32_t* page, std::uint32_t reserve)
{
    if (static_cast<std::uint64_t>(pageCount_) + 1 + reserve > pageLimit_)
        return Status::Error("the Access database \"" + path_ +
                             "\" would grow beyond 2 GB, the largest file the Jet 4 format allows");
    *page = pageCount_++;
    return Status::Ok();
}

}  // namespace jet::write
