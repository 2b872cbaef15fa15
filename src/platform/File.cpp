/*
 * Moves transfer the handle and leave the source unopened, so only one File closes it.
 */
#include "platform/File.h"

namespace platform {

File::File(File&& other) noexcept : handle_(other.handle_)
{
    other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept
{
    // On self-move, Close would shut the very handle about to be kept.
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = kNoHandle;
    }
    return *this;
}

}  // namespace platform
