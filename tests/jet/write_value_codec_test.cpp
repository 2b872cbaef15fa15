// Converting caller values to a column's type: ranges, lengths and the types
// the writer stores, as the type table gives them.

#include <gtest/gtest.h>

#include "jet/write/ValueCodec.h"

namespace {

using namespace jet::write;

// Builds a ColumnDef named "C"; fixed adds kColFixed and length defaults to 0.
ColumnDef Column(JetType type, std::uint16_t length = 0, bool fixed = false)
{
    ColumnDef c;
    c.name = "C";
    c.type = type;
    c.length = length;
    if (fixed)
        c.flags |= jet::kColFixed;
    return c;
}

// ConvertValue reports refusals through its returned Status, and each case checks the Status
// message for the expected fragment.
TEST(ValueCodec, ConvertsWithinTheTypesRangesAndLengths)
{
    struct Case {
        ColumnDef column;
        Value in;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {Column(JetType::Byte, 1, true), Value::Int(255), nullptr},
        {Column(JetType::Byte, 1, true), Value::Int(256), "out of range"},
        {Column(JetType::Byte, 1, true), Value::Int(-1), "out of range"},
        {Column(JetType::Integer, 2, true), Value::Int(-32768), nullptr},
        {Column(JetType::Integer, 2, true), Value::Int(-32769), "out of range"},
        {Column(JetType::Long, 4, true), Value::Int(2147483647), nullptr},
        {Column(JetType::Long, 4, true), Value::Double(2147483648.0), "out of range"},
        {Column(JetType::Long, 4, true), Value::Text("12x"), "not a whole number"},
        {Column(JetType::Currency, 8, true), Value::Double(1e16), "out of range"},
        {Column(JetType::Double, 8, true), Value::Text("2.5"), nullptr},
        {Column(JetType::DateTime, 8, true), Value::Text("soon"), "not a number"},
        {Column(JetType::Text, 4), Value::Text("ab"), nullptr},
        {Column(JetType::Text, 4), Value::Text("abc"), "longer than the column's 2 characters"},
        {Column(JetType::Memo), Value::Text(std::string(5000, 'm')), nullptr},
        {Column(JetType::Binary, 2), Value::Binary("abc"), "longer than the column's 2 bytes"},
        {Column(JetType::Ole), Value::Binary(std::string(5000, 'o')), nullptr},
        {Column(JetType::Ole), Value::Int(3), "not binary data"},
        {Column(JetType::Guid, 16, true), Value::Text("{x}"), "does not store"},
        {Column(JetType::BigInt, 8, true), Value::Int(1), "does not store"},
        {Column(JetType{0x30}, 4), Value::Int(1), "does not store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.column.type));
        TypedValue out;
        // A fresh TypedValue per case keeps one case's output from reaching the next.
        const Status s = ConvertValue(c.column, c.in, &out);
        if (c.refusal == nullptr) {
            // The message is streamed only when the expectation fails.
            EXPECT_TRUE(s.ok()) << s.message();
            EXPECT_FALSE(out.null);
        } else {
            // ASSERT ends the test at once, so the message check below never reads a Status that
            // succeeded.
            ASSERT_FALSE(s.ok());
            EXPECT_NE(s.message().find(c.refusal), std::string::npos) << s.message();
        }
    }
}

// Checks the stored form of converted values: scaled Currency, Boolean never NULL, padded fixed
// text, and Boolean text in a Memo.
TEST(ValueCodec, ConvertedValuesTakeTheColumnsForm)
{
    TypedValue v;
    ASSERT_TRUE(ConvertValue(Column(JetType::Currency, 8, true), Value::Int(5), &v).ok());
    // Currency holds ten-thousandths: 5 becomes 50000.
    EXPECT_EQ(v.i, 50000);
    ASSERT_TRUE(ConvertValue(Column(JetType::Boolean), Value::Text("False"), &v).ok());
    EXPECT_FALSE(v.b);
    ASSERT_TRUE(ConvertValue(Column(JetType::Boolean), Value::Null(), &v).ok());
    EXPECT_FALSE(v.null);  // a Boolean is never NULL
    ASSERT_TRUE(ConvertValue(Column(JetType::Guid, 16, true), Value::Null(), &v).ok());
    EXPECT_TRUE(v.null);
    // Fixed length 8 holds four characters, so "7" is padded with three spaces.
    ASSERT_TRUE(ConvertValue(Column(JetType::Text, 8, true), Value::Int(7), &v).ok());
    EXPECT_EQ(v.text, u"7   ");  // fixed text is padded to its length
    ASSERT_TRUE(ConvertValue(Column(JetType::Memo), Value::Bool(true), &v).ok());
    EXPECT_EQ(v.text, u"True");
}

}  // namespace
