#include "support/RunProgram.h"

#include <cstdio>

namespace qmtest {

std::string BuiltProgram(const std::string& name)
{
    return std::string(QM_BIN_DIR) + "/" + name + QM_EXE_SUFFIX;
}

std::unique_ptr<platform::ChildProcess> StartProgram(const std::string& program,
                                                     const std::vector<std::string>& arguments,
                                                     const std::vector<std::string>& environment,
                                                     const std::string& folder, std::error_code& error)
{
#ifdef _WIN32
    // Under wine, rarely (a few starts in ten thousand on a busy machine), a
    // new process cannot map the shared user data page at its fixed address
    // ("wine: failed to map the shared user data: c0000018") and ends inside
    // wine's loader, before any code of the program has run; CreateProcessW
    // then fails with ERROR_INTERNAL_ERROR.  That failure is wine's, not the
    // program's: such a start is tried again, twice at most, and said so on
    // the test's output.  Windows itself does not fail a start this way.
    constexpr int kInternalError = 1359;  // ERROR_INTERNAL_ERROR
    constexpr int kStarts = 3;
#else
    constexpr int kInternalError = -1;
    constexpr int kStarts = 1;
#endif
    for (int start = 1;; ++start) {
        std::unique_ptr<platform::ChildProcess> child =
            platform::ChildProcess::Start(program, arguments, environment, folder, error);
        if (child || start == kStarts || error.value() != kInternalError)
            return child;
        std::fprintf(stderr, "[ note ] starting %s failed with \"%s\": started again\n", program.c_str(),
                     error.message().c_str());
    }
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& folder)
{
    ProgramResult result;
    std::error_code error;
    std::unique_ptr<platform::ChildProcess> child =
        StartProgram(program, arguments, environment, folder, error);
    if (!child) {
        result.output = "cannot start " + program + ": " + error.message();
        return result;
    }
    result.status = child->Finish(result.output);
    return result;
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            word += line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? line.size() : close;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

}  // namespace qmtest
