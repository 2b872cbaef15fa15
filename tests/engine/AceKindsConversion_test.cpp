// Conversions of the newer column kinds: Large Number (and Tessel BIGINT),
// Date/Time Extended and calculated columns, into both stores.  Harrow maps
// we write are read back by our reader and by mdb-reader and mdbtools.

#include "StageFixture.h"

#include "jet/read/Database.h"
#include "jet/check/Checker.h"
#include "jet/ReaderTools.h"
#include "support/Fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

using namespace stagetest;

namespace {

class AceKinds : public StageTest {
protected:
    // Converts fixture `name` (a Harrow map) into a map of `format` in the
    // scratch folder; returns its path.
    std::string ConvertFixture(const std::string& name, MapFormat format)
    {
        std::string source = File("source.mdb");
        std::filesystem::copy_file(qmtest::Fixture(name), source,
                                   std::filesystem::copy_options::overwrite_existing);
        std::string dest = File(format == kHarrowFormat ? "dest.mdb" : "dest.dbm");
        EXPECT_TRUE(run.Convert(source, dest, kHarrowFormat, format, false));
        return dest;
    }
};

// Column `column` of the rows of a Harrow map's table, by our reader, as text.
std::vector<std::string> HarrowColumn(const std::string& file, const std::string& table,
                                      const std::string& column)
{
    auto t = jet::Database::Open(file)->OpenTable(table);
    int c = t->FindColumn(column);
    EXPECT_GE(c, 0) << column;
    std::vector<std::string> out;
    for (auto cursor = t->Scan(); cursor->Next();)
        out.push_back(jet::ValueToText(cursor->Get(size_t(c))));
    return out;
}

TEST_F(AceKinds, BigintValuesArriveExactlyInAHarrowMapAndBack)
{
    // 2^53 + 1 is the first integer a Double does not hold.
    RunSql(File("src.dbm"), {"CREATE TABLE Big (Id INTEGER, N BIGINT)",
                             "INSERT INTO Big VALUES (1, 9223372036854775807), (2, -9223372036854775808), "
                             "(3, 9007199254740993), (4, 0)",
                             "CREATE INDEX ByN ON Big (N)"});
    ASSERT_TRUE(run.Convert(File("src.dbm"), File("big.mdb"), kTesselFormat, kHarrowFormat, false));

    const std::vector<std::string> values = {"9223372036854775807", "-9223372036854775808",
                                             "9007199254740993", "0"};
    EXPECT_EQ(HarrowColumn(File("big.mdb"), "Big", "N"), values);
    auto table = jet::Database::Open(File("big.mdb"))->OpenTable("Big");
    const jet::Column& n = table->Columns()[size_t(table->FindColumn("N"))];
    EXPECT_EQ(n.type, jet::JetType::Decimal);
    EXPECT_EQ(int(n.precision), 19);
    EXPECT_EQ(int(n.scale), 0);
    bool indexed = false;
    for (const jet::Index& ix : table->Indexes())
        indexed = indexed || (ix.name == "ByN" && ix.columns.size() == 1 && ix.columns[0].name == "N");
    EXPECT_TRUE(indexed);
    // The checker re-derives every index entry, those of the Decimal column too.
    jet::check::CheckResult checked = jet::check::CheckDatabase(File("big.mdb"));
    EXPECT_TRUE(checked.ok()) << (checked.problems.empty() ? "" : checked.problems[0]);
    EXPECT_GE(checked.derivedEntries, 4u);

    // Readers nobody here wrote.
    jettest::Export exported = jettest::MdbExport(File("big.mdb"), "Big");
    ASSERT_EQ(exported.rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(exported.rows[i].at(1), values[i]);
    auto tables = jettest::MdbReader(File("big.mdb"));
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(tables[0].rows[i].at(1), values[i]);

    // And back into a Tessel map: integers again, not floats.
    ASSERT_TRUE(run.Convert(File("big.mdb"), File("back.dbm"), kHarrowFormat, kTesselFormat, false));
    EXPECT_EQ(SchemaSql(File("back.dbm"), "Big"), "CREATE TABLE Big ([Id] INTEGER PRIMARY KEY,[N] INTEGER)");
    auto rows = Query(File("back.dbm"), "SELECT N FROM Big ORDER BY Id");
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i][0].storage, SQLITE_INTEGER);
        EXPECT_EQ(rows[i][0].text, values[i]);
    }
}

TEST_F(AceKinds, LargeNumberBecomesATesselInteger)
{
    std::string dest = ConvertFixture("mdb-reader__bigint.accdb", kTesselFormat);
    EXPECT_EQ(SchemaSql(dest, "Table"),
              "CREATE TABLE [Table] ([ID] INTEGER PRIMARY KEY,[Numeric] INTEGER DEFAULT 0)");
    auto rows = Query(dest, "SELECT Numeric FROM \"Table\"");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].storage, SQLITE_INTEGER);
    EXPECT_EQ(rows[0][0].integer, 42);
}

