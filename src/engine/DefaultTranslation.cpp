/*
 * Turns a default text read from the source's metadata into the value written in the destination's
 * DEFAULT clause. DefaultLiteralValue strips outer quote pairs, and TranslateDefault then decides
 * by column kind. Booleans go through TranslateBooleanDefault, numeric and date kinds pass only
 * when IsPlainNumber accepts them, and every other kind is quoted again by SqlStringLiteral.
 */
#include "engine/DefaultTranslation.h"

#include "util/AsciiCase.h"

#include <array>
#include <cctype>

namespace {

bool IsQuote(char c)
{
    return c == '\'' || c == '"';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Inside a pair of `quote`s: the doubled quote read back as one.  A lone
// quote (a text that was never a well-formed literal) is kept as it is.
std::string Undouble(const std::string& inner, char quote)
{
    std::string out;
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        // Drops the second quote of a doubled pair: with quote ', a''b gives a'b, while a lone
        // trailing ' is kept.
        if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote)
            ++i;
    }
    return out;
}

constexpr std::array kRepairTrueNames = {"DrawDef", "Tested", "Enabled", "Enable"};
constexpr std::array kRepairFalseNames = {"DrawRev", "HasData", "Deleted"};

template <class Names>
bool IsOneOf(const std::string& name, const Names& names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

}  // namespace

std::string DefaultLiteralValue(const std::string& ColumnDef)
{
    std::string text = ColumnDef;
    // Strips pairs repeatedly, so a value wrapped as '"5"' loses both layers and gives 5; a lone
    // quote character, of size 1, is left as it is.
    while (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front()) {
        char quote = text.front();
        text = Undouble(text.substr(1, text.size() - 2), quote);
    }
    return text;
}

std::string SqlStringLiteral(const std::string& Text)
{
    std::string out = "'";
    for (char c : Text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

bool IsPlainNumber(const std::string& Text)
{
    std::size_t i = 0, n = Text.size();
    if (i < n && (Text[i] == '+' || Text[i] == '-'))
        ++i;
    // Integer and fraction digits share one count, so ".5" passes while "." or "-" alone fails.
    std::size_t digits = 0;
    while (i < n && IsDigit(Text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && Text[i] == '.') {
        ++i;
        while (i < n && IsDigit(Text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (Text[i] == 'e' || Text[i] == 'E')) {
        ++i;
        if (i < n && (Text[i] == '+' || Text[i] == '-'))
            ++i;
        std::size_t exponent = 0;
        while (i < n && IsDigit(Text[i])) {
            ++i;
            ++exponent;
        }
        // An exponent marker needs a digit after it: "1e" and "1e+" fail.
        if (exponent == 0)
            return false;
    }
    return i == n;
}

std::string TranslateBooleanDefault(const std::string& FieldName, const std::string& Value, MapFormat Format,
                                    bool Repair)
{
    std::string t = Value;
    // Repair names override the stored value, and are matched case-sensitively.
    if (Repair) {
        // Fixed flags of the map whose defaults a repair puts right.
        if (IsOneOf(FieldName, kRepairTrueNames))
            t = "TRUE";
        else if (IsOneOf(FieldName, kRepairFalseNames))
            t = "FALSE";
    }
    // Any other text, such as "Yes" or "-1", becomes TRUE, while a false spelling keeps its case:
    // "False" stays "False".
    if (t.empty() || t == "0")
        t = "FALSE";
    else if (AsciiLower(t) != "false")
        t = "TRUE";
    // Harrow takes 1/0, so TRUE gives 1 and any spelling of false gives 0.
    if (Format == kHarrowFormat) {
        if (AsciiLower(t) == "true")
            t = "1";
        else if (t != "1")
            t = "0";
    }
    return t;
}

std::optional<std::string> TranslateDefault(TFieldType Type, const std::string& FieldName,
                                            const std::string& Value, MapFormat Format, bool Repair)
{
    switch (Type) {
    case ftBoolean:
        return TranslateBooleanDefault(FieldName, Value, Format, Repair);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftFloat:
    case ftDate:
    case ftTime:
    case ftDateTime:
        // Written bare, so only a plain number may pass.
        if (IsPlainNumber(Value))
            return Value;
        return std::nullopt;
    default:
        return SqlStringLiteral(Value);
    }
}
