// Converting caller values to a column's type: ranges, lengths and the types
// the writer stores, as the type table gives them.

#include <gtest/gtest.h>

#include <cstdint>

#include "jet/format/ValueCodec.h"
#include "jet/write/ValueConvert.h"
#include "jet/write_test_support.h"

namespace {

using namespace jet;
using namespace jet::write;
using jet::ColumnDef;

// Builds a ColumnDef named "C" directly; the fixed flag adds kColFixed, and length defaults to 0
// for Memo and Ole columns.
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

// Each case converts one value and expects success or an error whose text contains the given
// fragment.
TEST(ValueCodec, ConvertsWithinTheTypesRangesAndLengths)
{
    // Text length 4 takes "ab" but refuses "abc" as longer than 2 characters, so text length
    // counts two bytes per character; Long refuses 2147483648.0, one past its largest value.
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
        {Column(JetType::DateTime, 8, true), Value::DateTime(-657434.99), nullptr},  // 0100-01-01 23:45
        {Column(JetType::DateTime, 8, true), Value::DateTime(-657435.0), "outside the years 100 to 9999"},
        {Column(JetType::DateTime, 8, true), Value::DateTime(2958465.99), nullptr},  // 9999-12-31 23:45
        {Column(JetType::DateTime, 8, true), Value::DateTime(2958466.0), "outside the years 100 to 9999"},
        {Column(JetType::Text, 4), Value::Text("ab"), nullptr},
        {Column(JetType::Text, 4), Value::Text("abc"), "longer than the column's 2 characters"},
        {Column(JetType::Memo), Value::Text(std::string(5000, 'm')), nullptr},
        {Column(JetType::Binary, 2), Value::Bytes("abc"), "longer than the column's 2 bytes"},
        {Column(JetType::Ole), Value::Bytes(std::string(5000, 'o')), nullptr},
        {Column(JetType::Ole), Value::Int(3), "not binary data"},
        {Column(JetType::Guid, 16, true), Value::Text("{x}"), "does not store"},
        {Column(JetType::BigInt, 8, true), Value::Int(1), "does not store"},
        {Column(JetType{0x30}, 4), Value::Int(1), "does not store"},
    };
    for (const Case& c : cases) {
        // The trace shows only the type number, and several cases share a type, so a failure is
        // told apart by the message streamed after it.
        SCOPED_TRACE(static_cast<int>(c.column.type));
        StoredValue out;
        // Thrown runs the conversion and returns the jet::Error it throws, or nothing on success.
        const auto refused = jetwritetest::Thrown([&] { ConvertValue(c.column, c.in, &out); });
        if (c.refusal == nullptr) {
            // The streamed message is built only when the expectation fails, that is only when
            // refused holds an error.
            EXPECT_FALSE(refused) << refused->what();
            // An accepted non-NULL input must not come out NULL.
            EXPECT_FALSE(out.null);
        } else {
            ASSERT_TRUE(refused);
            EXPECT_NE(std::string(refused->what()).find(c.refusal), std::string::npos) << refused->what();
        }
    }
}

// A fixed 17-byte Decimal column with the given precision and scale.
ColumnDef DecimalColumn(std::uint8_t precision, std::uint8_t scale)
{
    ColumnDef c = Column(JetType::Decimal, 17, true);
    c.precision = precision;
    c.scale = scale;
    return c;
}

