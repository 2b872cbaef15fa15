/*
 * Tests the SQLite driver as seen through TZConnection and TZQuery. Each fixture test opens a
 * fresh store file in a temporary folder, creates its tables with ExecuteDirect, and then checks
 * one of these: catalogue result sets, how parameter values are stored and read back, field
 * metadata, forward cursor walking, text decoding, or which error class a failure raises. Scalar
 * reads one value back through a separate query on the same connection, so the checks see the text
 * the store actually holds. Tests outside the fixture build their own connections to try read-only
 * opening and failing opens.
 */
#include "db/DbError.h"
#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "db/sqlite/Cp1252.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class SqliteDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The protocol and database must both be set before Connect; the opening-failure test
        // below shows the protocol text chooses which driver is used.
        conn.Protocol = "sqlite-3";
        conn.Database = dir.File("map.dbm");
        conn.Connect();
    }

    // Runs a query and returns the first column of its first row as text.
    std::string Scalar(const std::string& sql)
    {
        TZQuery q;
        q.Connection = &conn;
        q.SetSQL(sql);
        q.Open();
        return q.Eof() ? "<none>" : q.GetString(1);
    }

    // Members are destroyed in reverse order of declaration, so dir outlives conn.
    qmtest::TempDir dir;
    TZConnection conn;
};

TEST_F(SqliteDriver, TableListHoldsUserTablesOnlyInCatalogueOrder)
{
    conn.ExecuteDirect("CREATE TABLE Zebra (Id INTEGER PRIMARY KEY AUTOINCREMENT)");
    conn.ExecuteDirect("CREATE TABLE Alpha (Id INTEGER)");
    conn.ExecuteDirect("CREATE VIEW AlphaView AS SELECT * FROM Alpha");
    // Empty catalogue, schema and name arguments match every table; Zebra is created first, so a
    // list sorted by name would fail the check.
    TZResultSet tables = conn.GetTables("", "", "", {"TABLE"});
    std::vector<std::string> names;
    while (tables.Next())
        names.push_back(tables.GetString("TABLE_NAME"));
    // sqlite_sequence belongs to the store and the view is not a table.
    EXPECT_EQ(names, (std::vector<std::string>{"Zebra", "Alpha"}));
}

TEST_F(SqliteDriver, ColumnDefaultsAreReportedQuoted)
{
    conn.ExecuteDirect("CREATE TABLE T (A BOOLEAN DEFAULT TRUE, B VARCHAR(9) DEFAULT 'none', "
                       "C INTEGER DEFAULT 5, D TEXT, E TEXT DEFAULT '  ')");
    // A second table whose name matches T as a LIKE pattern must not leak in.
    conn.ExecuteDirect("CREATE TABLE TX (Z INTEGER DEFAULT 9)");
    // Every default comes back wrapped in single quotes whatever the column type, so TRUE and 5
    // become 'TRUE' and '5'. A column without a default reports a null, and a blank default keeps
    // both its spaces; ORDINAL_POSITION counts from 1.
    TZResultSet cols = conn.GetColumns("", "", "T", "");
    std::vector<std::pair<int, std::string>> seen;
    while (cols.Next())
        seen.emplace_back(cols.GetInt("ORDINAL_POSITION"),
                          cols.IsNull("COLUMN_DEF") ? "<null>" : cols.GetString("COLUMN_DEF"));
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{
                        {1, "'TRUE'"}, {2, "'none'"}, {3, "'5'"}, {4, "<null>"}, {5, "'  '"}}));
}

TEST_F(SqliteDriver, IndexListHasOneRowPerColumnInIndexOrder)
{
    conn.ExecuteDirect(
        "CREATE TABLE Rooms (Id INTEGER PRIMARY KEY, Zone INTEGER, X INTEGER, Code TEXT UNIQUE)");
    conn.ExecuteDirect("CREATE INDEX ByPlace ON Rooms (X, Zone)");
    // The INTEGER PRIMARY KEY has no index row. The UNIQUE on Code yields the store's automatic
    // index, listed first, and ByPlace gives one row per column in its own order (X, then Zone),
    // not in table order.
    TZResultSet idx = conn.GetIndexInfo("", "", "Rooms", false, false);
    std::vector<std::string> rows;
    while (idx.Next())
        rows.push_back(idx.GetString("INDEX_NAME") + "." + idx.GetString("COLUMN_NAME") + "." +
                       (idx.GetBoolean("NON_UNIQUE") ? "N" : "U"));
    EXPECT_EQ(rows,
              (std::vector<std::string>{"sqlite_autoindex_Rooms_1.Code.U", "ByPlace.X.N", "ByPlace.Zone.N"}));
}

