/*
 * Tests the helpers behind the SQLite driver's stored forms. ClassifyDeclaredType maps a declared
 * column type text to a field type and size, EscapeBlobText and UnescapeBlobText turn bytes into a
 * text form and back, and the Read functions turn stored Boolean and date texts into values.
 * Date-times are day counts, compared against EncodeDateTime. Each test runs a table of cases
 * through one function and checks exact results.
 */
#include "db/sqlite/SqliteColumnKind.h"
#include "db/sqlite/SqliteValues.h"
#include "util/Variant.h"

#include <gtest/gtest.h>

TEST(SqliteColumnKind, DeclaredTypesAreReportedByTheirName)
{
    struct Case {
        const char* declared;
        TFieldType type;
        int size;
    };
    // Case is ignored. The number after INTEGER or INT picks the integer width (4 gives smallint,
    // 9 integer, 10 large integer, and a negative number smallint), while CHAR, VARCHAR, BINARY
    // and IDENTITY take their first number as the size. An empty type, an unknown one or an
    // unreadable size falls back to a string of 255.
    const Case cases[] = {
        {"VARCHAR(40)", ftString, 40},
        {"varchar(40)", ftString, 40},
        {"CHAR(10)", ftString, 10},
        {"TEXT", ftMemo, 0},
        {"SMALLINT", ftSmallint, 0},
        {"TINYINT", ftSmallint, 0},
        {"INTEGER", ftInteger, 0},
        {"INT", ftInteger, 0},
        {"MEDIUMINT", ftInteger, 0},
        {"INTEGER(4)", ftSmallint, 0},
        {"INT(9)", ftInteger, 0},
        {"INT(10)", ftLargeint, 0},
        {"INT(-3)", ftSmallint, 0},
        {"BIGINT", ftLargeint, 0},
        {"BOOLEAN", ftBoolean, 0},
        {"BOOL", ftBoolean, 0},
        {"FLOAT", ftFloat, 0},
        {"DOUBLE PRECISION", ftFloat, 0},
        {"REAL", ftFloat, 0},
        {"NUMERIC(10,2)", ftFloat, 0},
        {"MONEY", ftFloat, 0},
        {"TIMESTAMP", ftDateTime, 0},
        {"DATETIME", ftDateTime, 0},
        {"DATE", ftDate, 0},
        {"TIME", ftTime, 0},
        {"BLOB", ftBlob, 0},
        {"LONGBLOB", ftBlob, 0},
        {"BINARY(16)", ftBytes, 16},
        {"CLOB", ftMemo, 0},
        {"CURRENCY", ftString, 255},
        {"IDENTITY(42,1)", ftString, 42},
        {"", ftString, 255},
        {"VARCHAR(abc)", ftString, 255},
    };
    for (const Case& c : cases) {
        TDeclaredKind kind = ClassifyDeclaredType(c.declared);
        EXPECT_EQ(kind.type, c.type) << c.declared;
        EXPECT_EQ(kind.size, c.size) << c.declared;
    }
}

TEST(SqliteStoredForms, BlobEscapesRoundTrip)
{
    const std::string bytes("\0%'", 3);
    EXPECT_EQ(EscapeBlobText(bytes), "%0%%'");
    EXPECT_EQ(UnescapeBlobText("%0%%'"), bytes);
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // Every one of the 256 byte values must survive escaping and then unescaping unchanged.
    EXPECT_EQ(UnescapeBlobText(EscapeBlobText(all)), all);
}

TEST(SqliteStoredForms, BooleansReadFromTheirTexts)
{
    // Yes and true words in any case, and integer texts other than 0 (including -1 and 42), read
    // as true; decimals, a bare sign, empty text and other words read as false.
    for (const char* t : {"Y", "y", "YES", "t", "True", "1", "-1", "42"})
        EXPECT_TRUE(ReadStoredBoolean(t)) << t;
    for (const char* t : {"N", "NO", "F", "false", "0", "", "abc", "1.5", "-"})
        EXPECT_FALSE(ReadStoredBoolean(t)) << t;
}

