#pragma once
// A scratch folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <string>
#include <vector>

namespace qmtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Full name of a file inside the folder (names in UTF-8).
    std::string File(const std::string& name) const;
    // The names the folder holds, sorted (UTF-8).
    std::vector<std::string> Names() const;

private:
    std::filesystem::path path_;
};

// Writes bytes to a file, replacing it (names in UTF-8 here too).
void WriteFile(const std::string& name, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& name);

}  // namespace qmtest
