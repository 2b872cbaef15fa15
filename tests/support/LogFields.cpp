/*
 * Reads the log kit's wire form back: SplitLogLine cuts one line at every tab, and
 * UnescapeLogField turns a field's backslash escapes back into the bytes they stand for.
 */
#include "support/LogFields.h"

namespace qmtest {

std::string UnescapeLogField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash that is the field's last character has nothing to escape and is kept as it
        // is.
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        char c = field[++i];
        if (c == 't')
            out += '\t';
        else if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 'x' && i + 2 < field.size()) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

std::vector<std::string> SplitLogLine(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        // Every tab ends a field, so "" gives one empty field and "a\t\tb" gives "a", "" and "b".
        std::size_t tab = line.find('\t', begin);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(begin));
            return fields;
        }
        fields.push_back(line.substr(begin, tab - begin));
        begin = tab + 1;
    }
}

}  // namespace qmtest
