// The column kinds of ACE 14 and later, and linked tables, read from real
// Access files.  Neither independent reader decodes calculated columns, so
// their values are checked against what the file's author (the Jackcess
// project, CalcFieldTest) lists for it; Large Number and Date/Time Extended
// cells are also compared with mdb-reader in FixtureReaders_test.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "jet/read/Database.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace {

using K = jet::Value::Kind;

// Every row of `table` by the integer value of its column "ID".
std::map<int64_t, std::vector<jet::Value>> RowsById(const jet::Table& table)
{
    int id = table.FindColumn("ID");
    EXPECT_GE(id, 0);
    std::map<int64_t, std::vector<jet::Value>> rows;
    auto cursor = table.Scan();
    while (cursor->Next()) {
        std::vector<jet::Value> row(table.Columns().size());
        for (size_t c = 0; c < row.size(); ++c)
            row[c] = cursor->Get(c);
        rows[row[size_t(id)].integer] = row;
    }
    return rows;
}

// A copy of fixture `name` with every occurrence of `from` replaced by `to`
// (of the same length); fails the test when `from` is not in the file.
std::string DamagedCopy(const qmtest::TempDir& dir, const std::string& name, const std::string& from,
                        const std::string& to)
{
    std::string bytes = qmtest::ReadFile(qmtest::Fixture(name));
    int found = 0;
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1), ++found)
        bytes.replace(at, to.size(), to);
    EXPECT_GT(found, 0) << "the fixture no longer holds the bytes to damage";
    std::string copy = dir.File(name);
    qmtest::WriteFile(copy, bytes);
    return copy;
}

// The error reading every row of `table` in `file` gives, or "" for none.
std::string ScanError(const std::string& file, const std::string& table)
{
    try {
        auto t = jet::Database::Open(file)->OpenTable(table);
        auto cursor = t->Scan();
        while (cursor->Next())
            for (size_t c = 0; c < t->Columns().size(); ++c)
                cursor->Get(c);
    } catch (const jet::Error& e) {
        return e.what();
    }
    return "";
}

// ---- calculated columns --------------------------------------------------------

