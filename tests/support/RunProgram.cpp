#include "support/RunProgram.h"

#include "platform/ChildProcess.h"

namespace qmtest {

std::string BuiltProgram(const std::string& name)
{
    return std::string(QM_BIN_DIR) + "/" + name + QM_EXE_SUFFIX;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::string& folder)
{
    ProgramResult result;
    std::error_code error;
    std::unique_ptr<platform::ChildProcess> child =
        platform::ChildProcess::Start(program, arguments, environment, folder, error);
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
