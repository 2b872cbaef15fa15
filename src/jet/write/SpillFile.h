#pragma once
// A scratch file for index entries that do not fit in memory, created beside
// the database being written.  It has no name on disk once opened, so it goes
// away with the process however the process ends.

#include <cstdint>
#include <string>

#include "jet/write/Status.h"

namespace jet::write {

class SpillFile {
public:
    // `besidePath`: the database file; the scratch file goes in its folder.
    explicit SpillFile(std::string besidePath) : besidePath_(std::move(besidePath)) {}
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Appends `size` bytes; `*offset` receives where they start.  Opens the file first when needed.
    Status Append(const char* data, std::size_t size, std::uint64_t* offset);
    // Reads up to `size` bytes from `offset`; `*got` receives how many.
    Status Read(std::uint64_t offset, char* data, std::size_t size, std::size_t* got);

    // The name the file has while it is opened, when the system cannot make a nameless one.
    static std::string NameBeside(const std::string& besidePath) { return besidePath + ".sort"; }

private:
    Status Open();

    std::string besidePath_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace jet::write
