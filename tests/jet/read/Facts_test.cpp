// Values and metadata the two independent readers cannot confirm (or get
// wrong), checked against facts stated in the fixtures' README and the Jet
// format notes, plus the date arithmetic on its own.

#include <gtest/gtest.h>

#include <cstring>

#include "jet/ReaderTools.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "jet/read/Database.h"

namespace {

class Facts : public ::testing::Test {
protected:
    static std::unique_ptr<jet::Database> Open(const std::string& name, const jet::OpenOptions& o = {})
    {
        return jet::Database::Open(qmtest::Fixture(name), o);
    }
};

TEST(JetDates, SplitKeepsTheTimeOfDayOnBothSidesOfTheEpoch)
{
    struct Case {
        double jet;
        const char* text;
    } cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {39877.604166666664, "2009-03-05 14:30:00"},  // 5 March 2009 14:30
        {-1.25, "1899-12-29 06:00:00"},               // the fraction counts forward from midnight
        {-0.5, "1899-12-30 12:00:00"},
        {-52353.0, "1756-08-28 00:00:00"},
        {1.0 - 1e-10, "1899-12-31 00:00:00"},  // rounds up to the next midnight
        {2.5 + 0.000001, "1900-01-01 12:00:00.086"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jet::FormatDateTime(c.jet), c.text) << c.jet;
}

TEST(JetValues, CurrencyIsExact)
{
    EXPECT_EQ(jet::FormatCurrency(35000), "3.5000");
    EXPECT_EQ(jet::FormatCurrency(-1), "-0.0001");
    EXPECT_EQ(jet::FormatCurrency(INT64_MIN), "-922337203685477.5808");
}

// mdbtools and mdb-reader both print this Jet 3 text as CP1252 mojibake, as
// the header (and the column) say 1252; the bytes are GBK.  With the code
// page given, the text is right.
TEST_F(Facts, Jet3TextInAnotherCodePage)
{
    auto plain = Open("ucanaccess__charsetGBK.mdb");
    auto gbk = Open("ucanaccess__charsetGBK.mdb", jet::OpenOptions{936});
    auto c1 = plain->OpenTable("table1")->Scan();
    auto c2 = gbk->OpenTable("table1")->Scan();
    ASSERT_TRUE(c1->Next());
    ASSERT_TRUE(c2->Next());
    EXPECT_EQ(c1->Get(1).text, "GBK\u00b1\u00e0\u00c2\u00eb");
    EXPECT_EQ(c2->Get(1).text, "GBK\u7f16\u7801");  // GBK编码
}

TEST_F(Facts, MetadataOfKnownTables)
{
    // Deleted columns: numbers 0, 2, 3, 5 of 6; both indexes survive
    // (mdbtools fails on this file's index).
    auto del = Open("jackcess__delColTestV2003.mdb")->OpenTable("Table1");
    ASSERT_EQ(del->Columns().size(), 4u);
    EXPECT_EQ(del->Columns()[2].number, 3);
    EXPECT_EQ(del->Columns()[3].ordinal, 4);
    ASSERT_EQ(del->Indexes().size(), 2u);
    EXPECT_EQ(del->Indexes()[1].columns.at(0).name, "id2");

    // A two-column unique index (mdbtools cannot read this table's indexes).
    auto uniq = Open("jackcess__testIndexPropertiesV2003.mdb")->OpenTable("TableUnique2_temp");
    bool found = false;
    for (const jet::Index& ix : uniq->Indexes()) {
        if (ix.name != "DataIndex")
            continue;
        found = true;
        EXPECT_TRUE(ix.unique);
        EXPECT_FALSE(ix.primary);
        ASSERT_EQ(ix.columns.size(), 2u);
        EXPECT_EQ(ix.columns[0].name, "data1");
        EXPECT_EQ(ix.columns[1].name, "data2");
    }
    EXPECT_TRUE(found);

    // A descending index, and Jet types of every kind in testV2000.Table1 (the
    // ADO types the provider reports for them are checked in tests/db).
    auto bin = Open("jackcess__binIdxTestV2010.accdb")->OpenTable("Test");
    ASSERT_EQ(bin->Indexes().size(), 2u);
    EXPECT_FALSE(bin->Indexes()[1].columns.at(0).ascending);
    auto t = Open("jackcess__testV2000.mdb")->OpenTable("Table1");
    using T = jet::JetType;
    const T expected[] = {T::Text,   T::Text,     T::Byte,     T::Integer, T::Long,
                          T::Double, T::DateTime, T::Currency, T::Boolean};
    ASSERT_EQ(t->Columns().size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(t->Columns()[i].type, expected[i]) << t->Columns()[i].name;
    EXPECT_EQ(t->Columns()[1].characters, 100);  // Text(100): 200 bytes
    EXPECT_TRUE(t->Indexes()[1].primary);
}

TEST_F(Facts, TablesListedLikeTheProvider)
{
    // Linked tables only: nothing to list.  Engine-made file: no user tables.
    EXPECT_TRUE(Open("ucanaccess__linked.mdb")->TableNames().empty());
    EXPECT_TRUE(Open("jackcess__adox_jet4.mdb")->TableNames().empty());
    // ACE 14 system tables (MSysComplexType_*, f_*_Data) are not listed.
    EXPECT_EQ(Open("jackcess__binIdxTestV2010.accdb")->TableNames(), std::vector<std::string>{"Test"});
    EXPECT_EQ(Open("ucanaccess__weirdObjectNames.mdb")->TableNames(),
              std::vector<std::string>{"19 MB 01 BEZAHLT ???"});
}

TEST_F(Facts, LastRowAndRowCount)
{
    auto db = Open("database-js-adodb__test.mdb");
    auto t = db->OpenTable("states");
    EXPECT_EQ(t->RowCount(), 51u);
    std::vector<jet::Value> last;
    ASSERT_TRUE(t->LastRow(last));
    // The last row a scan gives.
    auto c = t->Scan();
    std::string lastState;
    while (c->Next())
        lastState = c->Get(2).text;
    EXPECT_EQ(last.at(2).text, lastState);
    auto empty = Open("jackcess__testV2000.mdb")->OpenTable("Table2");
    EXPECT_FALSE(empty->LastRow(last));
}

// mdbtools prints every date before 1900 as 1900-01-00; the values are
// these (mdb-reader agrees, and the days count back from 1899-12-30).
TEST_F(Facts, DatesBefore1900)
{
    auto t = Open("meza__test.mdb")->OpenTable("merchant_taylors");
    auto c = t->Scan();
    int court = t->FindColumn("Date of order of Court"), freedom = t->FindColumn("Freedom");
    ASSERT_TRUE(c->Next());
    EXPECT_EQ(jet::FormatDateTime(c->Get(size_t(court)).real), "1760-06-05 00:00:00");
    EXPECT_EQ(jet::FormatDateTime(c->Get(size_t(freedom)).real), "1760-07-03 00:00:00");
    ASSERT_TRUE(c->Next());
    EXPECT_TRUE(c->IsNull(size_t(court)));
    EXPECT_EQ(jet::FormatDateTime(c->Get(size_t(freedom)).real), "1601-05-11 00:00:00");
}

// Kinds no fixture holds, made by patching a real row: testV2000.Table1
// (TDEF page 24; first row on page 27 at 0xFB8) has F Double at fixed offset
// 7 and G Date/Time at 15, described by descriptors 5 and 6.
TEST_F(Facts, SingleAndANegativeDateWithATimeOfDay)
{
    constexpr size_t kPage = 4096, kTdef = 24 * kPage, kRow = 27 * kPage + 0xFB8;
    constexpr size_t kDescriptors = kTdef + 63 + 12 * 2;  // two real indexes
    std::string b = qmtest::ReadFile(qmtest::Fixture("jackcess__testV2000.mdb"));
    ASSERT_EQ(uint8_t(b[kDescriptors + 25 * 5]), 0x07);  // F is a Double
    ASSERT_EQ(uint8_t(b[kDescriptors + 25 * 6]), 0x08);  // G is a Date/Time
    b[kDescriptors + 25 * 5] = 0x06;                     // F becomes a Single
    float single = -2.75f;
    std::memcpy(&b[kRow + 2 + 7], &single, 4);
    double date = -1.25;  // 1899-12-29 06:00: the fraction counts forward from midnight
    std::memcpy(&b[kRow + 2 + 15], &date, 8);
    qmtest::TempDir dir;
    qmtest::WriteFile(dir.File("patched.mdb"), b);
    auto t = jet::Database::Open(dir.File("patched.mdb"))->OpenTable("Table1");
    EXPECT_EQ(t->Columns()[5].type, jet::JetType::Single);
    auto c = t->Scan();
    ASSERT_TRUE(c->Next());
    EXPECT_EQ(c->Get(5).kind, jet::Value::Kind::Double);
    EXPECT_EQ(c->Get(5).real, -2.75);
    EXPECT_EQ(c->Get(6).kind, jet::Value::Kind::DateTime);
    EXPECT_EQ(jet::FormatDateTime(c->Get(6).real), "1899-12-29 06:00:00");
    EXPECT_EQ(c->Get(0).text, "abcdefg");  // the rest of the row is untouched
}

TEST_F(Facts, ValuesOfEveryKind)
{
    // GUID (Replication ID) and Decimal values, and an encoded database.
    auto enc = Open("jackcessencrypt__db-enc.mdb");
    EXPECT_TRUE(enc->Encoded());
    auto dec = Open("jackcess__fixedNumericTestV2003.mdb")->OpenTable("test")->Scan();
    ASSERT_TRUE(dec->Next());
    EXPECT_EQ(dec->Get(1).kind, jet::Value::Kind::Decimal);
    EXPECT_EQ(dec->Get(5).text, "-1");
    // The 22 970-byte OLE value read through its LVAL chain.
    auto ole = Open("jackcess__test2V2003.mdb")->OpenTable("MSP_PROJECTS");
    auto c = ole->Scan();
    ASSERT_TRUE(c->Next());
    bool sawOle = false;
    for (size_t i = 0; i < ole->Columns().size(); ++i)
        if (ole->Columns()[i].type == jet::JetType::Ole && !c->IsNull(i)) {
            sawOle = true;
            EXPECT_EQ(c->Get(i).text.size(), 22970u);
        }
    EXPECT_TRUE(sawOle);
}

}  // namespace
