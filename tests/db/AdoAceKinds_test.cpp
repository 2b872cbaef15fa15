// The column kinds of ACE 14 and later and linked tables, as the "ado" driver
// reports them to the engine.

#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "db/jet/LinkTarget.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Opens a fixture read-only through the "ado" protocol with a connection string of the form the
// engine builds; errors from Connect reach the calling test.
std::unique_ptr<TZConnection> Open(const std::string& fixture)
{
    auto conn = std::make_unique<TZConnection>();
    conn->Protocol = "ado";
    conn->Database = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + qmtest::Fixture(fixture);
    conn->ReadOnly = true;
    conn->Connect();
    return conn;
}

// LinkTarget reports what a linked table points at: its file for an Access link, otherwise the
// connection string with its password part removed.
TEST(LinkTarget, NamesTheFileOrTheConnectionWithoutItsPassword)
{
    struct Case {
        const char* name;
        jet::LinkedTable link;
        const char* target;
    };
    // The password key matches as PWD or Password in any case and with spaces around it, and the
    // whole part goes along with its separator; a key that merely begins with PWD is kept, and an
    // empty connection string gives an empty target.
    const Case cases[] = {
        {"an Access file",
         {"T", false, "C:\\db\\other.mdb", ";DATABASE=C:\\db\\other.mdb", "T"},
         "C:\\db\\other.mdb"},
        {"ODBC with a password",
         {"T", true, "", "ODBC;DSN=rooms;UID=ann;PWD=s3cret;DATABASE=mud", "T"},
         "ODBC;DSN=rooms;UID=ann;DATABASE=mud"},
        {"the key in any case and spacing, last part",
         {"T", true, "", "ODBC;DSN=rooms; Password =s3cret", "T"},
         "ODBC;DSN=rooms"},
        {"a key that only starts like one",
         {"T", true, "", "ODBC;PWDHINT=x;DSN=a", "T"},
         "ODBC;PWDHINT=x;DSN=a"},
        {"nothing named", {"T", true, "", "", "T"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string target = LinkTarget(c.link);
        EXPECT_EQ(target, c.target);
        // Whatever the case, the secret never appears in the result.
        EXPECT_EQ(target.find("s3cret"), std::string::npos);
    }
}

// Linked tables are left out of the TABLE listing, are listed under LINK with the linked file in
// REMARKS, and a name pattern applies to them case-insensitively.
TEST(AdoAceKinds, LinkedTablesAreListedAsLinksWithTheirFile)
{
    auto conn = Open("ucanaccess__linked.mdb");
    EXPECT_EQ(conn->GetTables("", "", "", {"TABLE"}).RowCount(), 0u);
    TZResultSet links = conn->GetTables("", "", "", {"LINK", "PASS-THROUGH"});
    std::vector<std::string> rows;
    while (links.Next())
        rows.push_back(links.GetString("TABLE_NAME") + " " + links.GetString("TABLE_TYPE") + " " +
                       links.GetString("REMARKS"));
    EXPECT_EQ(rows, (std::vector<std::string>{"table2 LINK C:\\db\\linkee2.mdb",
                                              "Table1 LINK C:\\db\\linkee1.mdb"}));
    // The pattern applies to links as to tables.
    EXPECT_EQ(conn->GetTables("", "", "TABLE1", {"LINK"}).RowCount(), 1u);
}

// Each field's kind, size and the value of one row, by column.
struct FieldCase {
    const char* column;
    TFieldType kind;
    int size;          // -1: not checked
    const char* text;  // the value's ToString()
};

// Opens the fixture, runs sql, steps forward to the first row whose keyColumn equals key, then
// checks each column's type, its size unless that is -1, and its value's text; the test stops if
// no row matches.
void CheckFields(const std::string& fixture, const std::string& sql, const std::string& keyColumn, int key,
                 const std::vector<FieldCase>& cases)
{
    auto conn = Open(fixture);
    TZQuery q;
    q.Connection = conn.get();
    q.SetSQL(sql);
    q.Open();
    while (!q.Eof() && q.FieldByName(keyColumn).Value().ToInt32() != key)
        q.Next();
    ASSERT_FALSE(q.Eof()) << "no row " << key;
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.column);
        const TField& f = q.FieldByName(c.column);
        EXPECT_EQ(f.DataType(), c.kind);
        if (c.size >= 0) {
            EXPECT_EQ(f.Size(), c.size);
        }
        EXPECT_EQ(f.Value().ToString(), c.text);
    }
}

// Calculated columns take the type of their result: text as ftWideString (243 long), numbers as
// ftInteger or ftFloat, and a yes/no result as ftBoolean.
TEST(AdoAceKinds, CalculatedColumnsArriveAsTheirResultType)
{
    CheckFields("jackcess__calcFieldTestV2010.accdb", "SELECT * FROM Table1", "ID", 1,
                {
                    {"LastFirst", ftWideString, 243, "Wayne, Bruce"},
                    {"LastFirstLen", ftInteger, -1, "12"},
                    {"MonthlySalary", ftFloat, -1, "83333.3333"},
                    {"IsRich", ftBoolean, -1, "True"},
                    {"AllNames", ftWideString, -1, "Wayne, Bruce=Wayne, Bruce"},
                    {"WeeklySalary", ftFloat, -1, "19230.7692307692"},
                    {"DecimalTest", ftFloat, -1, "50.325"},
                });
}

// A BigInt column arrives as ftLargeint, and an extended date as ftDateTime holding a varDate
// value.
TEST(AdoAceKinds, LargeNumbersAndExtendedDatesArriveAsIntegersAndDates)
{
    CheckFields("mdb-reader__bigint.accdb", "SELECT * FROM [Table]", "ID", 1,
                {{"Numeric", ftLargeint, -1, "42"}});
    auto conn = Open("jackcess__extDateTestV2019.accdb");
    TZQuery q;
    q.Connection = conn.get();
    q.SetSQL("SELECT * FROM Table1");
    q.Open();
    ASSERT_EQ(q.FieldByName("DateExt").DataType(), ftDateTime);
    while (!q.Eof() && q.FieldByName("ID").Value().ToInt32() != 6)
        q.Next();
    ASSERT_FALSE(q.Eof());
    const Variant v = q.FieldByName("DateExt").Value();
    EXPECT_EQ(v.Type(), varDate);
    // The day count for every store, the exact text for one that keeps it.
    EXPECT_EQ(v.ToString(), "2021-06-14 22:45:12");
    EXPECT_EQ(v.RawText(), "2021-06-14 22:45:12.3456789");
    // The value in days equals DateNormal plus 0.3456789 s as a fraction of a day, 0.3456789 /
    // 86400 ≈ 4.0e-6, to within 1e-9.
    EXPECT_NEAR(v.ToDouble(), q.FieldByName("DateNormal").Value().ToDouble() + 0.3456789 / 86400, 1e-9);
}

}  // namespace
