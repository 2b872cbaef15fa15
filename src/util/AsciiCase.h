#pragma once
// Letter case of ASCII text, as file-name extensions, SQL names and
// connection-string keys compare: only A-Z change, every other byte (UTF-8
// included) stays as it is.

#include <string>

inline std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
