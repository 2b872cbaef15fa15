#include "db/sqlite/SqliteColumnKind.h"

namespace {

std::string Upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return u;
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool Contains(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// A decimal number, or 0 when the text is not one.
int DecimalOrZero(const std::string& s)
{
    std::string t = s;
    while (!t.empty() && t.front() == ' ')
        t.erase(0, 1);
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t.empty() || t.size() > 9)
        return 0;
    int n = 0;
    bool negative = false;
    std::size_t i = 0;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
        if (t.size() == 1)
            return 0;
    }
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return 0;
        n = n * 10 + (t[i] - '0');
    }
    return negative ? -n : n;
}

}  // namespace

TDeclaredKind ClassifyDeclaredType(const std::string& declaredType)
{
    std::string text = Upper(declaredType);
    std::string name = text;
    int size = 0;
    std::size_t open = text.find('(');
    std::size_t close = text.find(')');
    if (open != std::string::npos && close != std::string::npos) {
        std::string part = close > open ? text.substr(open + 1, close - open - 1) : std::string();
        std::size_t comma = part.find(',');
        size = DecimalOrZero(comma == std::string::npos ? part : part.substr(0, comma));
        name = text.substr(0, open);
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();

    TDeclaredKind kind;
    kind.size = size;
    if (StartsWith(name, "BOOL"))
        kind.type = ftBoolean;
    else if (name == "TINYINT" || name == "SMALLINT")
        kind.type = ftSmallint;
    else if (name == "MEDIUMINT" || StartsWith(name, "INT"))
        kind.type = ftInteger;
    else if (name == "BIGINT")
        kind.type = ftLargeint;
    else if (StartsWith(name, "REAL") || StartsWith(name, "FLOAT") || name == "NUMERIC" ||
             name == "DECIMAL" || name == "NUMBER" || StartsWith(name, "DOUB") || name == "MONEY")
        kind.type = ftFloat;
    else if (StartsWith(name, "CHAR") || name == "VARCHAR")
        kind.type = ftString;
    else if (name == "VARBINARY" || name == "BINARY")
        kind.type = ftBytes;
    else if (name == "DATE")
        kind.type = ftDate;
    else if (name == "TIME")
        kind.type = ftTime;
    else if (name == "TIMESTAMP" || name == "DATETIME")
        kind.type = ftDateTime;
    else if (Contains(name, "BLOB"))
        kind.type = ftBlob;
    else if (Contains(name, "CLOB") || Contains(name, "TEXT"))
        kind.type = ftMemo;
    else
        kind.type = ftString;

    if (kind.type == ftInteger && size != 0) {
        if (size <= 4)
            kind.type = ftSmallint;
        else if (size >= 10)
            kind.type = ftLargeint;
    }
    if (kind.type == ftString && size == 0)
        kind.size = 255;
    if (kind.type != ftString && kind.type != ftBytes)
        kind.size = 0;
    return kind;
}
