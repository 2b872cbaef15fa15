// Tables written by the Jet writer, read back by mdbtools and by our checker.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "jet/check/Checker.h"
#include "jet/write/DatabaseWriter.h"
#include "jet/ReaderTools.h"
#include "jet/write_test_support.h"
#include "support/TempDir.h"

namespace {

using namespace jet;
using namespace jet::write;
using namespace jet::check;
using jetwritetest::Quote;
using jetwritetest::Shell;

// Builds a NewColumn with only name, type and textLength set; everything else keeps NewColumn's
// defaults, so callers set flags such as autoNumber or required on the returned copy.
NewColumn Col(const std::string& name, JetType type, std::uint16_t length = 255)
{
    NewColumn c;
    c.name = name;
    c.type = type;
    c.textLength = length;
    return c;
}

// The column order here must match the order of the Values built in MakeRow and the field order of
// each mdb-export line, since rows are compared position by position.
NewTable RoomsTable()
{
    NewTable t{"Rooms", {}};
    NewColumn id = Col("Id", JetType::Long);
    // MakeRow passes Null for Id and expects i + 1 back, so auto-numbering is expected to start at
    // 1 and follow insert order.
    id.autoNumber = true;
    NewColumn name = Col("Name", JetType::Text, 50);
    name.required = true;
    NewColumn dark = Col("Dark", JetType::Boolean);
    // The test later checks that mdb-prop reports this default.
    dark.defaultValue = "False";
    NewColumn code = Col("Code", JetType::Text, 4);
    // Fixed text keeps its full width: a stored "AB" is expected back from mdb-export as "AB  ".
    code.fixedText = true;
    t.columns = {id,
                 name,
                 Col("Title", JetType::Text, 100),
                 Col("Notes", JetType::Memo),
                 dark,
                 Col("X", JetType::Double),
                 Col("Cost", JetType::Currency),
                 Col("When", JetType::DateTime),
                 Col("Small", JetType::Integer),
                 Col("Pic", JetType::Ole),
                 code};
    return t;
}

// Memo lengths that exercise inline (<= 64 bytes), single-row and chained storage.
const std::size_t kMemoLengths[] = {0, 10, 32, 33, 300, 1908, 1909, 5000, 12000};

// Pairs the Values handed to Insert with the exact line mdb-export should print for them.
struct Row {
    std::vector<Value> values;
    std::string expected;  // the mdb-export line
};

// Formats a value held in ten-thousandths with four decimals; the sign is printed apart so the
// quotient and remainder are never negative, e.g. -500000 gives "-50.0000" and -5 gives "-0.0005".
std::string Currency(std::int64_t scaled)
{
    char buf[64];
    const std::int64_t a = scaled < 0 ? -scaled : scaled;
    std::snprintf(buf, sizeof buf, "%s%lld.%04lld", scaled < 0 ? "-" : "", static_cast<long long>(a / 10000),
                  static_cast<long long>(a % 10000));
    return buf;
}

// Every field is derived from i alone, so the mdb-reader check can rebuild the same row; for i = 0
// the line is "1|Café 0|Дом 0|~|0|-3|-50.0000|2009-07-06 06:00:00|-200|" followed by forty zeros
// and "|WXYZ".
Row MakeRow(int i)
{
    Row r;
    // Multiples of 7 get a non-ASCII name and other multiples of 11 an apostrophe; 7 is tested
    // first, so row 77 becomes "Café 77".
    const std::string name =
        i % 7 == 0 ? "Café " + std::to_string(i) : (i % 11 == 0 ? "o'brien-" : "Room ") + std::to_string(i);
    const std::string title =
        i % 3 == 0 ? "Дом " + std::to_string(i) : (i % 3 == 1 ? "x" : "Nord " + std::to_string(i));
    const bool memoNull = i % 10 == 9;
    // Memo length cycles with i % 9 while NULL follows i % 10 == 9, so across 300 rows each length
    // meets both NULL and non-NULL rows.
    const std::string memo(kMemoLengths[i % 9], static_cast<char>('a' + i % 26));
    const bool xNull = i % 5 == 4;
    const double x = i * 0.25 - 3;
    const std::int64_t cost = static_cast<std::int64_t>(i) * 12345 - 500000;
    // Rows with i % 4 == 3 get an empty picture, stored as NULL; i % 4 == 0 gives 20 bytes and the
    // rest 9000 bytes, each byte equal to i % 251.
    const std::string pic =
        i % 4 == 3 ? std::string() : std::string(i % 4 == 0 ? 20 : 9000, static_cast<char>(i % 251));
    r.values = {Value::Null(),
                Value::Text(name),
                Value::Text(title),
                memoNull ? Value::Null() : Value::Text(memo),
                Value::Bool(i % 2 == 1),
                xNull ? Value::Null() : Value::Double(x),
                Value::Currency(cost),
                Value::DateTime(40000.25 + i),
                Value::Int(i - 200),
                pic.empty() ? Value::Null() : Value::Bytes(pic),
                Value::Text(i % 2 ? "AB" : "WXYZ")};
    std::ostringstream e;
    // Jet dates count days from 1899-12-30; the fraction .25 is 06:00.
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::year{1899} / 12 / 30} +
                                          std::chrono::days{40000 + i}};
    // Every value carries the .25 fraction, so the time part is always 06:00:00 and only the date
    // varies.
    char when[64];
    std::snprintf(when, sizeof when, "%04d-%02u-%02u 06:00:00", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    // Two uppercase hex digits per byte, as the -b hex export prints them; a 9000-byte picture
    // becomes 18000 characters.
    std::string hex;
    static const char* digits = "0123456789ABCDEF";
    for (unsigned char c : pic) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    char xs[64];
    // %g prints the shortest form, e.g. -3 for i = 0 and -2.75 for i = 1.
    std::snprintf(xs, sizeof xs, "%g", x);
    // mdb-export prints a zero-length value like a NULL.
    e << (i + 1) << '|' << name << '|' << title << '|' << (memoNull || memo.empty() ? "~" : memo) << '|'
      << (i % 2) << '|' << (xNull ? "~" : xs) << '|' << Currency(cost) << '|' << when << '|' << (i - 200)
      << '|' << (pic.empty() ? "~" : hex) << '|' << (i % 2 ? "AB  " : "WXYZ");
    // NULL and empty memos both print as "~", the Boolean as 0 or 1, and Code is padded to its
    // fixed four characters.
    r.expected = e.str();
    return r;
}