TEST_F(SqliteDriver, ParametersAreStoredInTheTesselForms)
{
    conn.ExecuteDirect("CREATE TABLE T (B BOOLEAN, D TIMESTAMP, L BLOB, F FLOAT, S VARCHAR(20), N INTEGER)");
    TZQuery ins;
    ins.Connection = &conn;
    // Column names are bracketed and parameters use :pN markers; ParamCount shows all six markers
    // were found in the text.
    ins.SetSQL("INSERT INTO T ([B],[D],[L],[F],[S],[N]) VALUES (:p0,:p1,:p2,:p3,:p4,:p5)");
    ASSERT_EQ(ins.ParamCount(), 6);
    // The float is later compared for exact equality, so its stored text must keep every bit of
    // the double.
    const double exact = 0.1 + 0.2;  // needs 17 digits
    ins.Params(0).SetValue(Variant::FromBool(true));
    ins.Params(1).SetValue(Variant::FromDate(EncodeDateTime(2009, 3, 5, 14, 30, 0)));
    // A three-byte blob holding a NUL, a percent sign and a quote; below it is stored as "%0%%'",
    // with NUL as %0 and the percent sign doubled.
    ins.Params(2).LoadFromStream(std::string("\0%'", 3));
    ins.Params(3).SetValue(Variant::FromDouble(exact));
    ins.Params(4).SetValue(Variant("it's"));
    ins.Params(5).SetValue(Variant::Null());
    ins.ExecSQL();

    EXPECT_EQ(Scalar("SELECT B FROM T"), "Y");
    EXPECT_EQ(Scalar("SELECT D FROM T"), "2009-03-05 14:30:00");
    EXPECT_EQ(Scalar("SELECT L FROM T"), "%0%%'");
    EXPECT_EQ(Scalar("SELECT typeof(N) FROM T"), "null");
    EXPECT_EQ(Scalar("SELECT S FROM T"), "it's");

    TZQuery q;
    q.Connection = &conn;
    q.SetSQL("SELECT * FROM T");
    q.Open();
    EXPECT_EQ(q.Fields(0).Value(), Variant::FromBool(true));
    // Dates come back as day counts in a double, so they compare directly with EncodeDateTime.
    EXPECT_EQ(q.Fields(1).Value().RawDouble(), EncodeDateTime(2009, 3, 5, 14, 30, 0));
    // GetBlob counts from 1 like GetString, so 3 here is column L, while Fields(3) is F.
    EXPECT_EQ(*q.GetBlob(3), std::string("\0%'", 3));
    EXPECT_EQ(q.Fields(3).Value().RawDouble(), exact);
    EXPECT_TRUE(q.Fields(5).IsNull());
}

TEST_F(SqliteDriver, ParameterKindComesFromTheFirstValue)
{
    conn.ExecuteDirect("CREATE TABLE T (B BOOLEAN)");
    TZQuery ins;
    ins.Connection = &conn;
    ins.SetSQL("INSERT INTO T ([B]) VALUES (:p0)");
    // A null Boolean replaced by the integer 0 makes the parameter an integer:
    // later Booleans are stored as -1 and 0.
    for (const Variant& v : {Variant(0), Variant::FromBool(true), Variant::FromBool(false)}) {
        ins.Params(0).SetValue(v);
        ins.ExecSQL();
    }
    // The stored values appear in insert order; true went in as -1 because the first value made
    // the parameter an integer.
    EXPECT_EQ(Scalar("SELECT group_concat(B) FROM T"), "0,-1,0");
}

