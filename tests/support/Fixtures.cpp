/*
 * Locates the Access fixture files for tests: FixtureDir gives the folder the build names in
 * QM_FIXTURE_DIR, Fixture checks that one named file is there, and FixtureFiles lists the folder's
 * .mdb and .accdb files sorted by full name. A missing file or an empty list throws rather than
 * yielding an empty result.
 */
#include "support/Fixtures.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace qmtest {

std::string FixtureDir()
{
    return QM_FIXTURE_DIR;
}

std::string Fixture(const std::string& name)
{
    const std::string path = FixtureDir() + "/" + name;
    if (!std::filesystem::is_regular_file(path))
        throw std::runtime_error("the fixture " + path + " is missing");
    return path;
}

std::vector<std::string> FixtureFiles()
{
    std::vector<std::string> files;
    // With the error code, a missing or unreadable folder yields no entries instead of throwing
    // here, so it ends in the "no fixtures" error below.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureDir(), ec)) {
        const std::string ext = entry.path().extension().string();
        // The extension test matches case exactly, so a name ending in ".MDB" is not listed.
        if (ext == ".mdb" || ext == ".accdb")
            files.push_back(entry.path().string());
    }
    if (files.empty())
        throw std::runtime_error("no fixtures in " + FixtureDir());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace qmtest
