/*
 * Turns a dotted version into the status bar's text, using only the major and minor parts.
 */
#include "app/VersionText.h"

#include "util/Version.h"

#include <cstdio>
#include <cstdlib>

std::string VersionText(int Major, int Minor)
{
    char text[64];
    std::snprintf(text, sizeof text, "Version %d.%02d", Major, Minor);
    return text;
}

std::string VersionTextOf(const std::string& DottedVersion)
{
    int parts[2] = {0, 0};
    std::size_t start = 0;
    for (int& part : parts) {
        if (start > DottedVersion.size())
            break;
        std::size_t dot = DottedVersion.find('.', start);
        std::string piece =
            DottedVersion.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        part = std::atoi(piece.c_str());
        start = dot == std::string::npos ? DottedVersion.size() + 1 : dot + 1;
    }
    return VersionText(parts[0], parts[1]);
}

std::string ProgramVersionText()
{
    return VersionTextOf(qm::kVersion);
}
