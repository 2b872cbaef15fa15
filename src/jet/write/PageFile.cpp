#include "jet/write/PageFile.h"

#include "jet/format/Format.h"

namespace jet::write {

Status PageFile::Create(const std::string& path)
{
    path_ = path;
    std::error_code error;
    file_ = platform::File::Open(path, platform::OpenMode::CreateAlways, error);
    if (!file_.IsOpen())
        return Status::Fault("cannot create \"" + path + "\": " + error.message());
    pageCount_ = 0;
    return Status::Ok();
}

Status PageFile::Close()
{
    if (!file_.IsOpen())
        return writeError_;
    file_.Close();
    return writeError_;
}

Status PageFile::Write(std::uint32_t page, const Bytes& contents)
{
    if (!file_.IsOpen())
        return Status::Error("the database file is not open");
    if (!writeError_.ok())
        return writeError_;
    if (contents.size() != kPageSize)
        return Status::Error("internal error: a page must be 4096 bytes");
    std::error_code error;
    if (!file_.WriteAt(std::uint64_t(page) * kPageSize, contents.data(), contents.size(), error)) {
        writeError_ = Status::Fault("cannot write page " + std::to_string(page) + " of \"" + path_ +
                                    "\": " + error.message());
        return writeError_;
    }
    if (page >= pageCount_)
        pageCount_ = page + 1;
    return Status::Ok();
}

Status PageFile::Read(std::uint32_t page, Bytes* contents)
{
    if (!file_.IsOpen())
        return Status::Error("the database file is not open");
    contents->resize(kPageSize);
    std::error_code error;
    if (file_.ReadAt(std::uint64_t(page) * kPageSize, contents->data(), kPageSize, error) !=
        std::int64_t(kPageSize))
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
