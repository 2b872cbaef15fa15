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

std::string FolderOf(const std::string& path)
{
    const std::size_t separator = LastPathSeparator(path);
    if (separator == std::string::npos)
        return ".";
    // A root keeps its separator: "/" and "C:\", not "" and "C:" (which is
    // the current folder of drive C).
    const bool driveRoot = PathSeparators().size() > 1 && separator == 2 && path[1] == ':';
    return path.substr(0, separator == 0 || driveRoot ? separator + 1 : separator);
}

}  // namespace platform
