// The "ado" driver's type map: what the Jet provider reports for each Jet
// column type, the kind each ADO data type becomes, and the Jet SQL type words
// a new Harrow map takes.

#include "support/Fixtures.h"
#include "db/jet/AdoDriverCursor.h"
#include "db/jet/AdoTypes.h"
#include "db/jet/AdoWriteSql.h"
#include "jet/format/ColumnTypes.h"

#include <gtest/gtest.h>

namespace {

jet::Column ColumnOf(jet::JetType type, std::uint16_t size, bool fixed, std::uint16_t characters = 0)
{
    jet::Column c;
    c.type = type;
    c.size = size;
    c.fixedLength = fixed;
    c.characters = characters;
    return c;
}

TEST(AdoTypes, ProviderTypeAndDefinedSizeOfEachJetType)
{
    using T = jet::JetType;
    struct Case {
        jet::Column column;
        int type;
        std::int64_t definedSize;
    } cases[] = {
        {ColumnOf(T::Boolean, 1, true), adBoolean, 2},
        {ColumnOf(T::Byte, 1, true), adUnsignedTinyInt, 1},
        {ColumnOf(T::Integer, 2, true), adSmallInt, 2},
        {ColumnOf(T::Long, 4, true), adInteger, 4},
        {ColumnOf(T::Currency, 8, true), adCurrency, 8},
        {ColumnOf(T::Single, 4, true), adSingle, 4},
        {ColumnOf(T::Double, 8, true), adDouble, 8},
        {ColumnOf(T::DateTime, 8, true), adDate, 8},
        {ColumnOf(T::Binary, 50, false), adVarBinary, 50},
        {ColumnOf(T::Binary, 16, true), adBinary, 16},
        {ColumnOf(T::Text, 200, false, 100), adVarWChar, 100},  // Jet 4: two bytes a character
        {ColumnOf(T::Text, 20, true, 10), adWChar, 10},
        {ColumnOf(T::Ole, 0, false), adLongVarBinary, 1073741823},
        {ColumnOf(T::Memo, 0, false), adLongVarWChar, 536870910},
        {ColumnOf(T::Guid, 16, true), adGUID, 16},
        {ColumnOf(T::Decimal, 17, true), adNumeric, 19},
        {ColumnOf(T::BigInt, 8, true), adBigInt, 8},
        {ColumnOf(T::ExtDateTime, 42, true), adDBTimeStamp, 16},  // a date and time to 100 ns
        {ColumnOf(jet::JetType{0x30}, 7, false), adVarBinary, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.column.type));
        const AdoColumnType ado = AdoTypeOf(c.column);
        EXPECT_EQ(ado.type, c.type);
        EXPECT_EQ(ado.definedSize, c.definedSize);
    }
}

