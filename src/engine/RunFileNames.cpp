#include "engine/RunFileNames.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t kLongestFileName = 255;  // bytes, on the usual Linux file systems
constexpr std::size_t kHashText = 17;          // "-" and 16 hexadecimal digits

// FNV-1a: the same on every build, so that every copy of the program names
// one map's files alike.
std::uint64_t NameHash(const std::string& text)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string RunFileStem(const std::string& mapPath, std::size_t room)
{
    std::size_t slash = mapPath.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (mapPath.size() - nameStart + room <= kLongestFileName)
        return mapPath;
    char hash[kHashText + 1];
    std::snprintf(hash, sizeof hash, "-%016llx",
                  static_cast<unsigned long long>(NameHash(mapPath.substr(nameStart))));
    return mapPath.substr(0, nameStart + kLongestFileName - room - kHashText) + hash;
}
