/*
 * Tests for the row transfer stage. Each case builds a source map with RunSql, converts it with
 * the fixture's Convert, then reads dst.dbm back. The checks cover the stored form of each value,
 * the treatment of nulls, blob escapes, the text encoding, double bits, reports of unreadable
 * records, the cadence of progress reports and events, and cancellation. Runs are observed through
 * the fixture's run object, whose hooks are set before a conversion and read after it.
 */
#include "StageFixture.h"
#include "support/DamagedLongValue.h"
#include "jet/ReaderTools.h"

#include <algorithm>
#include <cstring>

using namespace stagetest;

namespace {

using RowTransfer = StageTest;

// "INSERT INTO <table> SELECT x, ... FROM 1..n"
std::string FillRows(const std::string& table, int n, const std::string& columns)
{
    // The anchor SELECT 1 always yields x = 1, so even n below 1 gives one row. For n = 3 the
    // columns expression is evaluated for x = 1, 2 and 3.
    return "INSERT INTO " + table +
           " WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
           "WHERE x < " +
           std::to_string(n) + ") SELECT " + columns + " FROM c";
}

TEST_F(RowTransfer, StoredFormsNullsAndBlobEscapes)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE Things (Id INTEGER, Name VARCHAR(20), Flag BOOLEAN, Weight FLOAT, "
            "Seen TIMESTAMP, Data BLOB, Notes TEXT)",
            // A real blob, as another program writes it, then the escaped text form.
            "INSERT INTO Things VALUES (1, 'Hall', 'Y', 2.5, '2009-03-05 14:30:00', X'002527', 'long')",
            "INSERT INTO Things VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL)",
            "INSERT INTO Things VALUES (3, 'Gate', 'N', -1, '2010-01-02 03:04:05', '%0%%''', '')"});
    ASSERT_TRUE(Convert());

    auto rows = Query(File("dst.dbm"), "SELECT * FROM Things ORDER BY Id");
    ASSERT_EQ(rows.size(), 3u);
    // kinds is indexed by SQLite's storage class codes: SQLITE_INTEGER 1, SQLITE_FLOAT 2,
    // SQLITE_TEXT 3, SQLITE_BLOB 4 and SQLITE_NULL 5. Index 0 is never a valid class, hence "?".
    auto show = [](const Stored& v) {
        static const char* kinds[] = {"?", "int", "real", "text", "blob", "null"};
        return std::string(kinds[v.storage]) + ":" + v.text;
    };
    std::vector<std::vector<std::string>> got;
    for (const auto& row : rows) {
        got.emplace_back();
        for (const Stored& v : row)
            got.back().push_back(show(v));
    }
    // The escaped text form of blob X'002527': byte 0x00 becomes "%0", '%' (0x25) becomes "%%" and
    // the quote stays as it is. Row 3's text '%0%%''' is already this string once SQL unquotes it,
    // so both rows must store the same text.
    const std::string escaped = std::string("%0%%'");
    // Row 3 shows that an integer source value in a FLOAT column is stored as a real (-1.0), and
    // that an empty TEXT stays empty.
    const std::vector<std::vector<std::string>> want = {
        {"int:1", "text:Hall", "text:Y", "real:2.5", "text:2009-03-05 14:30:00", "text:" + escaped,
         "text:long"},
        // Nulls: an empty text for text columns, the integer 0 for the others,
        // stored in the form the column's parameter took from the first row.
        {"int:2", "text:", "text:N", "real:0.0", "text:1899-12-30 00:00:00", "text:0", "text:"},
        {"int:3", "text:Gate", "text:N", "real:-1.0", "text:2010-01-02 03:04:05", "text:" + escaped, "text:"},
    };
    EXPECT_EQ(got, want);

    // The escaped bytes read back as the same three bytes in a second pass.
    ASSERT_TRUE(run.Convert(File("dst.dbm"), File("again.dbm"), kTesselFormat, kTesselFormat, false));
    EXPECT_EQ(Texts(File("again.dbm"), "SELECT Data FROM Things WHERE Id = 1"),
              std::vector<std::string>{escaped});

    // The logged statement names every column in brackets, in table order, and binds one
    // positional parameter :pN per column. The null forms above depend on these parameters keeping
    // the form of their first bound value.
    EXPECT_EQ(LoggedSql("Insert statement").at(0),
              "INSERT INTO Things ([Id],[Name],[Flag],[Weight],[Seen],[Data],[Notes]) VALUES "
              "(:p0,:p1,:p2,:p3,:p4,:p5,:p6)");
}