// Splits on newlines; a trailing newline adds no empty last element and empty text gives an empty
// vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

std::string ExportTable(const std::string& path, const std::string& table)
{
    // -H drops the header, -d sets the "|" separator, -Q leaves text unquoted, -0 prints NULL as
    // "~", -T fixes the date layout and -b hex prints binary as hex, matching what MakeRow builds.
    return Shell("mdb-export -H -d '|' -Q -e -0 '~' -T '%Y-%m-%d %H:%M:%S' -b hex " + Quote(path) + " " +
                 table);
}

// Writes 300 rows covering every column type, then compares them with the checker's counts,
// mdb-export lines, mdb-schema and mdb-prop output, and a second reader's values.
TEST(WriteTables, RowsOfEveryTypeReadBackThroughMdbtoolsAndPassTheChecker)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("rooms.mdb");
    std::unique_ptr<DatabaseWriter> db;
    ASSERT_NO_THROW(DatabaseWriter::Create(path, &db));
    ASSERT_NO_THROW(db->CreateTable(RoomsTable()));
    // The primary key exists before any row is inserted; the later indexes are built over rows
    // already present.
    ASSERT_NO_THROW(db->CreateIndex("Rooms", NewIndex{kPrimaryKeyName, {{"Id", true}}, true, false}));
    const int kRows = 300;
    std::vector<std::string> expected;
    for (int i = 0; i < kRows; ++i) {
        Row r = MakeRow(i);
        ASSERT_NO_THROW(db->Insert("Rooms", r.values));
        expected.push_back(r.expected);
    }
    // Indexes created after the rows must cover them too.
    ASSERT_NO_THROW(db->CreateIndex("Rooms", NewIndex{"ByName", {{"Name", true}}, false, false}));
    // In each key column pair the flag is ascending, as the schema check below expects Small DESC
    // followed by X and Dark ascending.
    ASSERT_NO_THROW(db->CreateIndex(
        "Rooms", NewIndex{"Mixed", {{"Small", false}, {"X", true}, {"Dark", true}}, false, false}));
    ASSERT_NO_THROW(
        db->CreateIndex("Rooms", NewIndex{"ByWhenCost", {{"When", true}, {"Cost", false}}, false, true}));
    // A Memo index keys the first 255 characters of values held inline, in one row and in chains.
    ASSERT_NO_THROW(
        db->CreateIndex("Rooms", NewIndex{"ByNotes", {{"Notes", false}, {"Title", true}}, false, false}));
    // The file is closed before the checker and the external tools read it.
    ASSERT_NO_THROW(db->Close());

    const CheckResult check = CheckDatabase(path);
    // Every problem the checker collects becomes its own failure, so one run shows all of them.
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    EXPECT_EQ(check.rows, 24u + kRows + 1 + 2);  // engine rows + ours + catalogue row + 2 permission rows
    // 5 * kRows: each of the five indexes on Rooms holds one entry per row, including rows whose
    // keyed columns are NULL.
    EXPECT_EQ(check.indexEntries, 32u + 5 * kRows + 2 + 2);
    EXPECT_EQ(check.derivedEntries, check.indexEntries);

    const std::vector<std::string> lines = Lines(ExportTable(path, "Rooms"));
    // Line counts must agree before the line-by-line comparison, or indexing expected could run
    // past its end.
    ASSERT_EQ(lines.size(), expected.size());
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == expected[i])
            continue;
        // Only the first three mismatches are reported and cut to 200 characters, because memo and
        // hex fields make lines tens of thousands of characters long.
        if (++mismatches <= 3)
            ADD_FAILURE() << "row " << i << ":\n  read  " << lines[i].substr(0, 200) << "\n  wrote "
                          << expected[i].substr(0, 200);
    }
    EXPECT_EQ(mismatches, 0u);

    // The mysql backend prints column types and ALTER TABLE index statements; they are matched as
    // exact substrings, tab runs included.
    const std::string schema = Shell("mdb-schema --indexes " + Quote(path) + " mysql");
    EXPECT_NE(schema.find("`Name`\t\t\tvarchar (50) NOT NULL"), std::string::npos) << schema;
    EXPECT_NE(schema.find("ALTER TABLE `Rooms` ADD PRIMARY KEY (`Id`);"), std::string::npos) << schema;
    EXPECT_NE(schema.find("ADD INDEX `Mixed` (`Small` DESC, `X`, `Dark`);"), std::string::npos) << schema;
    EXPECT_NE(schema.find("ADD UNIQUE INDEX `ByWhenCost` (`When`, `Cost` DESC);"), std::string::npos)
        << schema;
    EXPECT_NE(schema.find("ADD INDEX `ByNotes` (`Notes` DESC, `Title`);"), std::string::npos) << schema;
    const std::string props = Shell("mdb-prop " + Quote(path) + " Rooms");
    EXPECT_NE(props.find("name: Name\n\tRequired: yes"), std::string::npos) << props;
    EXPECT_NE(props.find("name: Dark\n\tDefaultValue: False"), std::string::npos) << props;
    // The npm package mdb-reader, a second independent reader.
    const std::vector<jettest::ReaderTable> tables = jettest::MdbReader(path);
    // Rooms is the only table the test creates, so exactly one table is expected.
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].name, "Rooms");
    EXPECT_EQ(tables[0].rowCount, kRows);
    ASSERT_EQ(tables[0].rows.size(), static_cast<std::size_t>(kRows));
    // The value the reader helper is compared against for a NULL field.
    const std::string kNull = "\xfd";
    for (int i = 0; i < kRows; ++i) {
        // X, Cost, When and Code are not compared; Pic is checked only by length, since hex text
        // is twice the byte count.
        const Row r = MakeRow(i);
        const std::vector<std::string>& got = tables[0].rows[i];
        ASSERT_EQ(got.size(), 11u);
        EXPECT_EQ(got[0], std::to_string(i + 1));
        EXPECT_EQ(got[1], r.values[1].text);
        EXPECT_EQ(got[2], r.values[2].text);
        EXPECT_EQ(got[3], r.values[3].IsNull() ? kNull : r.values[3].text) << "row " << i;
        EXPECT_EQ(got[4], r.values[4].integer != 0 ? "1" : "0");
        EXPECT_EQ(got[8], std::to_string(i - 200));
        // A NULL picture is compared against the one-character NULL marker's length.
        EXPECT_EQ(got[9].size(), r.values[9].IsNull() ? kNull.size() : 2 * r.values[9].text.size())
            << "row " << i;
    }
}

