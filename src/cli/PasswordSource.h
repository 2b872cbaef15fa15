#pragma once
// Where quenmark-convert's runs and comparisons get the password of a
// protected Harrow map: the --password-file line, or the terminal (three
// tries); a password that opened one map is tried first on the next (a
// repair's backup, the maps a verification reopens).

#include <optional>
#include <string>

class PasswordSource {
public:
    // Reads `passwordFile` ("" for none) at once; raises CliUsageError when
    // it cannot be read, and warns when others may read it.
    explicit PasswordSource(const std::string& passwordFile);
    ~PasswordSource();
    PasswordSource(const PasswordSource&) = delete;
    PasswordSource& operator=(const PasswordSource&) = delete;

    // The answer to a password request (RunProtocol.h).
    std::optional<std::string> Request(const std::string& fileName, bool wrong);

    // The signal that ended a prompt (Ctrl-C, SIGTERM...), 0 when none did.
    int PromptSignal() const { return promptSignal_; }

private:
    static constexpr int kTries = 3;
    int promptSignal_ = 0;
    std::string fromFile_;
    bool hasFile_ = false;
    std::string last_;
    int wrongAnswers_ = 0;
};
