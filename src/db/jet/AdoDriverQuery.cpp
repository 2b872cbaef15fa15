/*
 * Recognises the only two read statements the driver accepts, using a small character scanner.
 * ParseAdoQuery walks the text once through Scanner, which keeps a reference to the SQL and a
 * position, and consumes spaces, case-insensitive keywords, single symbols and names. Any mismatch
 * calls Refuse, which throws EDatabaseError quoting the statement. The Scanner refers to the
 * caller's string, so it must not outlive it.
 */
#include "db/jet/AdoDriverQuery.h"

#include "db/DbError.h"

namespace {

class Scanner {
public:
    explicit Scanner(const std::string& s) : s_(s) {}

    void SkipSpace()
    {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
    }
    bool AtSpace() const
    {
        return pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n');
    }
    bool AtEnd() const { return pos_ >= s_.size(); }
    // Takes a keyword (ASCII case ignored) that is not followed by a name character.
    bool Keyword(const char* word)
    {
        size_t n = 0;
        for (; word[n]; ++n) {
            if (pos_ + n >= s_.size())
                return false;
            char c = s_[pos_ + n];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            if (c != word[n])
                return false;
        }
        // The name-character check stops "FROMt" from matching FROM: the 't' is a name character,
        // so the keyword is not taken and the position does not move.
        if (pos_ + n < s_.size() && IsNameChar(s_[pos_ + n]))
            return false;
        pos_ += n;
        return true;
    }
    bool Symbol(char c)
    {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // A bare name, or a bracketed one; false when there is none.
    bool Name(std::string& out)
    {
        out.clear();
        if (Symbol('[')) {
            // A bracketed name runs to the first ']', so it may hold spaces but not ']'; "[]" is
            // refused as empty.
            size_t close = s_.find(']', pos_);
            if (close == std::string::npos || close == pos_)
                return false;
            out = s_.substr(pos_, close - pos_);
            pos_ = close + 1;
            return true;
        }
        while (pos_ < s_.size() && IsNameChar(s_[pos_]))
            out += s_[pos_++];
        return !out.empty();
    }

private:
    // Bytes at or above 0x80 count as name characters, so multibyte UTF-8 names pass bare.
    static bool IsNameChar(char c)
    {
        unsigned char u = static_cast<unsigned char>(c);
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               u >= 0x80;
    }

    const std::string& s_;
    size_t pos_ = 0;
};

[[noreturn]] void Refuse(const std::string& sql)
{
    throw EDatabaseError("A Harrow map can only be read with \"SELECT * FROM table\" or "
                         "\"SELECT Count(column) FROM table\"; refused: " +
                         sql);
}

}  // namespace

AdoQuery ParseAdoQuery(const std::string& sql)
{
    AdoQuery q;
    Scanner s(sql);
    s.SkipSpace();
    // AtSpace requires whitespace after SELECT, so "SELECT*" is refused.
    if (!s.Keyword("SELECT") || !s.AtSpace())
        Refuse(sql);
    s.SkipSpace();
    if (s.Symbol('*')) {
        q.kind = AdoQuery::kSelectAll;
    } else if (s.Keyword("COUNT")) {
        q.kind = AdoQuery::kCount;
        s.SkipSpace();
        if (!s.Symbol('('))
            Refuse(sql);
        s.SkipSpace();
        // Count(*) leaves q.column empty, which is how a count of all rows is marked.
        if (!s.Symbol('*') && !s.Name(q.column))
            Refuse(sql);
        s.SkipSpace();
        if (!s.Symbol(')'))
            Refuse(sql);
    } else {
        Refuse(sql);
    }
    s.SkipSpace();
    if (!s.Keyword("FROM") || !s.AtSpace())
        Refuse(sql);
    s.SkipSpace();
    if (!s.Name(q.table))
        Refuse(sql);
    s.SkipSpace();
    // At most one semicolon is taken; anything else left over is refused by the AtEnd check.
    s.Symbol(';');
    s.SkipSpace();
    if (!s.AtEnd())
        Refuse(sql);
    return q;
}