TEST(WriteTables, LargeTableBuildsMultiLevelIndexesAndStreamsRows)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("big.mdb");
    std::unique_ptr<DatabaseWriter> db;
    ASSERT_NO_THROW(DatabaseWriter::Create(path, &db));
    NewTable t{
        "ObjectTbl",
        {Col("ObjectId", JetType::Long), Col("Name", JetType::Text, 80), Col("Zone", JetType::Integer)}};
    ASSERT_NO_THROW(db->CreateTable(t));
    ASSERT_NO_THROW(
        db->CreateIndex("ObjectTbl", NewIndex{kPrimaryKeyName, {{"ObjectId", true}}, true, false}));
    ASSERT_NO_THROW(db->CreateIndex("ObjectTbl", NewIndex{"Name", {{"Name", true}}, false, false}));
    const int kRows = 60000;
    for (int i = 0; i < kRows; ++i) {
        // 7919 shares no factor with 60000 = 2^5·3·5^4, so ids run over 1..60000 exactly once: i =
        // 1 gives 7920, i = 8 gives 3353.
        const int id = (i * 7919) % kRows + 1;  // not in key order
        ASSERT_NO_THROW(db->Insert(
            "ObjectTbl", {Value::Int(id),
                          Value::Text("Room number " + std::to_string(id % 5000) + " of the long corridor"),
                          i % 13 ? Value::Int(i % 300) : Value::Null()}));
    }
    // Built after all rows, so it must be filled from the rows already stored.
    ASSERT_NO_THROW(db->CreateIndex("ObjectTbl", NewIndex{"Zone", {{"Zone", true}}, false, false}));
    ASSERT_NO_THROW(db->Close());
    const CheckResult check = CheckDatabase(path);
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    // 3 * kRows: the primary key, Name and Zone indexes each hold one entry per row, NULL Zones
    // included.
    EXPECT_EQ(check.indexEntries, 32u + 3 * kRows + 4);  // + catalogue and permission entries
    EXPECT_EQ(Lines(ExportTable(path, "ObjectTbl")).size(), static_cast<std::size_t>(kRows));
}

