// The write side of the "ado" driver: the Jet SQL of the conversion stages
// builds a Harrow map that our checker and mdbtools read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "db/DbError.h"
#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "db/jet/AdoWrite.h"
#include "db/jet/StaleRunFiles.h"
#include "jet/check/Checker.h"
#include "jet/write_test_support.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using jetwritetest::Quote;
using jetwritetest::Shell;

// Builds one parameter per value, named ":p0", ":p1" and on in the order given, so values[i] fills
// the placeholder :pi of the prepared INSERT; the list must be in the same order as the
// placeholder names given to Prepare.
std::vector<TParam> Params(const std::vector<Variant>& values)
{
    std::vector<TParam> params;
    for (std::size_t i = 0; i < values.size(); ++i) {
        params.emplace_back(":p" + std::to_string(i));
        // A byte value is handed over as blob data from its raw text; every other kind goes
        // through SetValue.
        if (values[i].IsBytes())
            params.back().SetBlobData(values[i].RawText());
        else
            params.back().SetValue(values[i]);
    }
    return params;
}

// One table with every type word the writer takes, fifty rows inside a transaction, one refused
// duplicate, and an index added after the commit; the finished map is then judged by the checker
// and by mdbtools rather than by the driver.
TEST(AdoWrite, TheStagesStatementsBuildAMapThatReadsBack)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("town.mdb");
    // The session is given a map that already exists, made empty here first.
    ASSERT_NO_THROW(CreateEmptyHarrowMap(path));
    {
        AdoWriteSession session(path);
        session.ExecuteDirect(
            "CREATE TABLE ObjectTbl ([ObjectId] INTEGER PRIMARY KEY,[Name] VARCHAR(50) DEFAULT 'Room',"
            "[Deleted] BIT DEFAULT 0,[Notes] MEMO,[Picture] LONGBINARY,[Cost] CURRENCY,[Seen] TIMESTAMP,"
            "[Small] SMALLINT,[X] DOUBLE,[Code] CHAR(3),[Serial] IDENTITY(10,1),[Zone Name] VARCHAR(20) NOT "
            "NULL)");
        session.ExecuteDirect("BEGIN TRANSACTION");
        EXPECT_TRUE(session.InTransaction());
        auto insert = session.Prepare(
            "INSERT INTO ObjectTbl "
            "([ObjectId],[Name],[Deleted],[Notes],[Picture],[Cost],[Seen],[Small],[X],[Code],"
            "[Serial],[Zone Name]) VALUES (:p0,:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10,:p11)",
            {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10", "p11"});
        // Row i gets Deleted i % 2, a memo of i * 40 characters, i bytes of 0x01, currency i *
        // 25000 and Serial 9 + i; for i = 7 that is Deleted 1 and currency 175000, which is
        // checked below.
        for (int i = 1; i <= 50; ++i)
            insert->Execute(Params(
                {Variant(i), Variant::FromString("Room " + std::to_string(i)),
                 Variant(static_cast<std::int32_t>(i % 2)), Variant::FromString(std::string(i * 40, 'm')),
                 Variant::FromBytes(std::string(i, '\x01')), Variant::FromCurrency(i * 25000),
                 Variant::FromDate(45000.5), Variant(static_cast<std::int32_t>(-i)), Variant(i * 0.5),
                 Variant::FromString("ab"), Variant(9 + i), Variant::FromString("Zone")}));
        // A duplicate key is refused for that record alone.
        EXPECT_THROW(insert->Execute(
                         Params({Variant(7), Variant::FromString("again"), Variant(0), Variant::Null(),
                                 Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                 Variant::Null(), Variant::Null(), Variant(100), Variant::FromString("Z")})),
                     EDatabaseError);
        // The refused duplicate did not end the transaction: the commit still stores the fifty
        // rows before it.
        session.ExecuteDirect("COMMIT TRANSACTION");
        EXPECT_FALSE(session.InTransaction());
        // The index is made after the commit, outside any transaction.
        session.ExecuteDirect("CREATE INDEX ByName ON ObjectTbl ([Name],[Small])");
        // Finish is what makes the writes reach the map: a session dropped without it leaves the
        // file as it was, as a later test shows.
        session.Finish();
    }
    // Each problem the checker finds is reported as its own failure, so the test names all of
    // them, not just the first.
    const jet::check::CheckResult check = jet::check::CheckDatabase(path);
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    // With -1, mdb-tables prints one name per line, so the map holds this table alone.
    EXPECT_EQ(Shell("mdb-tables -1 " + Quote(path)), "ObjectTbl\n");
    // -H drops the header line, -d sets the separator to '|', and -Q leaves text unquoted, so the
    // lines can be matched as plain text.
    const std::string rows = Shell("mdb-export -H -d '|' -Q " + Quote(path) + " ObjectTbl");
    // Fifty lines: the refused duplicate of key 7 added no row.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 50);
    EXPECT_NE(rows.find("7|Room 7|1|"), std::string::npos) << rows.substr(0, 300);
    // FromCurrency(7 * 25000) = 175000, read back as 17.5000.
    EXPECT_NE(rows.find("|17.5000|"), std::string::npos);  // currency 7 x 2.5
    const std::string schema = Shell("mdb-schema --indexes " + Quote(path) + " mysql");
    EXPECT_NE(schema.find("ADD PRIMARY KEY (`ObjectId`)"), std::string::npos) << schema;
    EXPECT_NE(schema.find("ADD INDEX `ByName` (`Name`, `Small`)"), std::string::npos) << schema;
    // The NOT NULL of a column whose name has a space survives; the tabs are mdb-schema's own
    // spacing.
    EXPECT_NE(schema.find("`Zone Name`\t\t\tvarchar (20) NOT NULL"), std::string::npos) << schema;
}

// What the writer stores, our own reader (the driver's read side) reads back:
// columns with their kinds, required flags and defaults, indexes and values.
TEST(AdoWrite, OurReaderReadsBackWhatWasWritten)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("round.mdb");
    ASSERT_NO_THROW(CreateEmptyHarrowMap(path));
    {
        AdoWriteSession session(path);
        session.ExecuteDirect(
            "CREATE TABLE ZoneTbl ([ZoneId] INTEGER PRIMARY KEY,[Name] VARCHAR(40) NOT NULL,"
            "[Hidden] BIT DEFAULT 0,[Notes] MEMO,[Level] SMALLINT DEFAULT 3,[Made] TIMESTAMP)");
        session.ExecuteDirect("BEGIN TRANSACTION");
        auto insert = session.Prepare("INSERT INTO ZoneTbl ([ZoneId],[Name],[Hidden],[Notes],[Level],[Made]) "
                                      "VALUES (:p0,:p1,:p2,:p3,:p4,:p5)",
                                      {"p0", "p1", "p2", "p3", "p4", "p5"});
        // Non-ASCII text, a 5000-character memo and a date with a fraction of a day; the second
        // row below leaves Notes and Made null.
        insert->Execute(Params({Variant(1), Variant::FromString("Mëadow"), Variant(1),
                                Variant::FromString(std::string(5000, 'w')),
                                Variant(static_cast<std::int32_t>(2)), Variant::FromDate(45292.75)}));
        insert->Execute(Params({Variant(2), Variant::FromString("Кузница"), Variant(0), Variant::Null(),
                                Variant(static_cast<std::int32_t>(-7)), Variant::Null()}));
        session.ExecuteDirect("COMMIT TRANSACTION");
        session.ExecuteDirect("CREATE INDEX Level ON ZoneTbl ([Level])");
        session.Finish();
    }
    TZConnection conn;
    conn.Protocol = "ado";
    // The ado protocol takes a Jet provider string that names the file.
    conn.Database = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path;
    conn.ReadOnly = true;
    conn.Connect();
    TZResultSet columns = conn.GetColumns("", "", "ZoneTbl", "");
    std::vector<std::string> seen;
    while (columns.Next())
        seen.push_back(columns.GetString("COLUMN_NAME") + " " + columns.GetString("TYPE_NAME") + " " +
                       columns.GetString("IS_NULLABLE") + " " + columns.GetString("COLUMN_DEF"));
    // The Jet type names come back (INTEGER as LONG, SMALLINT as SHORT, MEMO as LONGTEXT); only
    // NOT NULL gives IS_NULLABLE NO, the primary key column stays YES, and a column without a
    // default has an empty COLUMN_DEF.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"ZoneId LONG YES ", "Name TEXT NO ", "Hidden BIT YES 0",
                                        "Notes LONGTEXT YES ", "Level SHORT YES 3", "Made DATETIME YES "}));
    TZResultSet indexes = conn.GetIndexInfo("", "", "ZoneTbl", false, false);
    std::vector<std::string> names;
    while (indexes.Next())
        names.push_back(indexes.GetString("INDEX_NAME") + " " + indexes.GetString("COLUMN_NAME"));
    // Sorted so that the order in which indexes are listed does not matter; the primary key's
    // index is named PrimaryKey.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Level Level", "PrimaryKey ZoneId"}));
    TZQuery q;
    q.Connection = &conn;
    q.SetSQL("SELECT * FROM ZoneTbl");
    q.Open();
    std::vector<std::string> rows;
    while (!q.Eof()) {
        std::string row;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const std::string v = q.Fields(i).AsString();
            // Column 3, the memo, is compared by its length, so the 5000 characters count as 5000
            // and a null memo, read as an empty string, as 0.
            row += (i ? "|" : "") + (i == 3 ? std::to_string(v.size()) : v);
        }
        rows.push_back(row);
        q.Next();
    }
    ASSERT_EQ(rows.size(), 2u);
    // The first 38 bytes, with ë taking two, end at the minutes, so whatever follows is not
    // compared; the .75 of a day is 18:00.
    EXPECT_EQ(rows[0].substr(0, 38), "1|Mëadow|True|5000|2|2024-01-01 18:00");
    // Null fields read as empty strings, so the row ends on an empty Made.
    EXPECT_EQ(rows[1], "2|Кузница|False|0|-7|");
}

