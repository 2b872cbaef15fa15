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
    EXPECT_EQ(UnescapeBlobText(EscapeBlobText(all)), all);
}

TEST(SqliteStoredForms, BooleansReadFromTheirTexts)
{
    for (const char* t : {"Y", "y", "YES", "t", "True", "1", "-1", "42"})
        EXPECT_TRUE(ReadStoredBoolean(t)) << t;
    for (const char* t : {"N", "NO", "F", "false", "0", "", "abc", "1.5", "-"})
        EXPECT_FALSE(ReadStoredBoolean(t)) << t;
}

TEST(SqliteStoredForms, DateTimesReadFromTheirTexts)
{
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2009-03-05 14:30:00"), EncodeDateTime(2009, 3, 5, 14, 30, 0));
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2009-03-05"), EncodeDateTime(2009, 3, 5));
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("1899-12-29 06:00:00"), -1.25);
    // An invalid date reads as day 0, keeping its time.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2009-02-30 12:00:00"), 0.5);
    // Packed digit forms.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("20090305143000"), EncodeDateTime(2009, 3, 5, 14, 30, 0));
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("20090305"), EncodeDateTime(2009, 3, 5));
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("090305"), EncodeDateTime(2009, 3, 5));
    // The fraction of a second a Date/Time Extended value is stored with;
    // before 1899-12-30 it counts forward from midnight too.
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2021-06-14 22:45:12.3456789"),
                     EncodeDateTime(2021, 6, 14, 22, 45, 12) + 0.3456789 / 86400);
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("1899-12-29 06:00:00.5"), -1.25 - 0.5 / 86400);
    EXPECT_DOUBLE_EQ(ReadStoredDateTime("2021-06-14 22:45:12."), EncodeDateTime(2021, 6, 14, 22, 45, 12));
    // Such a text is kept as it is, for a copy; no other is.
    EXPECT_EQ(ExactDateTimeText("2021-06-14 22:45:12.3456789"), "2021-06-14 22:45:12.3456789");
    for (const char* t : {"2021-06-14 22:45:12", "2021-06-14 22:45:12.", "2021-06-14 22:45:12.3x",
                          "20210614224512", "2021-06-14T22:45:12.5", "x021-06-14 22:45:12.5"})
        EXPECT_EQ(ExactDateTimeText(t), "") << t;
}
