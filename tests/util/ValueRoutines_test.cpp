/*
 * Table-driven checks of the text and Variant helpers in UTILS.h. Each test lists inputs with
 * their expected results and prints a failing input in brackets, so leading and trailing blanks
 * show.
 */
#include "util/UTILS.h"

#include <gtest/gtest.h>

TEST(ValueRoutines, StripQuotesCases)
{
    struct Case {
        std::string text, expected;
    };
    // The cases show quote pairs removed layer by layer: "\"'x'\"" loses the double quotes, then
    // the single ones, giving x. "'''" loses one pair and keeps the lone quote left over. Only the
    // two ends are compared, so "'a'b'" keeps its inner quote.
    const Case cases[] = {
        {"'abc'", "abc"}, {"\"'x'\"", "x"},      // two layers of different quotes
        {"''", ""},       {"'", "'"},            // too short to hold a pair
        {"'''", "'"},     {"'abc\"", "'abc\""},  // the ends differ
        {"abc", "abc"},   {"'a'b'", "a'b"},      // only the ends are looked at
        {"\"\"\"\"", ""}, {"", ""},
        {"'5", "'5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripQuotes(c.text), c.expected) << "[" << c.text << "]";
}

TEST(ValueRoutines, IsIntegerTextCases)
{
    struct Case {
        std::string text;
        bool expected;
    };
    // Valid text is at most one sign followed by one or more digits and nothing else. Blanks,
    // tabs, dots, exponents, a trailing sign and a hex prefix all fail, but any number of digits
    // passes.
    const Case cases[] = {
        {"0", true},
        {"007", true},
        {"+5", true},
        {"-12", true},
        {"99999999999999999999", true},  // length is not its business
        {"", false},
        {"+", false},
        {"-", false},
        {" 5", false},
        {"5 ", false},
        {"1.0", false},
        {"1e3", false},
        {"1-", false},
        {"--5", false},
        {"+-5", false},
        {"\t5", false},
        {"0x10", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIntegerText(c.text), c.expected) << "[" << c.text << "]";
}

TEST(ValueRoutines, TrimSpaceCRLFCases)
{
    struct Case {
        std::string text, expected;
    };
    // Only spaces, CR and LF are stripped, from both ends. Tabs and other control bytes such as
    // \x01 stay, even at an end.
    const Case cases[] = {
        {" \r\n 12 \n\r ", "12"},
        {"\t12", "\t12"},  // tabs stay
        {"   ", ""},
        {"", ""},
        {"a b", "a b"},  // inner blanks stay
        {"\n\x01x\x01\r", "\x01x\x01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimSpaceCRLF(c.text), c.expected) << "[" << c.text << "]";
}

TEST(ValueRoutines, TextToInt64Cases)
{
    const std::int64_t max = INT64_C(9223372036854775807);
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    // Blanks and line breaks around the number are trimmed, a single sign and digits are read, and
    // everything from a dot on is dropped. Any other stray character gives 0. Values out of range
    // clamp: twenty nines give INT64_MAX, and minus twenty nines gives -INT64_MAX rather than
    // INT64_MIN. "-9223372036854775808" is exactly INT64_MIN.
    const Case cases[] = {
        {" 42 ", 42},
        {"\r\n42\r\n", 42},
        {"-42", -42},
        {"+42", 42},
        {"12.9", 12},
        {"-12.9", -12},
        {"12.", 12},
        {"12.x", 12},  // the fraction is dropped unread
        {"12abc", 0},
        {"1,000", 0},
        {".", 0},
        {"", 0},
        {"   ", 0},
        {"+", 0},
        {"-", 0},
        {"--5", 0},
        {"+-5", 0},
        {"+.5", 0},
        {"\t5", 0},
        {std::string(20, '9'), max},
        {"-" + std::string(20, '9'), -max},
        {"-.5", -max},  // only the "-" is left to convert
        {"9223372036854775807", max},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", max},
        {"0000000000000000000000042", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt64(c.text), c.expected) << "[" << c.text << "]";
}

TEST(ValueRoutines, VarIsStringTypeAndVarToStrOrEmpty)
{
    // All three string kinds count, even when empty (varOleStr, varStrArg, varString). Null,
    // unassigned, numbers, bytes and dates do not.
    EXPECT_TRUE(VarIsStringType(Variant::FromString("x", varOleStr)));
    EXPECT_TRUE(VarIsStringType(Variant::FromString("x", varStrArg)));
    EXPECT_TRUE(VarIsStringType(Variant::FromString("", varString)));
    EXPECT_FALSE(VarIsStringType(Variant::Null()));
    EXPECT_FALSE(VarIsStringType(Variant()));
    EXPECT_FALSE(VarIsStringType(Variant(5)));
    EXPECT_FALSE(VarIsStringType(Variant::FromBytes("ab")));
    EXPECT_FALSE(VarIsStringType(Variant::FromDate(1.0)));

    // Null and unassigned both give "". Every other value goes through the standard text
    // conversion, so Boolean true becomes "True".
    EXPECT_EQ(VarToStrOrEmpty(Variant::Null()), "");
    EXPECT_EQ(VarToStrOrEmpty(Variant()), "");
    EXPECT_EQ(VarToStrOrEmpty(Variant("abc")), "abc");
    EXPECT_EQ(VarToStrOrEmpty(Variant(17)), "17");
    EXPECT_EQ(VarToStrOrEmpty(Variant::FromBool(true)), "True");
}

TEST(ValueRoutines, VarToIntDefCases)
{
    struct Case {
        const char* what;
        Variant value;
        std::int32_t expected;
    };
    // Text that is not a strict integer, such as empty, a fraction or a leading blank, gives the
    // default -7. Integer text wider than 32 bits keeps only its low word: 4294967297 gives 1, and
    // 2147483648 gives -2147483648. Values that are not strings use the standard conversion
    // instead, so unassigned gives 0 and Boolean true gives -1.
    const Case cases[] = {
        {"null", Variant::Null(), -7},
        {"empty text", Variant(""), -7},
        {"17", Variant("17"), 17},
        {"wide 17", Variant::FromWideString("17"), 17},
        {"string argument -3", Variant::FromString("-3", varStrArg), -3},
        {"17.5", Variant("17.5"), -7},
        {"abc", Variant("abc"), -7},
        {" 17", Variant(" 17"), -7},
        {"2^32+1", Variant("4294967297"), 1},  // cut to the low 32 bits
        {"2^31", Variant("2147483648"), -2147483648},
        {"-2^31-1", Variant("-2147483649"), 2147483647},
        {"integer 5", Variant(5), 5},
        {"int64 12", Variant::FromInt(12), 12},
        {"unassigned", Variant(), 0},  // the standard conversion, not the default
        {"Boolean true", Variant::FromBool(true), -1},
        {"double 2.5", Variant(2.5), 2},  // the standard conversion rounds half to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarToIntDef(c.value, -7), c.expected) << c.what;

    // A value without an integer form raises the conversion error.
    EXPECT_THROW(VarToIntDef(Variant::FromBytes("\x01\x02"), -7), EVariantError);
}