TEST_F(RowTransfer, BooleanColumnStartingWithNullIsStoredAsIntegers)
{
    // The parameter takes the integer 0 of the null first: later values are
    // stored as -1 and 0.
    RunSql(File("src.dbm"), {"CREATE TABLE Flags (Id INTEGER, Dark BOOLEAN)",
                             "INSERT INTO Flags VALUES (1, NULL), (2, 'Y'), (3, 'N')"});
    ASSERT_TRUE(Convert());
    auto rows = Query(File("dst.dbm"), "SELECT Dark FROM Flags ORDER BY Id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].storage, SQLITE_INTEGER);
    EXPECT_EQ(rows[0][0].integer, 0);
    EXPECT_EQ(rows[1][0].integer, -1);
    EXPECT_EQ(rows[2][0].integer, 0);
}

TEST_F(RowTransfer, NullsFirstNeverRoundLaterDoublesAndDates)
{
    // The 0 standing in for a first-row null keeps the stored form of a
    // null, but later values keep their fractions and times of day.
    RunSql(File("src.dbm"),
           {"CREATE TABLE T (Id INTEGER, D TIMESTAMP, F FLOAT)", "INSERT INTO T VALUES (1, NULL, NULL)",
            "INSERT INTO T VALUES (2, '2009-03-05 14:30:00', 1.25)"});
    ASSERT_TRUE(Convert());
    auto rows = Query(File("dst.dbm"), "SELECT D, F FROM T ORDER BY Id");
    ASSERT_EQ(rows.size(), 2u);
    // Both first-row nulls are stored as integer 0, while row 2's date keeps its time of day and
    // its float keeps its fraction.
    EXPECT_EQ(rows[0][0].storage, SQLITE_INTEGER);
    EXPECT_EQ(rows[0][0].integer, 0);
    EXPECT_EQ(rows[0][1].integer, 0);
    EXPECT_EQ(rows[1][0].text, "2009-03-05 14:30:00");
    EXPECT_EQ(rows[1][1].real, 1.25);
}

TEST_F(RowTransfer, DoublesArriveExactly)
{
    // The values include the largest double, the smallest subnormal, a negative smallest normal
    // and fractions with no exact decimal form. A round trip through shortened decimal text would
    // change the last bits of some of them.
    const double values[] = {0.1 + 0.2,          1.0 / 3.0,
                             123456789.12345678, -2.2250738585072014e-308,
                             4.9e-324,           1.7976931348623157e308,
                             2.0 / 3.0 * 1e-5};
    // The source is written through the sqlite3 API with bound doubles rather than SQL literals,
    // so the stored bits are exactly these values.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File("src.dbm").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE F (Id INTEGER, V FLOAT)", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO F VALUES (?, ?)", -1, &s, nullptr);
    int id = 0;
    for (double v : values) {
        sqlite3_bind_int(s, 1, ++id);
        sqlite3_bind_double(s, 2, v);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);

    ASSERT_TRUE(Convert());
    auto rows = Query(File("dst.dbm"), "SELECT V FROM F ORDER BY Id");
    ASSERT_EQ(rows.size(), std::size(values));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].storage, SQLITE_FLOAT);
        // memcmp compares all eight bytes, so any difference in the last bit fails here, even one
        // that == might hide. The value's text form is shown on failure.
        EXPECT_EQ(std::memcmp(&rows[i][0].real, &values[i], sizeof(double)), 0)
            << rows[i][0].text << " vs " << values[i];
    }
}

