// quenmark-convert as a user runs it: protected Harrow maps, skipped tables,
// the closing summary, --verify and --compare.

#include "support/Fixtures.h"
#include "cli/CliRun.h"
#include "jet/ReaderTools.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using clitest::Q;
using clitest::RunConvert;
using clitest::RunResult;

constexpr const char* kPassword = "password";  // the fixture's, as its origin's tests give it

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The protected fixture under a name that does not hold its password, so a
// leaked password shows.
std::string CopyProtectedMap(const qmtest::TempDir& dir)
{
    std::string map = dir.File("guarded.mdb");
    fs::copy_file(qmtest::Fixture("mdb-reader__V2000_with-password.mdb"), map);
    // Owner read and write only, whatever mode the fixture itself carries, so the runs below can
    // rewrite the copy.
    fs::permissions(map, fs::perms::owner_read | fs::perms::owner_write);
    return map;
}

std::string PasswordFile(const qmtest::TempDir& dir, const std::string& name, const std::string& firstLine)
{
    std::string file = dir.File(name);
    // The password is only the first line. The second line is there to show that the program reads
    // no further than the first line end.
    qmtest::WriteFile(file, firstLine + "\nsecond line\n");
    // Mode 0600 keeps other users out, so these files raise no warning. The test that wants the
    // warning widens one file to 0644.
    chmod(file.c_str(), 0600);
    return file;
}

TEST(QuenmarkConvertPassword, AProtectedMapOpensWithItsPasswordOnly)
{
    qmtest::TempDir dir;
    std::string map = CopyProtectedMap(dir);
    std::string dest = dir.File("guarded.dbm");
    qmtest::MakeSampleMap(dest);  // an existing destination must survive a refused run
    std::string before = qmtest::ReadFile(dest);

    struct Case {
        const char* what;
        std::string options;
        std::string message;
    };
    // The three refusals are: no password file, the wrong password "Password", and an empty first
    // line. For the empty file the message only has to name the option.
    const Case refused[] = {
        {"none", "", map + " is protected by a password: give it with --password-file FILE"},
        {"wrong", "--password-file " + Q(PasswordFile(dir, "wrong.txt", "Password")),
         "the password for " + map + " is wrong. Nothing was written."},
        {"empty file", "--password-file " + Q(PasswordFile(dir, "empty.txt", "")), "--password-file"},
    };
    for (const Case& c : refused) {
        RunResult r = RunConvert(c.options + " " + Q(map) + " " + Q(dest));
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.output;
        EXPECT_TRUE(Has(r.output, c.message)) << c.what << ": " << r.output;
        EXPECT_EQ(qmtest::ReadFile(dest), before) << c.what;
        // A refused run also makes no backup of the existing destination.
        EXPECT_FALSE(fs::exists(dir.File("guarded_bak.dbm"))) << c.what;
    }

    std::string log = dir.File("run.log");
    std::string right = PasswordFile(dir, "right.txt", std::string(kPassword) + "\r");  // a CR LF line end
    // QM_LOG_FILE sends the log to run.log, which is then searched for the password.
    RunResult r = RunConvert("--verify --password-file " + Q(right) + " " + Q(map) + " " + Q(dest),
                             "QM_LOG_FILE=" + Q(log));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.output, "The maps match.")) << r.output;
    // All three rows of Table1 are read through the password.
    EXPECT_EQ(qmtest::QuerySqlite(dest, "SELECT group_concat(Data) FROM Table1"),
              std::vector<std::string>{"One,Two,Three"});
    // The password must appear in neither the printed output nor the log.
    EXPECT_FALSE(Has(r.output, kPassword)) << r.output;
    EXPECT_FALSE(Has(qmtest::ReadFile(log), kPassword));
    EXPECT_TRUE(Has(qmtest::ReadFile(log), "Table1"));  // the log was written

    // A password file others can read works, with a warning.
    std::string open = PasswordFile(dir, "open.txt", kPassword);
    // Mode 0644 lets the group and others read the file.
    chmod(open.c_str(), 0644);
    r = RunConvert("-q --password-file " + Q(open) + " " + Q(map) + " " + Q(dir.File("second.dbm")));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.output, "warning: other users can read the password file")) << r.output;

    // A password file that does not exist is a usage error, status 2, unlike the status 1 of a
    // wrong password. Only the source is named, so the destination would be derived.
    r = RunConvert("--password-file " + Q(dir.File("absent.txt")) + " " + Q(map));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_TRUE(Has(r.output, "cannot read the password file")) << r.output;
}

