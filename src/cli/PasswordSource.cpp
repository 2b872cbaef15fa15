/*
 * Answers password requests: the password remembered from the terminal comes first, then the
 * --password-file line, otherwise a prompt. The file gives one answer; once it is called wrong,
 * requests get nothing. Prompts stop at the third wrong report, and both stored strings are wiped
 * on destruction.
 */
#include "cli/PasswordSource.h"

#include "cli/PasswordInput.h"

#include <cstdio>

PasswordSource::PasswordSource(const std::string& passwordFile)
{
    if (passwordFile.empty())
        return;
    bool othersCanRead = false;
    fromFile_ = ReadPasswordFile(passwordFile, othersCanRead);
    hasFile_ = true;
    if (othersCanRead)
        std::fprintf(stderr, "quenmark-convert: warning: other users can read the password file %s\n",
                     passwordFile.c_str());
}

PasswordSource::~PasswordSource()
{
    Wipe(fromFile_);
    Wipe(last_);
}

std::optional<std::string> PasswordSource::Request(const std::string& fileName, bool wrong)
{
    if (!wrong && !last_.empty())
        return last_;
    if (hasFile_) {
        if (wrong || fromFile_.empty())
            return std::nullopt;
        return fromFile_;
    }
    if (wrong && ++wrongAnswers_ >= kTries)
        return std::nullopt;
    std::string prompt = (wrong ? "Wrong password. Password for " : "Password for ") + fileName + ": ";
    std::optional<std::string> answer = AskPasswordOnTerminal(prompt, &promptSignal_);
    // An empty line or an ended prompt gives nothing and keeps the remembered password.
    if (!answer || answer->empty())
        return std::nullopt;
    Wipe(last_);
    last_ = *answer;
    Wipe(*answer);
    return last_;
}