// Each statement is refused with an EDatabaseError: DROP and SELECT, the FLOAT type word, an
// IDENTITY stepping by 2, a VARCHAR of 300, two statements in one, a default given as an
// expression, and a commit with no transaction open.
TEST(AdoWrite, RefusesEverythingElseWithTheStatementInTheMessage)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("x.mdb");
    ASSERT_NO_THROW(CreateEmptyHarrowMap(path));
    AdoWriteSession session(path);
    const char* refused[] = {"DROP TABLE ObjectTbl",
                             "SELECT * FROM ObjectTbl",
                             "CREATE TABLE t ([a] FLOAT)",
                             "CREATE TABLE t ([a] IDENTITY(1,2))",
                             "CREATE TABLE t ([a] VARCHAR(300))",
                             "CREATE TABLE t ([a] INTEGER); DROP TABLE t",
                             "CREATE TABLE t ([a] INTEGER DEFAULT (1+1))",
                             "COMMIT TRANSACTION"};
    for (const char* sql : refused) {
        try {
            session.ExecuteDirect(sql);
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const EDatabaseError& e) {
            // The commit with no transaction open is refused too, but its message need not quote
            // the statement.
            if (std::string(sql) != "COMMIT TRANSACTION") {
                EXPECT_NE(std::string(e.what()).find(sql), std::string::npos) << e.what();
            }
        }
    }
    // Prepare signals its refusal the same way.
    EXPECT_THROW(session.Prepare("INSERT INTO t ([a]) VALUES (5)", {}), EDatabaseError);
}

