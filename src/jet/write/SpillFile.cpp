/*
 * Appends blocks to a scratch file that is opened on the first Append, and gives back the offset
 * where each block starts. Read returns ranges clamped to what was appended. `size_` is the
 * logical end of the file: it is both the next write offset and the read limit.
 */
#include "jet/write/SpillFile.h"

#include <algorithm>
#include <filesystem>

#include "platform/Paths.h"

namespace jet::write {

void SpillFile::Open()
{
    std::string folder = platform::Utf8FromPath(platform::PathFromUtf8(besidePath_).parent_path());
    // A database path with no folder part has an empty parent, so the current directory is used.
    if (folder.empty())
        folder = ".";
    const std::string name = NameBeside(besidePath_);
    std::error_code error;
    file_ = platform::CreateScratchFile(folder, name, error);
    if (!file_.IsOpen())
        throw Error(ErrorKind::Fault, "cannot create the scratch file \"" + name + "\": " + error.message());
}

void SpillFile::Append(const char* data, std::size_t size, std::uint64_t* offset)
{
    if (!file_.IsOpen())
        Open();
    *offset = size_;
    std::error_code error;
    if (!file_.WriteAt(size_, data, size, error))
        throw Error(ErrorKind::Fault,
                    "cannot write the scratch file beside \"" + besidePath_ + "\": " + error.message());
    size_ += size;
}

void SpillFile::Read(std::uint64_t offset, char* data, std::size_t size, std::size_t* got)
{
    *got = 0;
    // Reading at or past the end, including before any Append (when the file is not yet open),
    // yields 0 bytes without touching the file.
    if (offset >= size_)
        return;
    std::error_code error;
    const std::int64_t n = file_.ReadAt(
        offset, data, static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset)), error);
    if (n < 0)
        throw Error(ErrorKind::Fault,
                    "cannot read the scratch file beside \"" + besidePath_ + "\": " + error.message());
    *got = static_cast<std::size_t>(n);
}

}  // namespace jet::write
