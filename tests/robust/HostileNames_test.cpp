// Names and values that look like SQL, quoting or control text, in both
// formats and both directions: each run either carries them over unchanged or
// refuses with a message, and no statement ever does more than it was built
// for (the table y, converted first, survives every run).

#include "RobustTools.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

using qmtest::QuerySqlite;

// Wraps a name in double quotes and doubles any double quote inside it, so that a"b becomes "a""b"
// and the name cannot close its identifier early.
std::string Ident(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Wraps text in single quotes and doubles any single quote inside it, so that it's becomes 'it''s'
// and the text stays one SQL literal.
std::string Literal(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Every field starts harmless, and each case changes just one of them, so a failure points at that
// one name, default or value.
struct Case {
    std::string what;
    std::string table = "Plain";
    std::string column = "Name";
    std::string index = "PlainName";
    std::string textDefault = "none";
    std::string numberDefault = "7";  // raw text stored as the number column's default
    std::string value = "value";
};

// Each add call copies a default Case, applies its one change and appends the result; the list
// order is the order the test runs the cases.
std::vector<Case> Cases()
{
    // Written to close an open parenthesis, start a statement that drops y, and comment out
    // whatever follows it.
    const std::string drop = "0); DROP TABLE y; --";
    std::vector<Case> cases;
    auto add = [&](const std::string& what, auto change) {
        Case c;
        c.what = what;
        change(c);
        cases.push_back(c);
    };
    add("table named Select", [](Case& c) { c.table = "Select"; });
    add("table with a statement after a semicolon", [](Case& c) { c.table = "x\";DROP/**/TABLE/**/y;--"; });
    add("table with spaces and a statement", [](Case& c) { c.table = "x; DROP TABLE y"; });
    add("table with quotes and backquote", [](Case& c) { c.table = "it's\"q\"`b`"; });
    add("table with brackets", [](Case& c) { c.table = "a[b]c"; });
    add("table with a tab", [](Case& c) { c.table = "tab\there"; });
    add("table with a newline", [](Case& c) { c.table = "new\nline"; });
    add("table with a 200-character name", [](Case& c) { c.table = std::string(200, 'T'); });
    add("column named From", [](Case& c) { c.column = "From"; });
    add("column closing its bracket", [](Case& c) { c.column = "c]) ; DROP TABLE y; --"; });
    add("column with quotes and backquote", [](Case& c) { c.column = "c'\"`"; });
    add("column with a newline", [](Case& c) { c.column = "c\nd"; });
    add("column with a 200-character name", [](Case& c) { c.column = std::string(200, 'c'); });
    add("index named Select", [](Case& c) { c.index = "Select"; });
    add("index with quotes and a statement", [](Case& c) { c.index = "i'x\"]; DROP TABLE y; --"; });
    add("index with a 200-character name", [](Case& c) { c.index = std::string(200, 'i'); });
    add("text default with a statement", [&](Case& c) { c.textDefault = drop; });
    add("number default with a statement", [&](Case& c) { c.numberDefault = drop; });
    add("text default with quotes and brackets", [](Case& c) { c.textDefault = "it's \"q\" [b] `c`; --"; });
    add("text default with tab and newline", [](Case& c) { c.textDefault = "a\tb\nc"; });
    add("value with quotes, semicolons and control characters",
        [](Case& c) { c.value = "'); DROP TABLE y; --\t\"]`\r\n\x01end"; });
    // Appends numbered lines until the value reaches at least 100 * 1024 bytes; every line carries
    // quotes, brackets and a semicolon.
    add("100 KB value", [](Case& c) {
        c.value.clear();
        for (int i = 0; c.value.size() < 100 * 1024; ++i)
            c.value += "line " + std::to_string(i) + " 'q' \"d\" [b];\n";
    });
    return cases;
}

void MakeHostileMap(const std::string& file, const Case& c)
{
    // Only the unchanged default 7 is written bare, as a number; any other text goes in as a
    // quoted literal, so the Num column ends up holding a default that is not a number.
    std::string numberDefault = c.numberDefault == "7" ? "7" : Literal(c.numberDefault);
    // The table y is created first and given one row, 'keep'; then the hostile table, its index
    // and its one row are built through Ident and Literal, so the hostile text is stored as data.
    qmtest::RunSqlite(
        file, {"CREATE TABLE y (Id INTEGER, Name TEXT)", "INSERT INTO y VALUES (1, 'keep')",
               "CREATE TABLE " + Ident(c.table) + " (Id INTEGER, " + Ident(c.column) + " TEXT DEFAULT " +
                   Literal(c.textDefault) + ", Num INTEGER DEFAULT " + numberDefault + ")",
               "CREATE INDEX " + Ident(c.index) + " ON " + Ident(c.table) + " (" + Ident(c.column) + ")",
               "INSERT INTO " + Ident(c.table) + " (Id, " + Ident(c.column) + ", Num) VALUES (1, " +
                   Literal(c.value) + ", 2)"});
}

// Checks a Tessel map made from the case's map by a successful run.
void ExpectFaithfulTessel(const std::string& file, const Case& c, const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(QuerySqlite(file, "SELECT count(*) FROM y"), std::vector<std::string>{"1"});
    std::vector<std::string> tables =
        QuerySqlite(file, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (c.table.find(' ') != std::string::npos) {
        // A name with a space is a system object to the engine: it is skipped.
        EXPECT_FALSE(Contains(tables, c.table));
        return;
    }
    // Stops this check here when the table is missing, because every query below names that table.
    ASSERT_TRUE(Contains(tables, c.table));
    EXPECT_TRUE(Contains(QuerySqlite(file, "SELECT name FROM pragma_table_info(" + Literal(c.table) + ")"),
                         c.column));
    // The value must come back byte for byte, control characters and the 100 KB case included.
    EXPECT_EQ(QuerySqlite(file, "SELECT " + Ident(c.column) + " FROM " + Ident(c.table)),
              std::vector<std::string>{c.value});
    // dflt_value gives the default as SQL text, so the expected answer is the default in its
    // quoted literal form.
    EXPECT_EQ(QuerySqlite(file, "SELECT dflt_value FROM pragma_table_info(" + Literal(c.table) +
                                    ") WHERE name = " + Literal(c.column)),
              std::vector<std::string>{Literal(c.textDefault)});
    std::vector<std::string> numberDefault = QuerySqlite(file, "SELECT dflt_value FROM pragma_table_info(" +
                                                                   Literal(c.table) + ") WHERE name = 'Num'");
    // A default that is no plain number is left out rather than spliced in.
    EXPECT_EQ(numberDefault, std::vector<std::string>{c.numberDefault == "7" ? "7" : "<null>"});
    // The index must keep its exact name, whatever the name holds.
    EXPECT_TRUE(Contains(QuerySqlite(file, "SELECT name FROM sqlite_master WHERE type = 'index'"), c.index));
}

// The outcome of one run: true when it succeeded, after checking a refusal.
bool Convert(const std::string& from, const std::string& to, const std::string& where)
{
    robust::RunResult r = robust::Run({robust::Bin("quenmark-convert"), "-q", from, to});
    // Status 0 counts as success, and 1 or 4 as a refusal; any other status, or an end by signal,
    // fails the test.
    EXPECT_TRUE(r.exited && (r.status == 0 || r.status == 1 || r.status == 4))
        << where << ": status " << r.status << " signal " << r.signal << "\n"
        << r.output;
    if (r.exited && r.status == 0)
        return true;
    // A refusal must name the program in its output; the output is printed so that each refusal
    // shows in the log.
    EXPECT_NE(r.output.find("quenmark-convert"), std::string::npos) << where << ": no message";
    std::cout << where << ": refused: " << r.output;
    return false;
}

TEST(HostileNames, ConvertedFaithfullyOrRefusedAndNothingElseRuns)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir dir;
        std::string source = dir.File("world.dbm"), tessel = dir.File("out.dbm"),
                    harrow = dir.File("out.mdb"), back = dir.File("back.dbm");
        MakeHostileMap(source, c);
        const std::string sourceBytes = qmtest::ReadFile(source);

        // When a run is refused but a Tessel destination exists anyway, y must still hold its one
        // row, which shows that no spliced statement ran.
        if (Convert(source, tessel, c.what + " (Tessel to Tessel)")) {
            ExpectFaithfulTessel(tessel, c, "Tessel to Tessel");
        } else if (std::filesystem::exists(tessel)) {
            EXPECT_EQ(QuerySqlite(tessel, "SELECT count(*) FROM y"), std::vector<std::string>{"1"});
        }

        // The Harrow result must pass jetcheck, export y exactly as created and list its tables
        // without error; only then is it converted back and checked again.
        if (Convert(source, harrow, c.what + " (Tessel to Harrow)")) {
            robust::RunResult check = robust::Run({robust::Bin("jetcheck"), harrow});
            EXPECT_NE(check.output.find("consistent"), std::string::npos) << check.output;
            robust::RunResult y = robust::Run({"/usr/bin/mdb-export", harrow, "y"});
            EXPECT_EQ(y.output, "Id,Name\n1,\"keep\"\n");
            robust::RunResult tables = robust::Run({"/usr/bin/mdb-tables", "-1", harrow});
            EXPECT_EQ(tables.status, 0);
            if (Convert(harrow, back, c.what + " (Harrow to Tessel)"))
                ExpectFaithfulTessel(back, c, "Tessel to Harrow to Tessel");
        }
        // The source is only ever read, so after all runs it must be byte for byte what
        // MakeHostileMap wrote.
        EXPECT_EQ(qmtest::ReadFile(source), sourceBytes) << "the source changed";
    }
}

}  // namespace