TEST(CalculatedColumns, TakeTheirResultTypeFromTheColumnProperties)
{
    auto table =
        jet::Database::Open(qmtest::Fixture("jackcess__calcFieldTestV2010.accdb"))->OpenTable("Table1");
    struct Case {
        const char* column;
        jet::JetType type;
    };
    const Case cases[] = {
        {"LastFirst", jet::JetType::Text},         {"LastFirstLen", jet::JetType::Long},
        {"MonthlySalary", jet::JetType::Currency}, {"IsRich", jet::JetType::Boolean},
        {"AllNames", jet::JetType::Memo},          {"WeeklySalary", jet::JetType::Decimal},
        {"FloatTest", jet::JetType::Single},       {"BigNumTest", jet::JetType::Decimal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        int i = table->FindColumn(c.column);
        ASSERT_GE(i, 0);
        const jet::Column& column = table->Columns()[size_t(i)];
        EXPECT_TRUE(column.calculated);
        EXPECT_EQ(int(column.type), int(c.type));
    }
    // Ordinary columns beside them stay as they are.
    const jet::Column& salary = table->Columns()[size_t(table->FindColumn("Salary"))];
    EXPECT_FALSE(salary.calculated);
    EXPECT_EQ(salary.type, jet::JetType::Currency);
    // A calculated Text column's length leaves out the value's header.
    EXPECT_EQ(table->Columns()[size_t(table->FindColumn("LastFirst"))].characters, 243);
}

TEST(CalculatedColumns, GiveTheValueBehindTheHeaderForEveryResultType)
{
    auto table =
        jet::Database::Open(qmtest::Fixture("jackcess__calcFieldTestV2010.accdb"))->OpenTable("Table1");
    auto rows = RowsById(*table);
    // The stored row count says 3; the table holds 4 rows.
    ASSERT_EQ(rows.size(), 4u);
    struct Case {
        int64_t id;
        const char* column;
        K kind;
        const char* value;  // as ValueToText writes it; reals compared as numbers
    };
    const Case cases[] = {
        {1, "LastFirst", K::Text, "Wayne, Bruce"},
        {2, "LastFirst", K::Text, "Simpson, Bart"},
        {1, "LastFirstLen", K::Int, "12"},
        {2, "LastFirstLen", K::Int, "13"},
        {1, "MonthlySalary", K::Currency, "83333.3333"},
        {2, "MonthlySalary", K::Currency, "-0.0833"},
        {3, "MonthlySalary", K::Currency, "0.0000"},
        {1, "IsRich", K::Bool, "True"},
        {2, "IsRich", K::Bool, "False"},
        {2, "BoolTest", K::Bool, "True"},
        {1, "AllNames", K::Text, "Wayne, Bruce=Wayne, Bruce"},
        {4, "AllNames", K::Text, "User, Test=User, Test"},
        {1, "WeeklySalary", K::Decimal, "19230.7692307692"},
        {2, "WeeklySalary", K::Decimal, "-0.0192307692307692"},
        {3, "WeeklySalary", K::Decimal, "0"},
        {1, "SalaryTest", K::Currency, "1000000.0000"},
        {1, "DecimalTest", K::Decimal, "50.325000"},
        {2, "DecimalTest", K::Decimal, "-36.222200"},
        {4, "DecimalTest", K::Decimal, "102030405060.654321"},
        {1, "FloatTest", K::Double, "2583.2092"},
        {4, "FloatTest", K::Double, "1.27413E-10"},
        // A 96-bit magnitude (12 bytes), a 128-bit one, a zero of scale 8.
        {1, "BigNumTest", K::Decimal, "56505085819.424791296572280180"},
        {2, "BigNumTest", K::Decimal, "-0.0784734499180612994241100748"},
        {3, "BigNumTest", K::Decimal, "0.00000000"},
        {4, "BigNumTest", K::Decimal, "0.0000002787019289824216980830"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " of row " + std::to_string(c.id));
        int i = table->FindColumn(c.column);
        ASSERT_GE(i, 0);
        const jet::Value& v = rows[c.id][size_t(i)];
        EXPECT_EQ(int(v.kind), int(c.kind)) << jet::ValueToText(v);
        if (c.kind != K::Double) {
            EXPECT_EQ(jet::ValueToText(v), c.value);
        } else if (table->Columns()[size_t(i)].type == jet::JetType::Single) {
            EXPECT_EQ(float(v.real), std::strtof(c.value, nullptr));
        } else {
            EXPECT_EQ(v.real, std::strtod(c.value, nullptr));
        }
    }
}

TEST(CalculatedColumns, ADateResultOverANullDateIsNull)
{
    // DateNormalCalc is [DateNormal] as a calculated Date/Time column.
    auto table =
        jet::Database::Open(qmtest::Fixture("jackcess__extDateTestV2019.accdb"))->OpenTable("Table1");
    int plain = table->FindColumn("DateNormal"), calc = table->FindColumn("DateNormalCalc");
    ASSERT_TRUE(table->Columns()[size_t(calc)].calculated);
    EXPECT_EQ(table->Columns()[size_t(calc)].type, jet::JetType::DateTime);
    int nulls = 0;
    for (const auto& [id, row] : RowsById(*table)) {
        SCOPED_TRACE("row " + std::to_string(id));
        const jet::Value& p = row[size_t(plain)];
        const jet::Value& c = row[size_t(calc)];
        ASSERT_EQ(p.IsNull(), c.IsNull());
        nulls += c.IsNull();
        if (!c.IsNull()) {
            EXPECT_EQ(c.real, p.real);
        }
    }
    EXPECT_EQ(nulls, 1);
}

TEST(CalculatedColumns, AHeaderClaimingMoreBytesThanStoredIsDamage)
{
    qmtest::TempDir dir;
    // The compressed text "Wayne, Bruce" (LastFirst, and AllNames' long value)
    // follows its u32 length; claim 0xFFFF bytes instead.
    std::string from = std::string("\x0e\x00\x00\x00\xff\xfeWayne, Bruce", 18);
    std::string to = std::string("\xff\xff\x00\x00", 4);
    std::string file = DamagedCopy(dir, "jackcess__calcFieldTestV2010.accdb", from, to);
    std::string error = ScanError(file, "Table1");
    EXPECT_NE(error.find("calculated column '"), std::string::npos) << error;
    EXPECT_NE(error.find("65535 bytes"), std::string::npos) << error;
}

// ---- Date/Time Extended --------------------------------------------------------

TEST(ExtendedDates, DaysAndTicksGiveTheDateAndTimeTo100Nanoseconds)
{
    struct Case {
        int64_t days;  // since 0001-01-01
        int64_t ticks;
        const char* text;
        double jetDate;
    };
    const Case cases[] = {
        {0, 0, "0001-01-01 00:00:00", -693593.0},
        {693593, 0, "1899-12-30 00:00:00", 0.0},
        // Before 1899-12-30 the time of day still counts forward.
        {693592, 216000000000, "1899-12-29 06:00:00", -1.25},
        {693594, 432000000000, "1899-12-31 12:00:00", 1.5},
        {737954, 5000000, "2021-06-14 00:00:00.5", 44361.0 + 0.5 / 86400},
        {737954, 819123456789, "2021-06-14 22:45:12.3456789", 44361.0 + 81912.3456789 / 86400},
        {36323, 459001234567, "0100-06-14 12:45:00.1234567", -657270.0 - 45900.1234567 / 86400},
        {3652058, 863999999999, "9999-12-31 23:59:59.9999999", 2958465.0 + 86399.9999999 / 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jet::FormatExtendedDateTime(c.days, c.ticks), c.text);
        EXPECT_DOUBLE_EQ(jet::ExtendedToJetDate(c.days, c.ticks), c.jetDate);
    }
}

TEST(ExtendedDates, ArriveAsTheInstantAccessStoredInThePlainColumnBeside)
{
    // The fixture holds each row's instant in DateExt and again, to the
    // second, in the plain Date/Time column DateNormal.
    auto table =
        jet::Database::Open(qmtest::Fixture("jackcess__extDateTestV2019.accdb"))->OpenTable("Table1");
    int ext = table->FindColumn("DateExt"), plain = table->FindColumn("DateNormal");
    EXPECT_EQ(table->Columns()[size_t(ext)].type, jet::JetType::ExtDateTime);
    auto rows = RowsById(*table);
    ASSERT_EQ(rows.size(), 9u);
    for (const auto& [id, row] : rows) {
        SCOPED_TRACE("row " + std::to_string(id));
        const jet::Value& e = row[size_t(ext)];
        const jet::Value& p = row[size_t(plain)];
        ASSERT_EQ(e.IsNull(), p.IsNull());
        if (e.IsNull())
            continue;
        EXPECT_EQ(e.kind, K::DateTime);
        // The exact text, and the day count to the second.
        EXPECT_EQ(e.text.substr(0, 19), jet::FormatDateTime(p.real).substr(0, 19));
        EXPECT_NEAR(e.real, p.real, 1.0 / 86400);
    }
    EXPECT_EQ(rows[6][size_t(ext)].text, "2021-06-14 22:45:12.3456789");
    EXPECT_EQ(rows[8][size_t(ext)].text, "0100-06-14 12:45:00.1234567");
}

TEST(ExtendedDates, AValueThatIsNotDaysAndTicksIsDamage)
{
    struct Case {
        const char* name;
        std::string to;
    };
    const Case cases[] = {
        {"a letter among the digits", "000000000000073759x:"},
        {"no colon after the days", "0000000000000737592;"},
        {"a day past 9999-12-31", "0000000000003652059:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir dir;
        std::string file = DamagedCopy(dir, "jackcess__extDateTestV2019.accdb", "0000000000000737592:", c.to);
        std::string error = ScanError(file, "Table1");
        EXPECT_NE(error.find("Date/Time Extended column 'DateExt'"), std::string::npos) << error;
        EXPECT_NE(error.find("years 1 to 9999"), std::string::npos) << error;
    }
}

// ---- linked tables -------------------------------------------------------------

TEST(LinkedTables, AreListedWithTheFileTheyLinkTo)
{
    auto db = jet::Database::Open(qmtest::Fixture("ucanaccess__linked.mdb"));
    EXPECT_TRUE(db->TableNames().empty());
    const auto& links = db->LinkedTables();
    ASSERT_EQ(links.size(), 2u);
    struct Case {
        const char* name;
        const char* database;
    };
    const Case cases[] = {{"table2", "C:\\db\\linkee2.mdb"}, {"Table1", "C:\\db\\linkee1.mdb"}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(links[i].name, cases[i].name);
        EXPECT_EQ(links[i].database, cases[i].database);
        EXPECT_EQ(links[i].foreignName, cases[i].name);
        EXPECT_FALSE(links[i].odbc);
    }
    // A file without links lists none.
    EXPECT_TRUE(jet::Database::Open(qmtest::Fixture("jackcess__testV2000.mdb"))->LinkedTables().empty());
}

}  // namespace
