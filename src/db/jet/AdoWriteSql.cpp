/*
 * Parses the few Jet SQL statements the map writer accepts into an AdoStatement. Parser lexes the
 * whole statement into tokens in its constructor, always ending with one kEnd token. Statement
 * then dispatches on the leading words to CreateTable, CreateIndex, Insert or the transaction
 * words, each reading tokens through Take, TakeWord and the Expect helpers. Any mismatch calls
 * Refuse, which throws EDatabaseError quoting the statement. Column types come from
 * FindJetSqlType, plus IDENTITY for AutoNumber columns.
 */
#include "db/jet/AdoWriteSql.h"

#include <cctype>
#include <cstdlib>

#include "db/DbError.h"
#include "db/jet/AdoTypes.h"

namespace {

using jet::JetType;
using jet::write::NewColumn;

struct Token {
    enum Kind { kWord, kName, kNumber, kString, kParam, kPunct, kEnd } kind = kEnd;
    std::string text;  // words upper-cased; names, strings and params without their quotes
    std::string raw;   // as written
};

class Parser {
public:
    explicit Parser(const std::string& sql) : sql_(sql) { Lex(); }

    AdoStatement Statement();

private:
    // Because Refuse never returns, Name and ColumnType may end a path with it and need no return
    // after it.
    [[noreturn]] void Refuse(const std::string& why) const
    {
        throw EDatabaseError("The Harrow map writer cannot run this statement (" + why + "): " + sql_);
    }
    void Lex();
    const Token& Peek() const { return tokens_[pos_]; }
    // The final kEnd token is never passed, so reading beyond the statement keeps returning kEnd
    // instead of leaving the vector.
    Token Take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool TakeWord(const char* w)
    {
        if (Peek().kind == Token::kWord && Peek().text == w) {
            ++pos_;
            return true;
        }
        return false;
    }
    void ExpectWord(const char* w)
    {
        if (!TakeWord(w))
            Refuse(std::string("expected ") + w);
    }
    void ExpectPunct(char c)
    {
        if (Peek().kind != Token::kPunct || Peek().text[0] != c)
            Refuse(std::string("expected '") + c + "'");
        ++pos_;
    }
    bool TakePunct(char c)
    {
        if (Peek().kind == Token::kPunct && Peek().text[0] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::string Name()
    {
        // A bare word also counts as a name and returns its raw spelling, so "Customer" keeps its
        // case instead of becoming "CUSTOMER".
        const Token t = Take();
        if (t.kind == Token::kName || t.kind == Token::kWord)
            return t.kind == Token::kName ? t.text : t.raw;
        Refuse("expected a name");
    }
    long Number()
    {
        const Token t = Take();
        if (t.kind != Token::kNumber)
            Refuse("expected a number");
        // A number token may hold a point or an exponent, but strtol reads only the leading
        // integer, so "3.5" gives 3.
        return std::strtol(t.text.c_str(), nullptr, 10);
    }
    void End()
    {
        // One semicolon is optional, and then the end must follow.
        TakePunct(';');
        if (Peek().kind != Token::kEnd)
            Refuse("unexpected text after the statement");
    }
    void ColumnType(NewColumn& c);
    AdoStatement CreateTable();
    AdoStatement CreateIndex();
    AdoStatement Insert();

    std::string sql_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

void Parser::Lex()
{
    std::size_t i = 0;
    const std::size_t n = sql_.size();
    while (true) {
        while (i < n && std::isspace(static_cast<unsigned char>(sql_[i])))
            ++i;
        Token t;
        if (i >= n) {
            tokens_.push_back(t);
            return;
        }
        const std::size_t start = i;
        const char c = sql_[i];
        // Brackets have no escape: the name ends at the first ']'.
        if (c == '[') {
            const std::size_t close = sql_.find(']', i + 1);
            if (close == std::string::npos)
                Refuse("unclosed bracket");
            t.kind = Token::kName;
            t.text = sql_.substr(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == '\'') {
            t.kind = Token::kString;
            ++i;
            while (true) {
                if (i >= n)
                    Refuse("unclosed string");
                // Two quotes in a row inside a string stand for one quote, so 'O''Brien' gives
                // O'Brien.
                if (sql_[i] == '\'') {
                    if (i + 1 < n && sql_[i + 1] == '\'') {
                        t.text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += sql_[i++];
            }
        } else if (c == ':') {
            t.kind = Token::kParam;
            ++i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql_[i])) || sql_[i] == '_'))
                t.text += sql_[i++];
            if (t.text.empty())
                Refuse("a parameter without a name");
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   ((c == '-' || c == '+' || c == '.') && i + 1 < n &&
                    (std::isdigit(static_cast<unsigned char>(sql_[i + 1])) || sql_[i + 1] == '.'))) {
            // A number starts with a digit, or with a sign or point followed by a digit or point.
            // It then takes letters, digits, points, and a sign right after e or E, so "-1.5e+3"
            // is a single token.
            t.kind = Token::kNumber;
            t.text += sql_[i++];
            while (i < n &&
                   (std::isalnum(static_cast<unsigned char>(sql_[i])) || sql_[i] == '.' ||
                    ((sql_[i] == '-' || sql_[i] == '+') && (sql_[i - 1] == 'e' || sql_[i - 1] == 'E'))))
                t.text += sql_[i++];
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
                   static_cast<unsigned char>(c) >= 0x80) {
            // Words are upper-cased for keyword comparison; raw keeps the original spelling.
            t.kind = Token::kWord;
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql_[i])) || sql_[i] == '_' ||
                             static_cast<unsigned char>(sql_[i]) >= 0x80))
                t.text += static_cast<char>(std::toupper(static_cast<unsigned char>(sql_[i++])));
        } else if (c == '(' || c == ')' || c == ',' || c == ';') {
            t.kind = Token::kPunct;
            t.text = std::string(1, c);
            ++i;
        } else {
            Refuse(std::string("unexpected character '") + c + "'");
        }
        // raw spans the token as written, including its brackets, quotes or colon.
        t.raw = sql_.substr(start, i - start);
        tokens_.push_back(t);
    }
}