TEST(AdoWrite, AnUnfinishedSessionLeavesTheMapAsItWas)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("x.mdb");
    ASSERT_NO_THROW(CreateEmptyHarrowMap(path));
    const auto before = std::filesystem::file_size(path);
    {
        AdoWriteSession session(path);
        session.ExecuteDirect("CREATE TABLE t ([a] INTEGER)");
    }
    // The session ran a CREATE TABLE but was destroyed without Finish: the map keeps its size and
    // is the only file left in the folder.
    EXPECT_EQ(std::filesystem::file_size(path), before);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
        1);
}

// A session whose map could not be started (here: a password longer than
// the format holds) left its half-made file beside the map.
TEST(AdoWrite, ASessionThatCannotStartLeavesNoFileBehind)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("x.mdb");
    ASSERT_NO_THROW(CreateEmptyHarrowMap(path));
    // The second argument is a password; one of 21 characters makes the constructor throw, and
    // afterwards only the map is left in the folder.
    EXPECT_THROW(AdoWriteSession(path, "twenty-one characters"), EDatabaseError);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
        1);
}

}  // namespace

TEST(StaleRunFiles, OnlyFilesOfProcessesThatAreGoneAreRemoved)
{
    qmtest::TempDir dir;
    const std::string map = dir.File("town.mdb");
    // A process number that is not in use, found by asking the system.
    int gone = 4000000;
    // Counts down from 4000000 until the system reports no process of that number.
    while (platform::ProcessAlive(gone))
        --gone;
    const std::string dead = std::to_string(gone);
    // A running process other than this one: this test program, repeating a
    // test list that matches nothing until it is killed.
    std::error_code error;
    // A second copy of this test program, with a filter that matches no test and an endless
    // repeat, stays running while the files are checked.
    const auto running = qmtest::StartProgram(
        platform::ExecutablePath(), {"--gtest_filter=None.None", "--gtest_repeat=-1"}, {}, "", error);
    ASSERT_TRUE(running) << error.message();
    const std::string alive = std::to_string(running->Id());
    // Only a file named exactly map + ".writing-" + the number of a process that is gone, or the
    // same name + ".sort", is expected to go.
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {map + ".writing-" + dead, true},                // left by a killed run
        {map + ".writing-" + dead + ".sort", true},      // its index keys' scratch file
        {map + ".writing-" + alive, false},              // a running process
        {map + ".writing-" + alive + ".sort", false},    // ... and its scratch file
        {map + ".writing-abc", false},                   // not a run's file
        {map + ".writing-" + dead + ".other", false},    // not a file a run makes
        {dir.File("other.mdb.writing-" + dead), false},  // another map's
        {dir.File("other.mdb.writing-" + dead + ".sort"), false},
    };
    for (const auto& c : cases)
        qmtest::WriteFile(c.name, "x");

    RemoveStaleRunFiles(map, ".writing-");
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(c.name), !c.removed) << c.name;
}

