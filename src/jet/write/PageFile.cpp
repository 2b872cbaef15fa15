/*
 * Writes whole 4096-byte pages at byte offset page × page size in the file made by Create, and
 * hands out new page numbers at the end of the file. `pageCount_` is one past the highest page
 * written or allocated, so Allocate never returns a number already in use. The first failed write
 * is kept in `writeError_`, and every later Write and the final Close throw it again.
 */
#include "jet/write/PageFile.h"

#include "jet/format/Format.h"

namespace jet::write {

void PageFile::Create(const std::string& path)
{
    path_ = path;
    std::error_code error;
    file_ = platform::File::Open(path, platform::OpenMode::CreateAlways, error);
    if (!file_.IsOpen())
        throw Error(ErrorKind::Fault, "cannot create \"" + path + "\": " + error.message());
    pageCount_ = 0;
}

void PageFile::Close()
{
    if (file_.IsOpen())
        file_.Close();
    // The file is closed first, so a failed write is still reported after its handle is released.
    if (writeError_)
        throw *writeError_;
}

void PageFile::Write(std::uint32_t page, const Bytes& contents)
{
    if (!file_.IsOpen())
        throw Error(ErrorKind::Misuse, "the database file is not open");
    if (writeError_)
        throw *writeError_;
    if (contents.size() != kPageSize)
        throw Error(ErrorKind::Misuse, "internal error: a page must be 4096 bytes");
    std::error_code error;
    // The offset is computed in 64 bits so that high page numbers do not wrap a 32-bit product.
    if (!file_.WriteAt(std::uint64_t(page) * kPageSize, contents.data(), contents.size(), error)) {
        writeError_ = Error(ErrorKind::Fault, "cannot write page " + std::to_string(page) + " of \"" + path_ +
                                                  "\": " + error.message());
        throw *writeError_;
    }
    // Writing a page below the count (one already allocated) leaves the count as it is; writing
    // past it extends the count.
    if (page >= pageCount_)
        pageCount_ = page + 1;
}

void PageFile::Read(std::uint32_t page, Bytes* contents)
{
    if (!file_.IsOpen())
        throw Error(ErrorKind::Misuse, "the database file is not open");
    contents->resize(kPageSize);
    std::error_code error;
    if (file_.ReadAt(std::uint64_t(page) * kPageSize, contents->data(), kPageSize, error) !=
        std::int64_t(kPageSize))
        throw Error(ErrorKind::Fault,
                    "cannot read back page " + std::to_string(page) + " of \"" + path_ + "\"");
}

void PageFile::Allocate(std::uint32_t* page, std::uint32_t reserve)
{
    // The 64-bit sum cannot wrap. For example, with 10 pages in use, a reserve of 2 and a limit of
    // 12, 10 + 1 + 2 = 13 is over the limit, so the call throws and nothing is allocated.
    if (static_cast<std::uint64_t>(pageCount_) + 1 + reserve > pageLimit_)
        throw Error(ErrorKind::Misuse,
                    "the Access database \"" + path_ +
                        "\" would grow beyond 2 GB, the largest file the Jet 4 format allows");
    *page = pageCount_++;
}

}  // namespace jet::write