// 200 columns make a table definition longer than one page: it continues on
// further definition pages.
TEST(WriteTables, WideTableDefinitionContinuesOnFurtherPages)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("wide.mdb");
    std::unique_ptr<DatabaseWriter> db;
    ASSERT_NO_THROW(DatabaseWriter::Create(path, &db));
    NewTable wide{"Wide", {}};
    std::vector<Value> row;
    std::string expected;
    // Each pass adds the column, its value and its expected field: even columns hold Text "v<c>",
    // odd ones Integer c, giving "v0|1|v2|3|…|v198|199".
    for (int c = 0; c < 200; ++c) {
        wide.columns.push_back(
            Col("Column number " + std::to_string(c), c % 2 ? JetType::Integer : JetType::Text, 5));
        row.push_back(c % 2 ? Value::Int(c) : Value::Text("v" + std::to_string(c)));
        expected += (c ? "|" : "") + (c % 2 ? std::to_string(c) : "v" + std::to_string(c));
    }
    ASSERT_NO_THROW(db->CreateTable(wide));
    // Keys the last two columns, 199 ascending and 198 descending.
    ASSERT_NO_THROW(db->CreateIndex(
        "Wide", NewIndex{"Last", {{"Column number 199", true}, {"Column number 198", false}}, false, false}));
    ASSERT_NO_THROW(db->Insert("Wide", row));
    ASSERT_NO_THROW(db->Close());
    const std::string file = qmtest::ReadFile(path);
    // Reads the four bytes at offset 4 of page 16, with 4096-byte pages, and requires them not all
    // zero.
    EXPECT_NE(file.substr(16 * 4096 + 4, 4), std::string(4, '\0'))
        << "the definition should name a next page";
    const CheckResult check = CheckDatabase(path);
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    // With no null or binary options the single row exports as one line and a newline.
    EXPECT_EQ(Shell("mdb-export -H -d '|' -Q " + Quote(path) + " Wide"), expected + "\n");
}

// Past 32 000 pages (128 MB) the global map and the table's page map no longer
// fit inline and become reference maps with bitmap pages of their own.
TEST(WriteTables, FilesPast128MegabytesUseReferenceMaps)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("huge.mdb");
    std::unique_ptr<DatabaseWriter> db;
    ASSERT_NO_THROW(DatabaseWriter::Create(path, &db));
    NewColumn text = Col("T", JetType::Text, 255);
    // Uncompressed text keeps every row at full size, so 700000 rows of 120 characters carry the
    // file past the 32 000-page mark.
    text.unicodeCompression = false;
    ASSERT_NO_THROW(db->CreateTable(NewTable{"Big", {Col("Id", JetType::Long), text}}));
    ASSERT_NO_THROW(db->CreateIndex("Big", NewIndex{kPrimaryKeyName, {{"Id", true}}, true, false}));
    const int kRows = 700000;
    for (int i = 0; i < kRows; ++i)
        ASSERT_NO_THROW(db->Insert(
            "Big", {Value::Int(i), Value::Text(std::string(120, static_cast<char>('a' + i % 26)))}));
    ASSERT_NO_THROW(db->Close());
    // Page 1 is the second 4096-byte page of the file.
    const std::string page1 = qmtest::ReadFile(path).substr(4096, 4096);
    // Bytes 14 and 15 of the page, read little-endian, give the offset of its first row.
    const std::size_t row0 =
        static_cast<unsigned char>(page1[14]) | (static_cast<unsigned char>(page1[15]) << 8);
    EXPECT_EQ(page1[row0], 0x01) << "the global map should be a reference map";
    const CheckResult check = CheckDatabase(path);
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    // The same 24 engine rows plus three catalogue and permission rows as in the first test.
    EXPECT_EQ(check.rows, 24u + kRows + 3);
    // wc -l counts the exported lines and prints the count followed by a newline.
    EXPECT_EQ(Shell("mdb-export -H " + Quote(path) + " Big | wc -l"), std::to_string(kRows) + "\n");
}

}  // namespace
