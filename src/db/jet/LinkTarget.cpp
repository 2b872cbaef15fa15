/*
 * Reports what a linked table points to: its database file when one is set, otherwise its
 * connection string with the password parts removed. The string is split on ';', and empty parts
 * are dropped, as are parts whose key is pwd or password once lower-cased and trimmed of spaces.
 */
#include "db/jet/LinkTarget.h"

#include "util/AsciiCase.h"

namespace {

// A connection-string part that holds a secret: "PWD=..." or "PASSWORD=...".
bool IsSecret(const std::string& part)
{
    // A part without '=' makes substr(0, npos) take the whole part as its key, so the return line
    // also requires an '='.
    std::string key = AsciiLower(part.substr(0, part.find('=')));
    while (!key.empty() && key.front() == ' ')
        key.erase(0, 1);
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return part.find('=') != std::string::npos && (key == "pwd" || key == "password");
}

// The parts of `connect` (separated by ";") without the secret ones.
std::string WithoutSecrets(const std::string& connect)
{
    std::string out;
    std::size_t start = 0;
    // The '<=' makes the loop read the text after the last ';', or the whole string when there is
    // no ';'. An empty connect gives one empty part, which is skipped.
    while (start <= connect.size()) {
        std::size_t end = connect.find(';', start);
        if (end == std::string::npos)
            end = connect.size();
        std::string part = connect.substr(start, end - start);
        if (!part.empty() && !IsSecret(part))
            out += (out.empty() ? "" : ";") + part;
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string LinkTarget(const jet::LinkedTable& link)
{
    if (!link.database.empty())
        return link.database;
    return WithoutSecrets(link.connect);
}
