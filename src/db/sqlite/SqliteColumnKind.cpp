/*
 * Maps a column's declared type text to a field kind and size. The text is upper-cased. A size is
 * read from the number inside the parentheses, and the name before them is tested against the rule
 * table in order. The first rule that holds gives the kind, and when none holds the kind is a
 * string. An integer's size then narrows or widens it, a string without a size becomes 255 long,
 * and kinds that take no size report 0.
 */
#include "db/sqlite/SqliteColumnKind.h"

namespace {

// Only ASCII letters change; every other byte passes through as it is.
std::string Upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return u;
}

enum class Match { Is, StartsWith, Contains };

// A type name test and the kind it gives; the first that holds decides.
struct DeclaredTypeRule {
    Match match;
    const char* word;
    TFieldType kind;
};

// clang-format off
constexpr DeclaredTypeRule kRules[] = {
    {Match::StartsWith, "BOOL",      ftBoolean},
    {Match::Is,         "TINYINT",   ftSmallint},
    {Match::Is,         "SMALLINT",  ftSmallint},
    {Match::Is,         "MEDIUMINT", ftInteger},
    {Match::StartsWith, "INT",       ftInteger},
    {Match::Is,         "BIGINT",    ftLargeint},
    {Match::StartsWith, "REAL",      ftFloat},
    {Match::StartsWith, "FLOAT",     ftFloat},
    {Match::Is,         "NUMERIC",   ftFloat},
    {Match::Is,         "DECIMAL",   ftFloat},
    {Match::Is,         "NUMBER",    ftFloat},
    {Match::StartsWith, "DOUB",      ftFloat},
    {Match::Is,         "MONEY",     ftFloat},
    {Match::StartsWith, "CHAR",      ftString},
    {Match::Is,         "VARCHAR",   ftString},
    {Match::Is,         "VARBINARY", ftBytes},
    {Match::Is,         "BINARY",    ftBytes},
    {Match::Is,         "DATE",      ftDate},
    {Match::Is,         "TIME",      ftTime},
    {Match::Is,         "TIMESTAMP", ftDateTime},
    {Match::Is,         "DATETIME",  ftDateTime},
    {Match::Contains,   "BLOB",      ftBlob},
    {Match::Contains,   "CLOB",      ftMemo},
    {Match::Contains,   "TEXT",      ftMemo},
};
// clang-format on

bool Holds(const DeclaredTypeRule& rule, const std::string& name)
{
    switch (rule.match) {
    case Match::Is:
        return name == rule.word;
    case Match::StartsWith:
        // rfind starting at position 0 finds the word only at the very start of the name.
        return name.rfind(rule.word, 0) == 0;
    case Match::Contains:
        return name.find(rule.word) != std::string::npos;
    }
    return false;
}

// A decimal number, or 0 when the text is not one.
int DecimalOrZero(const std::string& s)
{
    std::string t = s;
    while (!t.empty() && t.front() == ' ')
        t.erase(0, 1);
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    // More than nine characters could overflow an int, so they give 0, as does a lone sign or any
    // character that is not a digit.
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
        // When ')' comes before '(', no size is read, but the name is still cut at '('.
        std::string part = close > open ? text.substr(open + 1, close - open - 1) : std::string();
        std::size_t comma = part.find(',');
        // Only the text before a comma is the size: DECIMAL(10,2) gives 10.
        size = DecimalOrZero(comma == std::string::npos ? part : part.substr(0, comma));
        name = text.substr(0, open);
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();

    TDeclaredKind kind;
    kind.size = size;
    kind.type = ftString;  // anything else, and a column with no declared type
    // The first rule that holds decides: CHARACTER TEXT is a string by StartsWith CHAR before
    // Contains TEXT could make it a memo.
    for (const DeclaredTypeRule& rule : kRules)
        if (Holds(rule, name)) {
            kind.type = rule.kind;
            break;
        }

    // INT(3) becomes a small integer and INT(11) a large one, while sizes 5 to 9 stay integer.
    if (kind.type == ftInteger && size != 0) {
        if (size <= 4)
            kind.type = ftSmallint;
        else if (size >= 10)
            kind.type = ftLargeint;
    }
    // VARCHAR with no size reports 255, and so does an unmatched type declared without a size.
    if (kind.type == ftString && size == 0)
        kind.size = 255;
    if (!FieldTypeHasSize(kind.type))
        kind.size = 0;
    return kind;
}
