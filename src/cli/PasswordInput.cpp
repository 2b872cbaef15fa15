#include "cli/PasswordInput.h"

#include "cli/CliOptions.h"

#include <algorithm>

#include "platform/Console.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/Permissions.h"

namespace {

// Reads the first line a byte at a time, so that no buffer keeps a copy of
// it, without its "\n" or "\r\n".
void ReadFirstLine(platform::File& file, std::string& line)
{
    line.clear();
    line.reserve(256);  // a password this long is not moved between buffers
    std::error_code error;
    char c;
    while (file.Read(&c, 1, error) == 1 && c != '\n')
        line.push_back(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

}  // namespace

void Wipe(std::string& secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

std::string ReadPasswordFile(const std::string& path, bool& othersCanRead)
{
    if (platform::IsFolder(path))
        throw CliUsageError{"cannot read the password file " + path + ": it is a folder"};
    std::error_code error;
    platform::File file = platform::File::Open(path, platform::OpenMode::Read, error);
    if (!file.IsOpen())
        throw CliUsageError{"cannot read the password file " + path + ": " + error.message()};
    othersCanRead = platform::OthersMayRead(file);
    std::string line;
    ReadFirstLine(file, line);
    return line;
}

std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt, int* endedBySignal)
{
    int signal = 0;
    std::string line;
    const bool read = platform::ReadHiddenLine(prompt, line, signal);
    if (endedBySignal)
        *endedBySignal = signal;
    if (!read) {
        Wipe(line);
        return std::nullopt;
    }
    return line;
}
