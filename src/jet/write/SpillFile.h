#pragma once
// A scratch file for index entries that do not fit in memory, created beside
// the database being written.  It goes away with the process however the
// process ends: it has no name on disk once opened, or (on Windows) the system
// deletes it when its handle closes.

#include <cstdint>
#include <string>

#include "jet/format/Error.h"
#include "platform/File.h"

namespace jet::write {

class SpillFile {
public:
    // `besidePath`: the database file; the scratch file goes in its folder.
    explicit SpillFile(std::string besidePath) : besidePath_(std::move(besidePath)) {}
    ~SpillFile() = default;
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Appends `size` bytes; `*offset` receives where they start.  Opens the file first when needed.
    void Append(const char* data, std::size_t size, std::uint64_t* offset);
    // Reads up to `size` bytes from `offset`; `*got` receives how many.
    void Read(std::uint64_t offset, char* data, std::size_t size, std::size_t* got);

    // The name the file has while it is opened (on Windows, while it is open),
    // when the system cannot make a nameless one.
    static std::string NameBeside(const std::string& besidePath) { return besidePath + ".sort"; }

private:
    void Open();

    std::string besidePath_;
    platform::File file_;
    std::uint64_t size_ = 0;
};

}  // namespace jet::write
