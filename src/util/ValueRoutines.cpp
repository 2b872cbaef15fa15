// Value conversion routines of UTILS: clean strings and integers out of texts
// and variants read from a map.

#include "util/UTILS.h"

#include <charconv>
#include <limits>

namespace {

// Returned by TextToInt64 when from_chars rejects the digits, negated after a leading "-", so
// "-99999999999999999999" gives -INT64_MAX rather than INT64_MIN.
constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max();  // 7FFFFFFFFFFFFFFF

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Tabs are not among these, so TrimSpaceCRLF leaves "\t5" as it is and TextToInt64 returns 0 for
// it.
bool IsSpaceCRLF(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

}  // namespace

std::string StripQuotes(const std::string& Text)
{
    std::size_t b = 0, e = Text.size();
    // Peels matched pairs repeatedly, so 'x' inside double quotes gives x; a lone quote or
    // mismatched quotes stay whole, and two equal quotes give an empty string.
    while (e - b >= 2 && IsQuote(Text[b]) && Text[e - 1] == Text[b]) {
        ++b;
        --e;
    }
    return Text.substr(b, e - b);
}

bool IsIntegerText(const std::string& Text)
{
    if (Text.empty())
        return false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char c = Text[i];
        if (IsDigit(c))
            continue;
        // A sign passes only in first place with something after it: "-5" passes, while "+", "5-",
        // " 5" and "1.0" fail.
        if ((c == '+' || c == '-') && i == 0 && Text.size() > 1)
            continue;
        return false;
    }
    return true;
}

std::string TrimSpaceCRLF(const std::string& Text)
{
    std::size_t b = 0, e = Text.size();
    while (b < e && IsSpaceCRLF(Text[b]))
        ++b;
    while (e > b && IsSpaceCRLF(Text[e - 1]))
        --e;
    return Text.substr(b, e - b);
}

std::int64_t TextToInt64(const std::string& Text)
{
    std::string s = TrimSpaceCRLF(Text);
    if (s.empty())
        return 0;
    std::int64_t sign = 1;
    std::size_t start = 0;
    if (s[0] == '+') {
        s.erase(0, 1);
    } else if (s[0] == '-') {
        sign = -1;
        start = 1;  // the "-" stays in the text to convert
    }
    if (start >= s.size())
        return 0;
    // Checks digits only up to the first ".": "12.9" becomes "12", and "-.5" becomes "-", which
    // from_chars rejects.
    for (std::size_t i = start; i < s.size(); ++i) {
        if (s[i] == '.') {
            s.resize(i);  // the fraction is dropped, not rounded
            break;
        }
        if (!IsDigit(s[i]))
            return 0;
    }
    if (s.empty())
        return 0;
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size())
        return sign * kSaturated;  // too large, or only "-" left
    return value;
}

bool VarIsStringType(const Variant& Value)
{
    switch (Value.Type()) {
    case varOleStr:
    case varStrArg:
    case varString:
        return true;
    default:
        return false;
    }
}

std::string VarToStrOrEmpty(const Variant& Value)
{
    return Value.IsNull() ? std::string() : Value.ToString();
}

std::int32_t VarToIntDef(const Variant& Value, std::int32_t Default)
{
    if (Value.IsNull())
        return Default;
    if (VarIsStringType(Value)) {
        std::string text = VarToStrOrEmpty(Value);
        // Texts TextToInt64 would read, such as " 12" or "1.5", fail here and give Default.
        if (text.empty() || !IsIntegerText(text))
            return Default;
        // Keep the low 32 bits and read them as a signed number.
        auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(TextToInt64(text)));
        // For example, "4294967297" keeps 1, "2147483648" becomes -2147483648 and "-1" stays -1.
        return static_cast<std::int32_t>(low);
    }
    // Non-text kinds go through ToInt32, which raises EVariantError outside the 32-bit range or
    // when nothing converts; unassigned gives 0.
    return Value.ToInt32();
}
