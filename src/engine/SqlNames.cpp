/*
 * Quotes table and column names for the SQL of either map format. A table name that is a plain
 * identifier, and no keyword, goes in bare. Any other table name, and every column name, is
 * wrapped in square brackets. Where the name itself holds a bracket, a Tessel map gets it in
 * double quotes instead, and any other format refuses it with an EConvertError. The keyword list
 * joins both dialects, so a word reserved in only one of them is still quoted for both.
 */
#include "engine/SqlNames.h"

#include "engine/EngineError.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Keywords of either dialect that could be taken for a name.
constexpr std::array kKeywords = {"ABORT",
                                  "ACTION",
                                  "ADD",
                                  "AFTER",
                                  "ALL",
                                  "ALTER",
                                  "ANALYZE",
                                  "AND",
                                  "AS",
                                  "ASC",
                                  "ATTACH",
                                  "AUTOINCREMENT",
                                  "BEFORE",
                                  "BEGIN",
                                  "BETWEEN",
                                  "BY",
                                  "CASCADE",
                                  "CASE",
                                  "CAST",
                                  "CHECK",
                                  "COLLATE",
                                  "COLUMN",
                                  "COMMIT",
                                  "CONFLICT",
                                  "CONSTRAINT",
                                  "CREATE",
                                  "CROSS",
                                  "CURRENT",
                                  "CURRENT_DATE",
                                  "CURRENT_TIME",
                                  "CURRENT_TIMESTAMP",
                                  "DATABASE",
                                  "DEFAULT",
                                  "DEFERRABLE",
                                  "DEFERRED",
                                  "DELETE",
                                  "DESC",
                                  "DETACH",
                                  "DISTINCT",
                                  "DO",
                                  "DROP",
                                  "EACH",
                                  "ELSE",
                                  "END",
                                  "ESCAPE",
                                  "EXCEPT",
                                  "EXCLUDE",
                                  "EXCLUSIVE",
                                  "EXISTS",
                                  "EXPLAIN",
                                  "FAIL",
                                  "FILTER",
                                  "FIRST",
                                  "FOLLOWING",
                                  "FOR",
                                  "FOREIGN",
                                  "FROM",
                                  "FULL",
                                  "GENERATED",
                                  "GLOB",
                                  "GROUP",
                                  "GROUPS",
                                  "HAVING",
                                  "IF",
                                  "IGNORE",
                                  "IMMEDIATE",
                                  "IN",
                                  "INDEX",
                                  "INDEXED",
                                  "INITIALLY",
                                  "INNER",
                                  "INSERT",
                                  "INSTEAD",
                                  "INTERSECT",
                                  "INTO",
                                  "IS",
                                  "ISNULL",
                                  "JOIN",
                                  "KEY",
                                  "LAST",
                                  "LEFT",
                                  "LIKE",
                                  "LIMIT",
                                  "MATCH",
                                  "MATERIALIZED",
                                  "NATURAL",
                                  "NO",
                                  "NOT",
                                  "NOTHING",
                                  "NOTNULL",
                                  "NULL",
                                  "NULLS",
                                  "OF",
                                  "OFFSET",
                                  "ON",
                                  "OR",
                                  "ORDER",
                                  "OTHERS",
                                  "OUTER",
                                  "OVER",
                                  "PARTITION",
                                  "PLAN",
                                  "PRAGMA",
                                  "PRECEDING",
                                  "PRIMARY",
                                  "QUERY",
                                  "RAISE",
                                  "RANGE",
                                  "RECURSIVE",
                                  "REFERENCES",
                                  "REGEXP",
                                  "REINDEX",
                                  "RELEASE",
                                  "RENAME",
                                  "REPLACE",
                                  "RESTRICT",
                                  "RETURNING",
                                  "RIGHT",
                                  "ROLLBACK",
                                  "ROW",
                                  "ROWS",
                                  "SAVEPOINT",
                                  "SELECT",
                                  "SET",
                                  "TABLE",
                                  "TEMP",
                                  "TEMPORARY",
                                  "THEN",
                                  "TIES",
                                  "TO",
                                  "TRANSACTION",
                                  "TRIGGER",
                                  "UNBOUNDED",
                                  "UNION",
                                  "UNIQUE",
                                  "UPDATE",
                                  "USING",
                                  "VACUUM",
                                  "VALUES",
                                  "VIEW",
                                  "VIRTUAL",
                                  "WHEN",
                                  "WHERE",
                                  "WINDOW",
                                  "WITH",
                                  "WITHOUT",
                                  "TOP",
                                  "PERCENT",
                                  "PIVOT",
                                  "TRANSFORM",
                                  "PROCEDURE",
                                  "PARAMETERS",
                                  "OWNERACCESS",
                                  "DISALLOW",
                                  "USER",
                                  "GRANT",
                                  "REVOKE",
                                  "LEVEL",
                                  "IMP",
                                  "EQV",
                                  "XOR",
                                  "MOD",
                                  "BIT",
                                  "TEXT",
                                  "MEMO",
                                  "DOUBLE",
                                  "COUNTER",
                                  "IDENTITY",
                                  "CURRENCY"};