TEST_F(SqliteDriver, FieldsReportKindSizeAndRequired)
{
    conn.ExecuteDirect("CREATE TABLE T (Id INTEGER PRIMARY KEY NOT NULL, Name VARCHAR(40) NOT NULL, "
                       "Kid INTEGER NOT NULL, Name2 TEXT)");
    TZQuery q;
    q.Connection = &conn;
    // Selecting Name a second time gives a fifth field, renamed Name_1 so that field names stay
    // distinct.
    q.SetSQL("SELECT *, Name FROM T");
    q.Open();
    ASSERT_EQ(q.FieldCount(), 5);
    EXPECT_FALSE(q.Fields(0).Required());  // the rowid is filled by the store
    EXPECT_EQ(q.Fields(1).DataType(), ftString);
    EXPECT_EQ(q.Fields(1).Size(), 40);
    EXPECT_TRUE(q.Fields(1).Required());
    EXPECT_TRUE(q.Fields(2).Required());
    // TEXT without a length reads as a memo, unlike VARCHAR(40), which is a string of size 40.
    EXPECT_EQ(q.Fields(3).DataType(), ftMemo);
    EXPECT_EQ(q.Fields(4).FieldName(), "Name_1");
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.Fields(1).Value().IsNull());  // no current row
}

TEST_F(SqliteDriver, QueryWalksForwardAndAnswersCountAndLastRow)
{
    conn.ExecuteDirect("CREATE TABLE T (N INTEGER)");
    // A recursive common table expression fills 1000 rows in one statement.
    conn.ExecuteDirect("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
                       "INSERT INTO T SELECT x FROM c");
    TZQuery q;
    q.Connection = &conn;
    q.SetSQL("SELECT * FROM T");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1000);
    q.Last();
    EXPECT_EQ(q.Fields(0).Value().ToInt64(), 1000);
    // First restarts the walk after Last, so every row is seen again: 1 + 2 + ... + 1000 = 500500.
    q.First();
    long long sum = 0, rows = 0;
    for (; !q.Eof(); q.Next(), ++rows)
        sum += q.Fields(0).Value().ToInt64();
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(sum, 500500);
}

TEST_F(SqliteDriver, TextThatIsNotUtf8IsTakenAsWindows1252)
{
    conn.ExecuteDirect("CREATE TABLE T (S VARCHAR(20))");
    conn.ExecuteDirect("INSERT INTO T VALUES (CAST(X'436166E980' AS TEXT))");  // "Café€" in Windows-1252
    // The expected value is the UTF-8 form the driver gives after converting each byte from
    // Windows-1252.
    EXPECT_EQ(Scalar("SELECT S FROM T"), "Caf\xC3\xA9\xE2\x82\xAC");
    // A byte Windows-1252 leaves unassigned: the C1 control of the same number.
    conn.ExecuteDirect("UPDATE T SET S = CAST(X'61819D' AS TEXT)");
    EXPECT_EQ(Scalar("SELECT S FROM T"), "a\xC2\x81\xC2\x9D");
}

// The ASCII runs of a text are skipped in wide steps: a sequence that is or
// is not UTF-8 must be judged the same wherever those steps leave it.
TEST(Utf8Check, ASequenceIsJudgedAloneAtEveryPlaceInALongText)
{
    struct Case {
        std::string sequence;
        bool valid;
    };
    const Case cases[] = {
        {"\xC3\xA9", true},          // é
        {"\xE2\x82\xAC", true},      // €
        {"\xF0\x9F\x97\xBA", true},  // a map, beyond the first plane
        {"\x80", false},             // a continuation byte alone
        {"\xC0\x80", false},         // an overlong NUL
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xE2\x82", false},         // cut short before an ASCII byte
        {"\xFF", false},
    };
    for (const Case& c : cases)
        for (std::size_t before = 0; before <= 70; ++before)
            for (std::size_t after : {0, 1, 7, 8, 9, 33}) {
                std::string text = std::string(before, 'a') + c.sequence + std::string(after, 'b');
                EXPECT_EQ(IsValidUtf8(text), c.valid)
                    << before << " + " << c.sequence.size() << " + " << after;
            }
    // Cut short at the very end, after runs of every length.
    for (std::size_t before = 0; before <= 70; ++before)
        EXPECT_FALSE(IsValidUtf8(std::string(before, 'a') + "\xF0\x9F\x97")) << before;
    // A long text of only ASCII, taken almost wholly in wide steps, is valid.
    EXPECT_TRUE(IsValidUtf8(std::string(1000, 'a')));
}