TEST_F(RowTransfer, TextIsWrittenAsUtf8AndWindowsTextIsConverted)
{
    RunSql(File("src.dbm"), {"CREATE TABLE T (Id INTEGER, Name VARCHAR(20), Notes TEXT)",
                             // "Café" in Windows-1252 (not UTF-8), then in UTF-8.
                             "INSERT INTO T VALUES (1, CAST(X'436166E9' AS TEXT), CAST(X'436166E9' AS TEXT))",
                             "INSERT INTO T VALUES (2, 'Caf\xC3\xA9', 'Caf\xC3\xA9 \xE2\x82\xAC')"});
    ASSERT_TRUE(Convert());
    // The Windows-1252 byte 0xE9 must come out as the UTF-8 pair C3 A9. Text that is already UTF-8
    // passes unchanged, the three-byte euro sign included.
    EXPECT_EQ(Texts(File("dst.dbm"), "SELECT Name || '|' || Notes FROM T ORDER BY Id"),
              (std::vector<std::string>{"Caf\xC3\xA9|Caf\xC3\xA9", "Caf\xC3\xA9|Caf\xC3\xA9 \xE2\x82\xAC"}));
}

// A record that cannot be read, here a row of a damaged Harrow map whose memo
// points beyond the file, fails on its own.  The record is named by its first
// field's integer, or by its position where that field has none.
TEST_F(RowTransfer, FailingRecordIsReportedAndTheNextRowsAreCopied)
{
    // The two long memos have different lengths, 2345 and 2346, so each DamageLongValue call,
    // given twice one length, aims at a different memo.
    RunSql(
        File("src.dbm"),
        {"CREATE TABLE Rooms (Id INTEGER, Name VARCHAR(10), Notes TEXT)",
         "INSERT INTO Rooms VALUES (1, 'a', 'short'), (17, 'b', printf('%.*c', 2345, 'x')), (20, 'd', 'end')",
         "CREATE TABLE Named (Code VARCHAR(4), Notes TEXT)",
         "INSERT INTO Named VALUES ('x', 'a'), ('y', 'b'), ('z', printf('%.*c', 2346, 'y'))"});
    ASSERT_TRUE(run.Convert(File("src.dbm"), File("damaged.mdb"), kTesselFormat, kHarrowFormat, false));
    qmtest::DamageLongValue(File("damaged.mdb"), 2 * 2345);
    qmtest::DamageLongValue(File("damaged.mdb"), 2 * 2346);

    std::vector<std::string> reports;
    run.OnRecordError = [&](const std::string& message) { reports.push_back(message); };
    ASSERT_TRUE(run.Convert(File("damaged.mdb"), File("dst.dbm"), kHarrowFormat, kTesselFormat, false));
    ASSERT_EQ(reports.size(), 2u);
    // Rooms' failing row is named by its Id, 17. Named's first field is text with no integer, so
    // its failing row is named by its position, row 3.
    const std::string prefixes[] = {"Error converting record 17 of table Rooms\r\n",
                                    "Error converting the record at row 3 of table Named\r\n"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(reports[i].substr(0, prefixes[i].size()), prefixes[i]);
        // After the first line, each report carries the underlying long-value error.
        EXPECT_NE(reports[i].find("long-value"), std::string::npos) << reports[i];
    }
    // Only the damaged rows are missing: the rows on either side of them in each table are still
    // copied.
    EXPECT_EQ(Texts(File("dst.dbm"), "SELECT Id || Name || Notes FROM Rooms ORDER BY Id"),
              (std::vector<std::string>{"1ashort", "20dend"}));
    EXPECT_EQ(Texts(File("dst.dbm"), "SELECT Code FROM Named ORDER BY Code"),
              (std::vector<std::string>{"x", "y"}));
}

TEST_F(RowTransfer, BinaryFirstColumnRowsAreCopiedWithTheirOwnBytes)
{
    // A first field without an integer form names record 0 in a report; it
    // never fails the record.
    RunSql(File("src.dbm"), {"CREATE TABLE B (Key VARBINARY(4), Data BLOB)",
                             "INSERT INTO B VALUES (X'0102', X'00FF'), (X'25', 'plain')"});
    ASSERT_TRUE(Convert());
    // Only 0x00 and '%' are escaped, in the key as in the blob. X'0102' is copied as its two raw
    // bytes, X'00FF' becomes "%0" followed by 0xFF, X'25' becomes "%%" and text is left alone.
    EXPECT_EQ(Texts(File("dst.dbm"), "SELECT Key || '|' || Data FROM B ORDER BY rowid"),
              (std::vector<std::string>{"\x01\x02|%0\xFF", "%%|plain"}));
}

