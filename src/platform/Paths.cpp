#include "platform/Paths.h"

namespace platform {

bool IsPathSeparator(char c)
{
    return PathSeparators().find(c) != std::string_view::npos;
}

std::size_t LastPathSeparator(const std::string& name)
{
    return name.find_last_of(PathSeparators());
}

}  // namespace platform