TEST(QuenmarkConvertPassword, ARepairedMapKeepsItsPasswordAndAConvertedOneHasNone)
{
    qmtest::TempDir dir;
    std::string map = CopyProtectedMap(dir);
    std::string password = PasswordFile(dir, "pw.txt", kPassword);
    // Repair rewrites the map in place and keeps the original as guarded_bak.mdb. --verify then
    // compares the result with the source.
    RunResult r = RunConvert("--repair --verify --password-file " + Q(password) + " " + Q(map));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.output, "The maps match.")) << r.output;
    EXPECT_TRUE(fs::exists(dir.File("guarded_bak.mdb")));

    // Readers nobody here wrote: mdb-reader finds the password in the new
    // header, mdbtools reads the rows.
    EXPECT_EQ(jettest::MdbReaderPassword(map), kPassword);
    EXPECT_EQ(jettest::MdbExport(map, "Table1").rows.size(), 3u);
    // And we demand it again.
    r = RunConvert("-q " + Q(map) + " " + Q(dir.File("again.dbm")));
    // Without --password-file the repaired map is refused with status 1, and the message names the
    // option.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(Has(r.output, "--password-file")) << r.output;

    // Tessel -> Harrow: no password.
    r = RunConvert("-q --password-file " + Q(password) + " " + Q(map) + " " + Q(dir.File("plain.dbm")));
    ASSERT_EQ(r.status, 0) << r.output;
    r = RunConvert("-q " + Q(dir.File("plain.dbm")) + " " + Q(dir.File("plain.mdb")));
    ASSERT_EQ(r.status, 0) << r.output;
    // The new Harrow map carries no password.
    EXPECT_EQ(jettest::MdbReaderPassword(dir.File("plain.mdb")), "<none>");
}

TEST(QuenmarkConvert, SkippedTablesAreNamedEvenWhenQuiet)
{
    qmtest::TempDir dir;
    std::string map = dir.File("town.dbm");
    qmtest::MakeSampleMap(map);
    // The bracketed table name holds a blank, which makes the program skip the table.
    qmtest::RunSqlite(map, {"CREATE TABLE [Old Rooms] (Id INTEGER)", "INSERT INTO [Old Rooms] VALUES (1)"});

    RunResult quiet = RunConvert("-q " + Q(map) + " " + Q(dir.File("a.mdb")));
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    // With -q the skip warning is the whole output: one line, prefixed with the program's name.
    EXPECT_EQ(quiet.output, "quenmark-convert: skipped table \"Old Rooms\": its name holds a blank\n");

    // Without -q: progress, the warning, the comparison and one summary line last.
    RunResult verbose = RunConvert("--verify " + Q(map) + " " + Q(dir.File("b.mdb")));
    EXPECT_EQ(verbose.status, 0) << verbose.output;
    EXPECT_TRUE(Has(verbose.output, "skipped table \"Old Rooms\"")) << verbose.output;
    EXPECT_TRUE(Has(verbose.output, "skipped: the name holds a blank")) << verbose.output;
    // The search for '\n' starts before the final newline, so it finds the one ending the
    // second-to-last line. For "a\nb\n" (size 4), rfind('\n', 2) gives 1, and the last line is
    // "b\n". With a single line rfind gives npos, and npos + 1 wraps to 0, which takes the whole
    // output.
    std::string last = verbose.output.substr(verbose.output.rfind('\n', verbose.output.size() - 2) + 1);
    // Two tables, ZoneTbl and ObjectTbl, and five rows, 2 zones plus 3 objects; Old Rows is not
    // counted. The elapsed time follows "in ", so only the line's start is matched, through rfind
    // at position 0.
    EXPECT_EQ(last.rfind("Converted 2 table(s) and 5 row(s) into " + dir.File("b.mdb") + " in ", 0), 0u)
        << last;
}