TEST(StaleRunFiles, ARunFileIsMovedIntoPlaceOrRemoved)
{
    qmtest::TempDir dir;
    const std::string map = dir.File("town.mdb");
    const std::string runFile = BeginRunFile(map, ".writing-");
    EXPECT_EQ(runFile, map + ".writing-" + std::to_string(platform::CurrentProcessId()));
    qmtest::WriteFile(runFile, "new");
    qmtest::WriteFile(map, "old");
    // The run file's contents replace the map's, and the run file no longer exists.
    EXPECT_NO_THROW(MoveRunFileIntoPlace(runFile, map, "Cannot move: "));
    EXPECT_EQ(qmtest::ReadFile(map), "new");
    EXPECT_FALSE(std::filesystem::exists(runFile));
    // A folder in the way: a store fault says so, with the system's reason,
    // and the run file is gone.
    const std::string blocked = dir.File("blocked.mdb");
    // A folder with something inside stands where the map would go, so the move cannot succeed.
    std::filesystem::create_directories(blocked + "/inside");
    qmtest::WriteFile(runFile, "new");
    const std::string failure = "Cannot move into " + blocked + ": ";
    try {
        MoveRunFileIntoPlace(runFile, blocked, failure);
        ADD_FAILURE() << "moved onto a folder";
    } catch (const EStoreFault& e) {
        const std::string message = e.what();
        // The message starts with the caller's text (rfind at 0) and has more after it, the
        // system's reason.
        EXPECT_EQ(message.rfind(failure, 0), 0u) << message;
        EXPECT_GT(message.size(), failure.size()) << message;
    }
    // A failed move still removes the run file and leaves the folder in the way as it was.
    EXPECT_FALSE(std::filesystem::exists(runFile));
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));
}
