#pragma once
// The file being written: pages by number, allocation at the end, and the
// format's 2 GB limit.

#include <cstdint>
#include <optional>
#include <string>

#include "jet/format/ByteString.h"
#include "jet/format/Format.h"
#include "jet/format/Error.h"
#include "platform/File.h"

namespace jet::write {

class PageFile {
public:
    PageFile() = default;
    ~PageFile() = default;
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Creates (or replaces) the file.
    void Create(const std::string& path);
    // Closes the file; throws the first write that failed, if one did.
    void Close();

    // Writes a whole page (4096 bytes).
    void Write(std::uint32_t page, const Bytes& contents);

    // Reads a page already written.
    void Read(std::uint32_t page, Bytes* contents);

    // Hands out the next page number at the end of the file.  Fails, without
    // allocating, when the file would pass the 2 GB limit minus `reserve` pages
    // kept back for what must still be written when the database is closed.
    void Allocate(std::uint32_t* page, std::uint32_t reserve = 0);

    std::uint32_t PageCount() const { return pageCount_; }
    // Lowers the page limit (tests use it to reach the limit quickly).
    void SetPageLimit(std::uint32_t pages) { pageLimit_ = pages; }
    void SetPageCount(std::uint32_t count) { pageCount_ = count; }
    const std::string& path() const { return path_; }

private:
    platform::File file_;
    std::string path_;
    std::uint32_t pageCount_ = 0;
    std::optional<Error> writeError_;  // the first failed write: the file is unusable from then on
    std::uint32_t pageLimit_ = kMaxPages;
};

}  // namespace jet::write