// The kinds only the reader gives (Guid, Decimal, a Date/Time Extended value)
// are taken as written, so a value read from one file can be written to another.
TEST(ValueCodec, TakesTheReadersKindsAsTheyAre)
{
    // Guid and Decimal Values are built by setting kind and text by hand.
    Value guid;
    guid.kind = Value::Kind::Guid;
    guid.text = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    Value decimal;
    decimal.kind = Value::Kind::Decimal;
    decimal.text = "-12.50";
    Value extended = Value::DateTime(45000.5);
    extended.text = "2023-03-15 12:00:00.1234567";  // the writer reads the day count only

    StoredValue out;
    ConvertValue(Column(JetType::Text, 80), guid, &out);
    EXPECT_EQ(out.text, u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    ConvertValue(Column(JetType::Text, 80), decimal, &out);
    EXPECT_EQ(out.text, u"-12.50");
    // Precision 5, scale 2: "-12.50" stores its sign in b and the magnitude 12.50 × 10^2 = 1250.
    ConvertValue(DecimalColumn(5, 2), decimal, &out);
    EXPECT_TRUE(out.b);
    EXPECT_EQ(static_cast<std::uint64_t>(out.decimal), 1250u);
    // The same Decimal text converts to a Double as -12.5.
    ConvertValue(Column(JetType::Double, 8, true), decimal, &out);
    EXPECT_EQ(out.d, -12.5);
    // Only the day count 45000.5 is stored; the text with its finer time is not used.
    ConvertValue(Column(JetType::DateTime, 8, true), extended, &out);
    EXPECT_EQ(out.d, 45000.5);
    ConvertValue(Column(JetType::Integer, 2, true), Value::Bool(true), &out);
    EXPECT_EQ(out.i, -1);  // Access's True

    // The table holds references to the local Values above, which outlive the loop.
    const struct {
        JetType type;
        const Value& in;
        const char* refusal;
    } refused[] = {
        {JetType::Long, decimal, "not a whole number"},
        {JetType::Long, guid, "cannot be stored in a number column"},
        {JetType::Binary, guid, "not binary data"},
        {JetType::Binary, decimal, "not binary data"},
    };
    for (const auto& r : refused) {
        // Each refusal uses a fixed column of length 4.
        const auto e = jetwritetest::Thrown([&] { ConvertValue(Column(r.type, 4, true), r.in, &out); });
        ASSERT_TRUE(e) << r.refusal;
        EXPECT_NE(std::string(e->what()).find(r.refusal), std::string::npos) << e->what();
    }
}

// Renders sign and magnitude with no decimal point by taking the last digit repeatedly; the
// do-while makes a zero magnitude print "0", and b true with 1250 gives "-1250".
std::string DecimalText(const StoredValue& v)
{
    std::string digits;
    Uint128 m = v.decimal;
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    return (v.b ? "-" : "") + digits;
}

// A Decimal holds magnitude x 10^scale exactly, within its precision.
TEST(ValueCodec, DecimalsHoldEveryValueOfTheirPrecisionExactly)
{
    // INT64_MIN's magnitude 9223372036854775808 does not fit in int64 but fits the unsigned
    // 128-bit magnitude; "12.50000" is accepted because only zeros lie past the scale, while
    // "12.505" is refused.
    struct Case {
        ColumnDef column;
        Value in;
        const char* stored;   // sign and magnitude x 10^scale
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {DecimalColumn(19, 0), Value::Int(INT64_MAX), "9223372036854775807", nullptr},
        {DecimalColumn(19, 0), Value::Int(INT64_MIN), "-9223372036854775808", nullptr},
        {DecimalColumn(19, 0), Value::Text("9999999999999999999"), "9999999999999999999", nullptr},
        {DecimalColumn(19, 0), Value::Text("10000000000000000000"), nullptr, "more than 19 digits"},
        {DecimalColumn(28, 0), Value::Text("-9999999999999999999999999999"), "-9999999999999999999999999999",
         nullptr},
        {DecimalColumn(10, 2), Value::Text("-12.5"), "-1250", nullptr},
        {DecimalColumn(10, 2), Value::Text("12.50000"), "1250", nullptr},
        {DecimalColumn(10, 2), Value::Text("12.505"), nullptr, "more than 2 digits after the point"},
        {DecimalColumn(10, 2), Value::Text("12a"), nullptr, "not a number"},
        {DecimalColumn(10, 2), Value::Text("-"), nullptr, "not a number"},
        {DecimalColumn(4, 2), Value::Int(100), nullptr, "more than 4 digits"},
        {DecimalColumn(4, 2), Value::Text("100"), nullptr, "more than 2 digits before the point"},
        {DecimalColumn(10, 4), Value::Currency(-123456), "-123456", nullptr},
        {DecimalColumn(10, 2), Value::Double(2.675), "267", nullptr},  // the double just below, rounded
        {DecimalColumn(10, 2), Value::Double(1e300), nullptr, "out of range"},
        {DecimalColumn(10, 0), Value::Text("-0"), "0", nullptr},  // no negative zero
        {DecimalColumn(10, 0), Value::Bool(true), "-1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : c.refusal);
        StoredValue out;
        const auto refused = jetwritetest::Thrown([&] { ConvertValue(c.column, c.in, &out); });
        if (c.refusal == nullptr) {
            ASSERT_FALSE(refused) << refused->what();
            EXPECT_EQ(DecimalText(out), c.stored);
            // Its stored bytes read back to the same value.
            StoredValue back;
            DecodeStoredValue(JetType::Decimal, FixedBytes(c.column, out), &back);
            EXPECT_EQ(DecimalText(back), c.stored);
        } else {
            ASSERT_TRUE(refused);
            EXPECT_NE(std::string(refused->what()).find(c.refusal), std::string::npos) << refused->what();
        }
    }
}

TEST(ValueCodec, ConvertedValuesTakeTheColumnsForm)
{
    StoredValue v;
    // Currency holds ten-thousandths: 5 becomes 50000.
    ASSERT_NO_THROW(ConvertValue(Column(JetType::Currency, 8, true), Value::Int(5), &v));
    EXPECT_EQ(v.i, 50000);
    ASSERT_NO_THROW(ConvertValue(Column(JetType::Boolean), Value::Text("False"), &v));
    EXPECT_FALSE(v.b);
    // A NULL into a Boolean gives a non-NULL value, while the Guid below stays NULL.
    ASSERT_NO_THROW(ConvertValue(Column(JetType::Boolean), Value::Null(), &v));
    EXPECT_FALSE(v.null);  // a Boolean is never NULL
    ASSERT_NO_THROW(ConvertValue(Column(JetType::Guid, 16, true), Value::Null(), &v));
    EXPECT_TRUE(v.null);
    // Fixed length 8 holds four two-byte characters, so "7" gains three spaces.
    ASSERT_NO_THROW(ConvertValue(Column(JetType::Text, 8, true), Value::Int(7), &v));
    EXPECT_EQ(v.text, u"7   ");  // fixed text is padded to its length
    ASSERT_NO_THROW(ConvertValue(Column(JetType::Memo), Value::Bool(true), &v));
    EXPECT_EQ(v.text, u"True");
}

}  // namespace