// SQL-style quoting of an identifier: the name is wrapped in double quotes and each double quote
// inside it is doubled, so my"col becomes "my""col".
std::string DoubleQuoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        // A doubled quote is how SQL reads a literal quote inside a quoted identifier; without it,
        // the quote would end the name early and the rest would be parsed as SQL.
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Brackets are tried first for every format, so a Tessel name without brackets is written the same
// way as a Harrow one: Order Details becomes [Order Details].
std::string Bracketed(MapFormat format, const std::string& name)
{
    // A ']' in the name would close the bracketed name early, so any bracket in the name rules
    // brackets out. Brackets alone escape nothing inside them.
    if (name.find(']') == std::string::npos && name.find('[') == std::string::npos)
        return "[" + name + "]";
    // SQLite also accepts double-quoted identifiers, so a Tessel name such as a[1] is written
    // "a[1]" instead of being refused.
    if (format == kTesselFormat)
        return DoubleQuoted(name);
    // Access itself allows neither bracket in a name.
    throw EConvertError("The name " + name + " cannot be written to a Harrow map: it holds a bracket");
}

}  // namespace

// A name is plain when it is non-empty, does not start with a digit, holds only letters, digits
// and underscores, and is no keyword in any letter case. Customer_2 and _tmp are plain; 2nd, First
// Name and select are not.
bool IsPlainName(const std::string& Name)
{
    // The char is cast to unsigned char because passing a negative value to the ctype functions is
    // undefined, and bytes above 127 are negative where char is signed.
    if (Name.empty() || std::isdigit(static_cast<unsigned char>(Name[0])))
        return false;
    // Under the default C locale, bytes above 127 are neither letters nor digits, so a name with
    // accented or other non-ASCII characters is never plain and gets quoted.
    for (char c : Name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    // An upper-cased copy is needed because the keywords are stored in upper case; this is how
    // from or Select match FROM and SELECT.
    std::string upper = Name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A linear search over the whole keyword list, done each time a table name is checked.
    return std::find(kKeywords.begin(), kKeywords.end(), upper) == kKeywords.end();
}

// A plain table name stays bare, so the SQL spells it exactly as the map does. Only names that
// could be misread are quoted, and those may raise for a Harrow map holding a bracket.
std::string QuoteTableName(MapFormat Format, const std::string& Name)
{
    return IsPlainName(Name) ? Name : Bracketed(Format, Name);
}

// Column names are always quoted, even plain ones, so Name becomes [Name]. Unlike a plain table
// name, a column name can therefore raise for a Harrow map whenever it holds a bracket.
std::string QuoteColumnName(MapFormat Format, const std::string& Name)
{
    return Bracketed(Format, Name);
}