TEST_F(AceKinds, ExtendedDatesKeepTheirFractionInATesselMap)
{
    std::string dest = ConvertFixture("jackcess__extDateTestV2019.accdb", kTesselFormat);
    EXPECT_NE(SchemaSql(dest, "Table1").find("[DateExt] TIMESTAMP"), std::string::npos);
    struct Case {
        int id;
        const char* stored;
    };
    const Case cases[] = {
        {1, "2020-06-17 00:00:00"},         {3, "2021-06-14 12:45:00"},         {5, "1899-12-30 00:00:00"},
        {6, "2021-06-14 22:45:12.3456789"}, {8, "0100-06-14 12:45:00.1234567"}, {9, "1265-06-14 12:45:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto rows =
            Query(dest, "SELECT DateExt, DateNormalCalc FROM Table1 WHERE ID = " + std::to_string(c.id));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].text, c.stored);
        // The calculated Date/Time beside it: the same instant, to the second
        // (a null, in either, stands in as 0, as every null date does).
        EXPECT_EQ(rows[0][1].text, std::string(c.stored).substr(0, 19));
    }
    // A copy of that Tessel map (a repair does one) keeps the fractions.
    ASSERT_TRUE(run.Convert(dest, File("again.dbm"), kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(Texts(File("again.dbm"), "SELECT DateExt FROM Table1 WHERE ID IN (6, 8) ORDER BY ID"),
              (std::vector<std::string>{"2021-06-14 22:45:12.3456789", "0100-06-14 12:45:00.1234567"}));
}

TEST_F(AceKinds, ExtendedDatesArriveAsDatesInAHarrowMap)
{
    std::string dest = ConvertFixture("jackcess__extDateTestV2019.accdb", kHarrowFormat);
    auto table = jet::Database::Open(dest)->OpenTable("Table1");
    EXPECT_EQ(table->Columns()[size_t(table->FindColumn("DateExt"))].type, jet::JetType::DateTime);
    std::vector<std::string> ext = HarrowColumn(dest, "Table1", "DateExt");
    std::vector<std::string> plain = HarrowColumn(dest, "Table1", "DateNormal");
    ASSERT_EQ(ext.size(), 9u);
    for (size_t i = 0; i < ext.size(); ++i)
        EXPECT_EQ(ext[i].substr(0, 19), plain[i].substr(0, 19)) << i;
    // A Date/Time holds the fraction to the millisecond.
    EXPECT_NE(std::find(ext.begin(), ext.end(), "2021-06-14 22:45:12.346"), ext.end());
}

// A date a Date/Time cannot hold (a Date/Time Extended value before the year
// 100, or such a Tessel date) would make its row unreadable: it becomes day 0,
// named in the log, and its row is copied.
TEST_F(AceKinds, DatesBeforeTheYear100BecomeDay0AndAreNamedInAHarrowMap)
{
    RunSql(File("src.dbm"), {"CREATE TABLE D (Id INTEGER, At TIMESTAMP)",
                             "INSERT INTO D VALUES (1, '0050-06-01 10:00:00'), (2, '2020-01-01 08:30:00')"});
    std::vector<std::string> errors;
    run.OnRecordError = [&errors](const std::string& message) { errors.push_back(message); };
    ASSERT_TRUE(run.Convert(File("src.dbm"), File("d.mdb"), kTesselFormat, kHarrowFormat, false));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(run.Summary.ChangedValues, 1);
    EXPECT_EQ(HarrowColumn(File("d.mdb"), "D", "At"),
              (std::vector<std::string>{"1899-12-30 00:00:00", "2020-01-01 08:30:00"}));
}

TEST_F(AceKinds, CalculatedColumnsArriveAsPlainColumnsOfTheirResultType)
{
    struct Case {
        const char* column;
        const char* tesselType;
        const char* harrowText;  // row ID 1 in the Harrow map, as our reader gives it; numbers as numbers
    };
    const Case cases[] = {
        {"LastFirst", "VARCHAR(243)", "Wayne, Bruce"},     {"LastFirstLen", "INTEGER", "12"},
        {"MonthlySalary", "FLOAT", "83333.3333"},          {"IsRich", "BOOLEAN", "True"},
        {"AllNames", "TEXT", "Wayne, Bruce=Wayne, Bruce"}, {"BigNumTest", "FLOAT", "56505085819.424791"},
    };
    std::string tessel = ConvertFixture("jackcess__calcFieldTestV2010.accdb", kTesselFormat);
    std::string schema = SchemaSql(tessel, "Table1");
    EXPECT_EQ(Query(tessel, "SELECT COUNT(*) FROM Table1").at(0).at(0).integer, 4);
    std::string harrow = ConvertFixture("jackcess__calcFieldTestV2010.accdb", kHarrowFormat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_NE(schema.find("[" + std::string(c.column) + "] " + c.tesselType), std::string::npos)
            << schema;
        std::vector<std::string> values = HarrowColumn(harrow, "Table1", c.column);
        ASSERT_EQ(values.size(), 4u);
        char* end = nullptr;
        double number = std::strtod(c.harrowText, &end);
        if (*end == '\0') {
            EXPECT_NEAR(std::strtod(values[0].c_str(), nullptr), number, 1e-9 * std::fabs(number));
        } else {
            EXPECT_EQ(values[0], c.harrowText);
        }
    }
    auto rows = Query(tessel, "SELECT IsRich, AllNames, LastFirstLen FROM Table1 WHERE ID = 2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].text, "N");
    EXPECT_EQ(rows[0][1].text, "Simpson, Bart=Simpson, Bart");
    EXPECT_EQ(rows[0][2].integer, 13);
}

}  // namespace