TEST_F(RowTransfer, ProgressEveryStepRecordsThenPendingEvents)
{
    RunSql(File("src.dbm"), {"CREATE TABLE Rooms (Id INTEGER, Name VARCHAR(10))",
                             FillRows("Rooms", 1000, "x, 'r' || x"), "CREATE TABLE Small (Id INTEGER)",
                             FillRows("Small", 150, "x"), "CREATE TABLE Empty (Id INTEGER, Name TEXT)"});
    std::vector<std::string> events;
    run.OnProgress = [&](const std::string& text, int position, int maximum) {
        // Only texts ending in "..." are kept, so progress texts of other stages do not enter the
        // list.
        if (text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0)
            events.push_back(text + " " + std::to_string(position) + "/" + std::to_string(maximum));
    };
    run.OnPendingEvents = [&] { events.push_back("events"); };
    ASSERT_TRUE(Convert());

    std::vector<std::string> want;
    // For the 1000-row table the expected reports fall every 5 records, at 5, 10, ... 1000. For
    // the 150-row table they fall at every record. Each report is followed by exactly one
    // pending-events call.
    for (int n = 5; n <= 1000; n += 5) {
        want.push_back("Converting Rooms... " + std::to_string(n) + "/1000");
        want.push_back("events");
    }
    for (int n = 1; n <= 150; ++n) {
        want.push_back("Converting Small... " + std::to_string(n) + "/150");
        want.push_back("events");
    }
    EXPECT_EQ(events, want);  // nothing at all for the empty table

    EXPECT_EQ(Query(File("dst.dbm"), "SELECT count(*) FROM Rooms").at(0).at(0).integer, 1000);
    EXPECT_EQ(Query(File("dst.dbm"), "SELECT count(*) FROM Empty").at(0).at(0).integer, 0);
    std::vector<std::pair<std::string, std::string>> transferLog;
    // The filter keeps each table's "Transfer <table>" entry, its Insert statement and its "Leave
    // Transfer" entry. Three tables give 3 × 3 = 9 entries, and the empty table still logs all
    // three.
    for (const LogEntry& e : Log())
        if (e.title == "Insert statement" || e.text.rfind("Transfer ", 0) == 0 || e.text == "Leave Transfer")
            transferLog.emplace_back(e.kind, e.text);
    ASSERT_EQ(transferLog.size(), 3u * 3u);
    EXPECT_EQ(std::vector(transferLog.end() - 3, transferLog.end()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"ENTER", "Transfer Empty"},
                  {"SQL", "INSERT INTO Empty ([Id],[Name]) VALUES (:p0,:p1)"},
                  {"LEAVE", "Leave Transfer"}}));
}

TEST_F(RowTransfer, CancelStopsAtTheNextRecordAndKeepsNothing)
{
    RunSql(File("src.dbm"),
           {"CREATE TABLE Rooms (Id INTEGER, Name VARCHAR(10))", FillRows("Rooms", 1000, "x, 'r' || x"),
            "CREATE INDEX ByName ON Rooms (Name)", "CREATE TABLE Zones (Id INTEGER)"});
    int lastPosition = 0;
    std::vector<std::string> reports;
    run.OnProgress = [&](const std::string& text, int position, int) {
        lastPosition = position;
        reports.push_back(text);
    };
    // With reports every 5 records, position 100 is the report after record 100, so the cancel is
    // seen before record 101 and Rows stays at 100.
    run.OnPendingEvents = [&] {
        if (lastPosition == 100)
            run.Cancel = true;
    };
    // Convert returns true for every outcome except SourceMissing, so it is also true for a
    // cancelled run.
    ASSERT_TRUE(Convert());
    EXPECT_EQ(run.Outcome, RunOutcome::Cancelled);
    // The last report is still Rooms' text, so neither Zones nor the ByName index was reached
    // after the cancel.
    EXPECT_EQ(reports.back(), "Converting Rooms...");
    EXPECT_EQ(run.Summary.Rows, 100);
    EXPECT_FALSE(std::filesystem::exists(File("dst.dbm")));
}

}  // namespace