TEST(SqliteStoredForms, DateTimesReadFromTheirTexts)
{
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2009-03-05 14:30:00"), EncodeDateTime(2009, 3, 5, 14, 30, 0));
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2009-03-05"), EncodeDateTime(2009, 3, 5));
    // Day 0 is 1899-12-30, and a negative value is the day minus its time: 1899-12-29 is day -1,
    // and 06:00 takes a further 0.25 off to give -1.25.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("1899-12-29 06:00:00"), -1.25);
    // An invalid date reads as day 0, keeping its time.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2009-02-30 12:00:00"), 0.5);
    // Packed digit forms.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("20090305143000"), EncodeDateTime(2009, 3, 5, 14, 30, 0));
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("20090305"), EncodeDateTime(2009, 3, 5));
    // This reader takes a six-digit packed date with a two-digit year as 2009; the exact reader
    // below refuses it.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("090305"), EncodeDateTime(2009, 3, 5));
    // The fraction of a second a Date/Time Extended value is stored with;
    // before 1899-12-30 it counts forward from midnight too.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2021-06-14 22:45:12.3456789"),
                     EncodeDateTime(2021, 6, 14, 22, 45, 12) + 0.3456789 / 86400);
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("1899-12-29 06:00:00.5"), -1.25 - 0.5 / 86400);
    // A trailing dot with no digits adds nothing to the time.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2021-06-14 22:45:12."), EncodeDateTime(2021, 6, 14, 22, 45, 12));
    // Such a text is kept as it is, for a copy; no other is.
    EXPECT_EQ(ExactDateTimeText("2021-06-14 22:45:12.3456789"), "2021-06-14 22:45:12.3456789");
    // Only the dash-and-colon form with a space and at least one fraction digit is kept; packed
    // digits, a T separator, no fraction, a bare dot or a stray letter all give empty text.
    for (const char* t : {"2021-06-14 22:45:12", "2021-06-14 22:45:12.", "2021-06-14 22:45:12.3x",
                          "20210614224512", "2021-06-14T22:45:12.5", "x021-06-14 22:45:12.5"})
        EXPECT_EQ(ExactDateTimeText(t), "") << t;
}

// The forms a date text is read in exactly; every other text has no exact
// reading (and falls back to the field-by-field one above).
TEST(SqliteStoredForms, DateTimesReadExactlyOnlyFromTheirOwnForms)
{
    struct Case {
        const char* text;
        std::optional<double> days;
    };
    // Accepted are a date, a date with a time (space or T, seconds optional), a time alone, and
    // the 14- and 8-digit packed forms; fractions finer than a millisecond are accepted only when
    // the extra digits are zeros, as in .250000.
    const Case cases[] = {
        {"2009-03-05 14:30:00", EncodeDateTime(2009, 3, 5, 14, 30, 0)},
        {"2009-03-05T14:30:00", EncodeDateTime(2009, 3, 5, 14, 30, 0)},
        {"2009-03-05 14:30", EncodeDateTime(2009, 3, 5, 14, 30, 0)},
        {"2009-03-05 14:30:00.25", EncodeDateTime(2009, 3, 5, 14, 30, 0, 250)},
        {"2009-03-05 14:30:00.250000", EncodeDateTime(2009, 3, 5, 14, 30, 0, 250)},
        {"2009-03-05", EncodeDateTime(2009, 3, 5)},
        {"1899-12-29 06:00:00", -1.25},
        {"14:30:00", 14.5 / 24},
        {"14:30", 14.5 / 24},
        {"00:00:00.001", 1 / 86400000.0},
        {"20090305143000", EncodeDateTime(2009, 3, 5, 14, 30, 0)},
        {"20090305", EncodeDateTime(2009, 3, 5)},
        {"2009-02-30 10:00", std::nullopt},          // no such day
        {"2009-03-05 24:00:00", std::nullopt},       // no such hour
        {"2009-03-05 14:30:00.2505", std::nullopt},  // finer than a millisecond
        {"2009-03-05 14:30:", std::nullopt},
        {"2009-03-05 14:30:00.", std::nullopt},
        {"2009-03-05x", std::nullopt},
        {"25:00", std::nullopt},
        {"090305", std::nullopt},  // a two-digit year is a guess
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<double> days = ReadExactDateTime(c.text);
        ASSERT_EQ(days.has_value(), c.days.has_value()) << c.text;
        // The presence of a reading must match first; readings are then compared within 1e-9 of a
        // day.
        if (days)
            EXPECT_NEAR(*days, *c.days, 1e-9) << c.text;
    }
    // A finer fraction has a reading with all of it, which the stored value
    // reads as.
    const char* finer = "2009-03-05 14:30:00.1234567";
    ASSERT_TRUE(ReadDateTimeWithFraction(finer));
    // The .1234567 fraction reads as 123 milliseconds plus 0.4567 of a millisecond, and
    // ReadStoredDateTime gives the same value for the same text.
    EXPECT_NEAR(*ReadDateTimeWithFraction(finer),
                EncodeDateTime(2009, 3, 5, 14, 30, 0, 123) + 0.4567 / 86400000.0, 1e-11);
    EXPECT_DOUBLE_EQ(ReadStoredDateTime(finer), *ReadDateTimeWithFraction(finer));
}