void Parser::ColumnType(NewColumn& c)
{
    const Token t = Take();
    if (t.kind != Token::kWord)
        Refuse("expected a column type");
    const std::string& w = t.text;
    if (const JetSqlType* type = FindJetSqlType(w)) {
        c.type = type->type;
        // Example: VARCHAR(50) gives a textLength of 50, while VARCHAR(0) and VARCHAR(300) are
        // refused.
        if (type->sized) {
            ExpectPunct('(');
            const long size = Number();
            ExpectPunct(')');
            if (size < 1 || size > 255)
                Refuse("text columns hold 1 to 255 characters");
            c.textLength = static_cast<std::uint16_t>(size);
            c.fixedText = type->fixedText;
        }
        // DECIMAL(10,2) gives precision 10 and scale 2; DECIMAL(5,6) is refused because the scale
        // exceeds the precision.
        if (type->type == jet::JetType::Decimal) {
            ExpectPunct('(');
            const long precision = Number();
            ExpectPunct(',');
            const long scale = Number();
            ExpectPunct(')');
            if (precision < 1 || precision > 28 || scale < 0 || scale > precision)
                Refuse("a DECIMAL holds 1 to 28 digits, at most as many after the point");
            c.precision = static_cast<std::uint8_t>(precision);
            c.scale = static_cast<std::uint8_t>(scale);
        }
    } else if (w == "IDENTITY") {
        ExpectPunct('(');
        const long seed = Number();
        ExpectPunct(',');
        if (Number() != 1)
            Refuse("an AutoNumber must count up by 1");
        ExpectPunct(')');
        c.type = JetType::Long;
        c.autoNumber = true;
        c.autoSeed = static_cast<std::int32_t>(seed);
    } else {
        Refuse("unsupported column type " + t.raw);
    }
}

