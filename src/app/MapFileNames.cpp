/*
 * Splits map file names at the last "/" and at the extension's ".". It maps extensions to 1-based
 * format positions in kMapExtensions, and replaces or forces extensions. Only FormatFromExt looks
 * at the disk, and it gives a position only for a file that exists.
 */
#include "app/MapFileNames.h"

#include "platform/Paths.h"
#include "util/AsciiCase.h"

namespace {

constexpr char kSeparator = '/';

// Index of the extension's "." in FullName, or npos.
std::size_t ExtensionStart(const std::string& FullName)
{
    // A dot counts only after the last slash. "/maps.v2/town" has none, "/maps/town.mdb" gives 10,
    // and "/maps/.hidden" takes ".hidden" as its whole extension.
    std::size_t dot = FullName.rfind('.');
    std::size_t slash = FullName.rfind(kSeparator);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

}  // namespace

std::string FolderPart(const std::string& FullName)
{
    std::size_t slash = FullName.rfind(kSeparator);
    return slash == std::string::npos ? std::string() : FullName.substr(0, slash + 1);
}

std::string FileNamePart(const std::string& FullName)
{
    std::size_t slash = FullName.rfind(kSeparator);
    return slash == std::string::npos ? FullName : FullName.substr(slash + 1);
}

std::string ExtensionPart(const std::string& FullName)
{
    std::size_t dot = ExtensionStart(FullName);
    return dot == std::string::npos ? std::string() : FullName.substr(dot);
}

bool MapFileExists(const std::string& FullName)
{
    return platform::IsRegularFile(FullName);
}

int FormatFromExt(const std::string& FullName)
{
    if (!MapFileExists(FullName))
        return -1;
    // Letter case is ignored: an existing "/maps/TOWN.DBM" gives ".dbm", position 2.
    std::string extension = AsciiLower(ExtensionPart(FullName));
    for (std::size_t i = 0; i < kMapExtensions.size(); ++i)
        if (extension == kMapExtensions[i])
            return static_cast<int>(i) + 1;
    return 0;
}

std::string ChangeExtension(const std::string& FullName, const std::string& Extension)
{
    std::size_t dot = ExtensionStart(FullName);
    // "/maps/town.mdb" with ".dbm" gives "/maps/town.dbm"; "/maps/town" gets ".dbm" appended.
    return (dot == std::string::npos ? FullName : FullName.substr(0, dot)) + Extension;
}

std::string ForceExt(const std::string& FullName, int Position)
{
    // at throws std::out_of_range for a Position outside 1 and 2.
    const std::string target = kMapExtensions.at(static_cast<std::size_t>(Position - 1));
    if (AsciiLower(ExtensionPart(FullName)) == target)
        return FullName;
    return ChangeExtension(FullName, target);
}