TEST(AdoTypes, ColumnsOfAnAccessFileReportTheProvidersTypes)
{
    auto db = jet::Database::Open(qmtest::Fixture("jackcess__testV2000.mdb"));
    auto t = db->OpenTable("Table1");
    const int expected[] = {adVarWChar, adVarWChar, adUnsignedTinyInt, adSmallInt, adInteger,
                            adDouble,   adDate,     adCurrency,        adBoolean};
    ASSERT_EQ(t->Columns().size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(AdoTypeOf(t->Columns()[i]).type, expected[i]) << t->Columns()[i].name;
    EXPECT_EQ(AdoTypeOf(t->Columns()[1]).definedSize, 100);  // Text(100): 200 bytes
}

TEST(AdoTypes, KindOfEachAdoType)
{
    struct Case {
        int ado;
        TFieldType kind;
    } cases[] = {
        {adSmallInt, ftSmallint},
        {adTinyInt, ftSmallint},
        {adUnsignedTinyInt, ftSmallint},
        {adUnsignedSmallInt, ftSmallint},
        {adInteger, ftInteger},
        {adUnsignedInt, ftInteger},
        {adSingle, ftFloat},
        {adDouble, ftFloat},
        {adCurrency, ftFloat},
        {adDecimal, ftFloat},
        {adNumeric, ftFloat},
        {adVarNumeric, ftFloat},
        {adDate, ftDateTime},
        {adDBDate, ftDateTime},
        {adFileTime, ftDateTime},
        {adDBTimeStamp, ftDateTime},
        {adBoolean, ftBoolean},
        {adBigInt, ftLargeint},
        {adUnsignedBigInt, ftLargeint},
        {adBinary, ftBlob},
        {adVarBinary, ftBlob},
        {adLongVarBinary, ftBlob},
        {adWChar, ftWideString},
        {adVarWChar, ftWideString},
        {adLongVarWChar, ftWideString},
        {adDBTime, ftTime},
        {adLongVarChar, ftMemo},
        {adGUID, ftString},
        {0, ftString},
        {999, ftString},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOfAdoType(c.ado, 40).type, c.kind) << c.ado;
    // Only text and bytes carry a size; a negative one counts as 0, a huge one is capped.
    EXPECT_EQ(KindOfAdoType(adVarWChar, 40).size, 40);
    EXPECT_EQ(KindOfAdoType(adLongVarWChar, 536870910).size, 536870910);
    EXPECT_EQ(KindOfAdoType(adGUID, 16).size, 16);  // reported as ftString
    EXPECT_EQ(KindOfAdoType(adInteger, 4).size, 0);
    EXPECT_EQ(KindOfAdoType(adVarWChar, -3).size, 0);
    EXPECT_EQ(KindOfAdoType(adVarWChar, 1LL << 40).size, 0x7FFFFFFF);
}

// Every Jet SQL type word creates the column it names, and a column of that
// type is reported back as the kind the word stands for.
TEST(AdoTypes, JetSqlWordsCreateTheirTypesAndReadBack)
{
    using T = jet::JetType;
    struct Case {
        const char* type;
        T jet;
        TFieldType kind;
    } cases[] = {
        {"VARCHAR(40)", T::Text, ftWideString}, {"CHAR(5)", T::Text, ftWideString},
        {"MEMO", T::Memo, ftWideString},        {"SMALLINT", T::Integer, ftSmallint},
        {"INTEGER", T::Long, ftInteger},        {"BIT", T::Boolean, ftBoolean},
        {"DOUBLE", T::Double, ftFloat},         {"CURRENCY", T::Currency, ftFloat},
        {"TIMESTAMP", T::DateTime, ftDateTime}, {"LONGBINARY", T::Ole, ftBlob},
        {"IDENTITY(7,1)", T::Long, ftInteger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const AdoStatement s = ParseAdoWriteStatement(std::string("CREATE TABLE t ([c] ") + c.type + ")");
        ASSERT_EQ(s.createTable.table.columns.size(), 1u);
        const jet::write::NewColumn& nc = s.createTable.table.columns[0];
        EXPECT_EQ(nc.type, c.jet);
        const bool fixed =
            !(c.jet == T::Text && !nc.fixedText) && !jet::TypeInfo(c.jet).longValue && c.jet != T::Binary;
        const jet::Column read =
            ColumnOf(nc.type, c.jet == T::Text ? nc.textLength * 2 : jet::TypeInfo(c.jet).fixedSize, fixed,
                     c.jet == T::Text ? nc.textLength : 0);
        const AdoColumnType ado = AdoTypeOf(read);
        EXPECT_EQ(KindOfAdoType(ado.type, ado.definedSize).type, c.kind);
    }
    EXPECT_EQ(FindJetSqlType("VARCHAR2"), nullptr);
    EXPECT_EQ(FindJetSqlType("varchar"), nullptr);  // words are looked up upper-cased
}

}  // namespace

namespace {

// A whole-number Decimal that holds 64-bit integers arrives as an integer
// kind (so a Large Number written to a Harrow map reads back exactly); any
// other Decimal as a float, as the provider's adNumeric.
TEST(AdoTypes, WholeNumberDecimalsArriveAsLargeIntegers)
{
    struct Case {
        std::uint8_t precision, scale;
        TFieldType kind;
    } cases[] = {
        {19, 0, ftLargeint}, {18, 0, ftLargeint}, {1, 0, ftLargeint}, {20, 0, ftFloat}, {19, 2, ftFloat},
    };
    for (const Case& c : cases) {
        jet::Column column = ColumnOf(jet::JetType::Decimal, 17, true);
        column.precision = c.precision;
        column.scale = c.scale;
        EXPECT_EQ(DescribeJetColumn(column).type, c.kind) << int(c.precision) << "," << int(c.scale);
    }
    // Its values: in the 64-bit range exactly, beyond it still as a number.
    jet::Value v;
    v.kind = jet::Value::Kind::Decimal;
    v.text = "-9223372036854775808";
    EXPECT_EQ(JetValueToVariant(v, ftLargeint).RawInt(), INT64_MIN);
    v.text = "9999999999999999999";
    EXPECT_DOUBLE_EQ(JetValueToVariant(v, ftLargeint).ToDouble(), 1e19);
}

}  // namespace