AdoStatement Parser::CreateTable()
{
    AdoStatement s;
    s.kind = AdoStatement::kCreateTable;
    s.createTable.table.name = Name();
    ExpectPunct('(');
    do {
        NewColumn c;
        c.name = Name();
        ColumnType(c);
        // Constraints may come in any order and may repeat; the loop stops at the first token that
        // begins none of them.
        while (true) {
            if (TakeWord("PRIMARY")) {
                ExpectWord("KEY");
                // Only one column may be the key. It is recorded by name, and the session turns it
                // into an index.
                if (!s.createTable.primaryKeyColumn.empty())
                    Refuse("two primary keys");
                s.createTable.primaryKeyColumn = c.name;
            } else if (TakeWord("NOT")) {
                ExpectWord("NULL");
                c.required = true;
            } else if (TakeWord("DEFAULT")) {
                const Token d = Take();
                if (d.kind != Token::kNumber && d.kind != Token::kString && d.kind != Token::kWord)
                    Refuse("a default must be a literal");
                // The default is kept as written, so a string keeps its quotes.
                c.defaultValue = d.raw;
            } else {
                break;
            }
        }
        s.createTable.table.columns.push_back(c);
    } while (TakePunct(','));
    ExpectPunct(')');
    End();
    return s;
}

AdoStatement Parser::CreateIndex()
{
    AdoStatement s;
    s.kind = AdoStatement::kCreateIndex;
    s.createIndex.index.name = Name();
    ExpectWord("ON");
    s.createIndex.table = Name();
    ExpectPunct('(');
    do {
        jet::write::NewIndexKey k;
        k.column = Name();
        // A key column is ascending unless DESC follows; an explicit ASC is accepted and changes
        // nothing.
        if (TakeWord("DESC"))
            k.ascending = false;
        else
            TakeWord("ASC");
        s.createIndex.index.columns.push_back(k);
    } while (TakePunct(','));
    ExpectPunct(')');
    End();
    return s;
}

AdoStatement Parser::Insert()
{
    AdoStatement s;
    s.kind = AdoStatement::kInsert;
    ExpectWord("INTO");
    s.insert.table = Name();
    ExpectPunct('(');
    do
        s.insert.columns.push_back(Name());
    while (TakePunct(','));
    ExpectPunct(')');
    ExpectWord("VALUES");
    ExpectPunct('(');
    do {
        const Token p = Take();
        // Only parameters may appear as values, so every row's data comes through Execute.
        if (p.kind != Token::kParam)
            Refuse("values must be parameters");
        s.insert.params.push_back(p.text);
    } while (TakePunct(','));
    ExpectPunct(')');
    End();
    // The counts must match, because the i-th column pairs with the i-th parameter.
    if (s.insert.params.size() != s.insert.columns.size())
        Refuse("as many values as columns are needed");
    return s;
}

AdoStatement Parser::Statement()
{
    if (TakeWord("CREATE")) {
        if (TakeWord("TABLE"))
            return CreateTable();
        if (TakeWord("INDEX"))
            return CreateIndex();
        Refuse("only tables and indexes can be created");
    }
    if (TakeWord("INSERT"))
        return Insert();
    AdoStatement s;
    if (TakeWord("BEGIN")) {
        ExpectWord("TRANSACTION");
        s.kind = AdoStatement::kBegin;
    } else if (TakeWord("COMMIT")) {
        ExpectWord("TRANSACTION");
        s.kind = AdoStatement::kCommit;
    } else {
        Refuse("not a statement the converter sends");
    }
    End();
    return s;
}

}  // namespace

AdoStatement ParseAdoWriteStatement(const std::string& sql)
{
    // Each call builds its own Parser, which lexes the whole statement before parsing begins.
    return Parser(sql).Statement();
}