TEST_F(SqliteDriver, ExecuteDirectRunsExactlyOneStatement)
{
    conn.ExecuteDirect("CREATE TABLE T (N INTEGER)");
    // The text holds two statements; the call throws rather than running the first, and the count
    // below shows the INSERT did not happen either.
    EXPECT_THROW(conn.ExecuteDirect("INSERT INTO T VALUES (1); DROP TABLE T"), EDatabaseError);
    EXPECT_EQ(Scalar("SELECT count(*) FROM T"), "0");
    // Text that is not SQL raises the same error class.
    EXPECT_THROW(conn.ExecuteDirect("NOT SQL"), EDatabaseError);
}

TEST(SqliteConnection, ReadOnlyOpeningNeverCreatesAFile)
{
    qmtest::TempDir dir;
    TZConnection c;
    c.Protocol = "sqlite-3";
    c.Database = dir.File("missing.dbm");
    c.ReadOnly = true;
    // With ReadOnly set, opening a missing file must fail instead of creating the file.
    EXPECT_THROW(c.Connect(), EDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(c.Database));
}

TEST(SqliteConnection, OpeningFailuresHaveClearMessages)
{
    qmtest::TempDir dir;
    // The file starts with the 16-byte SQLite header text followed by filler, so it looks like a
    // store but cannot be opened.
    qmtest::WriteFile(dir.File("junk.dbm"), std::string("SQLite format 3\0", 16) + std::string(200, 'x'));
    struct Case {
        std::string protocol, database, expected;
    };
    const Case cases[] = {
        {"sqlite-2.8", dir.File("old.dbm"), "SQLite 2"},
        {"ado", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.File("none.mdb"), "none.mdb"},
        {"", "x", "No database driver"},
        {"sqlite-3", dir.File("junk.dbm"), "junk.dbm"},
    };
    for (const Case& c : cases) {
        TZConnection conn;
        conn.Protocol = c.protocol;
        conn.Database = c.database;
        try {
            conn.Connect();
            ADD_FAILURE() << c.protocol << " opened";
        } catch (const EDatabaseError& e) {
            // Each case passes when the error text contains its piece: the old store kind, the
            // file name, or the message for an empty protocol.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// A statement the store refuses is an ordinary error; a store whose file
// cannot be written is a fault of the store.
TEST(SqliteConnection, AFileThatCannotBeWrittenIsAStoreFault)
{
    qmtest::TempDir dir;
    // The writing connection is built inside the block, so it is destroyed before the read-only
    // one opens the same file.
    std::string map = dir.File("map.dbm");
    {
        TZConnection c;
        c.Protocol = "sqlite-3";
        c.Database = map;
        c.Connect();
        c.ExecuteDirect("CREATE TABLE T (Id INTEGER PRIMARY KEY)");
        c.ExecuteDirect("INSERT INTO T VALUES (1)");
        try {
            // Inserting Id 1 again breaks the primary key; it must raise EDatabaseError but not
            // EStoreFault.
            c.ExecuteDirect("INSERT INTO T VALUES (1)");
            ADD_FAILURE() << "a duplicate key was taken";
        } catch (const EStoreFault& e) {
            ADD_FAILURE() << "a refused value counted as a fault of the file: " << e.what();
        } catch (const EDatabaseError&) {
        }
    }
    TZConnection reader;
    reader.Protocol = "sqlite-3";
    reader.Database = map;
    reader.ReadOnly = true;
    reader.Connect();
    try {
        // A write through a read-only connection must raise EStoreFault, and its message must
        // include the file path.
        reader.ExecuteDirect("INSERT INTO T VALUES (2)");
        ADD_FAILURE() << "a read-only store took a row";
    } catch (const EStoreFault& e) {
        EXPECT_NE(std::string(e.what()).find(map), std::string::npos) << e.what();
    }
}

}  // namespace
