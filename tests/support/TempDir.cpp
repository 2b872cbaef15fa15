/*
 * Gives one test a private folder under the system temp directory. The constructor claims a new
 * random name, File and Names convert between UTF-8 names and paths through the platform helpers,
 * and the destructor removes the folder with all its contents. WriteFile and ReadFile move whole
 * files as raw bytes.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/Paths.h"

namespace qmtest {

TempDir::TempDir()
{
    // A name nobody holds yet: create_directory is false for one that exists.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    // Up to 100 random names from 0 to 999999999 are tried. create_directory also returns false
    // when the temp folder cannot be written to, so that case ends in the throw as well.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = parent / ("qmtest-" + std::to_string(random() % 1000000000));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

std::string TempDir::File(const std::string& name) const
{
    return platform::Utf8FromPath(path_ / platform::PathFromUtf8(name));
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of the destructor; whatever cannot
    // be removed is left behind.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Names() const
{
    std::vector<std::string> names;
    // Without an error code, a folder that cannot be read throws std::filesystem::filesystem_error
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(platform::Utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::string& name, const std::string& bytes)
{
    // trunc empties an existing file first. If the file cannot be opened, nothing is written and
    // no error is reported.
    std::ofstream out(platform::PathFromUtf8(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(platform::PathFromUtf8(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace qmtest