TEST(QuenmarkConvert, ChangedValuesAreCountedEvenWhenQuietAndFailTheVerification)
{
    qmtest::TempDir dir;
    std::string map = dir.File("town.dbm");
    qmtest::MakeSampleMap(map);
    // February 30 is no date, 'soon' is no date, and '12abc' is no number. SQLite stores whatever
    // is given, so all three reach the converter unchanged.
    qmtest::RunSqlite(map, {"CREATE TABLE Notes (Id INTEGER, Seen TIMESTAMP, Weight INTEGER)",
                            "INSERT INTO Notes VALUES (1, '2009-02-30 10:00', '12abc'), (2, 'soon', 4.5),"
                            " (3, '2009-03-05 10:00', 3)"});

    RunResult quiet = RunConvert("-q " + Q(map) + " " + Q(dir.File("a.mdb")));
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    // 4.5 widens Weight to DOUBLE, where 12 stays 12; the three others are changed.
    EXPECT_EQ(quiet.output, "3 values were changed to fit their columns; see the log\n");

    RunResult verified = RunConvert("--verify -q " + Q(map) + " " + Q(dir.File("b.mdb")));
    // With --verify the same changes fail the run with status 5, the status --compare gives for
    // maps that differ.
    EXPECT_EQ(verified.status, 5) << verified.output;
    EXPECT_TRUE(Has(verified.output, "The run changed 3 value(s) to fit their columns.")) << verified.output;
    // The detail line gives the table, column, row Id, and the source value next to the value
    // written.
    EXPECT_TRUE(Has(verified.output, "Notes: column Seen, row with Id 2: 'soon' / 1899-12-30 00:00:00"))
        << verified.output;

    // Without changed values the same map verifies.
    qmtest::RunSqlite(map, {"DELETE FROM Notes WHERE Id < 3"});
    RunResult clean = RunConvert("--verify -q " + Q(map) + " " + Q(dir.File("c.mdb")));
    EXPECT_EQ(clean.status, 0) << clean.output;
}

TEST(QuenmarkConvert, LinkedTablesAreNamedWithTheirFileEvenWhenQuiet)
{
    // A Harrow map whose two tables are links to other files.
    qmtest::TempDir dir;
    std::string map = dir.File("links.mdb");
    fs::copy_file(qmtest::Fixture("ucanaccess__linked.mdb"), map);
    RunResult quiet = RunConvert("-q " + Q(map) + " " + Q(dir.File("links.dbm")));
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    // Each link is named with the file that holds its rows, table2 before Table1. A last line says
    // the destination is an empty map.
    EXPECT_EQ(quiet.output,
              "quenmark-convert: skipped linked table \"table2\": its rows are in C:\\db\\linkee2.mdb\n"
              "quenmark-convert: skipped linked table \"Table1\": its rows are in C:\\db\\linkee1.mdb\n"
              "quenmark-convert: nothing to copy: " +
                  map + " holds no table to convert; " + dir.File("links.dbm") + " is an empty map\n");
    // The empty destination map is still created.
    EXPECT_TRUE(fs::exists(dir.File("links.dbm")));
}

TEST(QuenmarkConvert, CompareExitsWith5WhenTheMapsDiffer)
{
    qmtest::TempDir dir;
    std::string a = dir.File("a.dbm"), b = dir.File("b.dbm");
    qmtest::MakeSampleMap(a);
    qmtest::MakeSampleMap(b);
    // a.mdb is a Harrow copy of a, so the first comparison crosses formats.
    ASSERT_EQ(RunConvert("-q " + Q(a) + " " + Q(dir.File("a.mdb"))).status, 0);

    RunResult same = RunConvert("--compare " + Q(a) + " " + Q(dir.File("a.mdb")));
    EXPECT_EQ(same.status, 0) << same.output;
    EXPECT_TRUE(Has(same.output, "The maps match.")) << same.output;

    qmtest::RunSqlite(
        b, {"UPDATE ObjectTbl SET Name='Gates' WHERE ObjNo=2", "DELETE FROM ZoneTbl WHERE ZoneId=2"});
    RunResult differ = RunConvert("--compare " + Q(dir.File("a.mdb")) + " " + Q(b));
    EXPECT_EQ(differ.status, 5) << differ.output;
    EXPECT_TRUE(Has(differ.output, "The maps differ.")) << differ.output;
    EXPECT_TRUE(Has(differ.output, "values differ")) << differ.output;
    EXPECT_TRUE(Has(differ.output, "rows differ")) << differ.output;
    // A comparison makes no backup of either map.
    EXPECT_FALSE(fs::exists(dir.File("a_bak.mdb")));  // a comparison writes nothing

    // A second map that does not exist gives status 3; a single name is a usage error, status 2.
    EXPECT_EQ(RunConvert("--compare " + Q(a) + " " + Q(dir.File("none.dbm"))).status, 3);
    EXPECT_EQ(RunConvert("--compare " + Q(a)).status, 2);
}

}  // namespace
