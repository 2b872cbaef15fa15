#pragma once
// Letter case of ASCII text, as file-name extensions, SQL names and
// connection-string keys compare: only A-Z change, every other byte (UTF-8
// included) stays as it is.

#include <string>

inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string text)
{
    for (char& c : text)
        c = AsciiLower(c);
    return text;
}
