// What the writer refuses, with a message that says why, and that a refusal
// leaves the file consistent.

#include <gtest/gtest.h>

#include <string>

#include "jet/ReaderTools.h"
#include "jet/read/Database.h"
#include "jet/check/Checker.h"
#include "jet/write/DatabaseWriter.h"
#include "jet/write_test_support.h"
#include "support/TempDir.h"

namespace {

using namespace jet;
using namespace jet::write;
using namespace jet::check;

// `step` is refused as a misuse, with a message holding `part`.
template <typename Step>
void ExpectRefused(Step&& step, const std::string& part)
{
    // Thrown runs the step and hands back the jet::Error it threw, or nothing if the step was
    // accepted; a refusal must be of kind Misuse, not Fault, and its message must contain the
    // given part.
    const std::optional<jet::Error> e = jetwritetest::Thrown(step);
    ASSERT_TRUE(e) << "accepted; expected a message with: " << part;
    EXPECT_EQ(e->Kind(), jet::ErrorKind::Misuse) << e->what();
    EXPECT_NE(std::string(e->what()).find(part), std::string::npos) << e->what();
}

// Every column gets a text length of 10, numeric ones too; for Text columns this is the limit that
// the "longer than the column's 10 characters" refusal below checks.
NewColumn Col(const std::string& name, JetType type)
{
    NewColumn c;
    c.name = name;
    c.type = type;
    c.textLength = 10;
    return c;
}

TEST(WriteErrors, RefusedDefinitionsAndRowsLeaveAConsistentFile)
{
    // Zones has Id as its primary key and a required Name with the index ByName, whose last flag
    // makes it refuse equal keys; each refused step below must leave the file as it was.
    qmtest::TempDir dir;
    const std::string path = dir.File("e.mdb");
    std::unique_ptr<DatabaseWriter> db;
    ASSERT_NO_THROW(DatabaseWriter::Create(path, &db));
    NewColumn name = Col("Name", JetType::Text);
    name.required = true;
    ASSERT_NO_THROW(
        db->CreateTable({"Zones", {Col("Id", JetType::Long), name, Col("Label", JetType::Text)}}));
    ASSERT_NO_THROW(db->CreateIndex("Zones", {kPrimaryKeyName, {{"Id", true}}, true, false}));
    ASSERT_NO_THROW(db->CreateIndex("Zones", {"ByName", {{"Name", true}}, false, true}));

    // Definitions.
    ExpectRefused([&] { db->CreateTable({"zones", {Col("A", JetType::Long)}}); }, "already exists");
    ExpectRefused(
        [&] {
            db->CreateTable({"msysobjects", {Col("A", JetType::Long)}});
        },
        "the name msysobjects is taken by the system table MSysObjects");
    ExpectRefused([&] { db->CreateTable({"Bad.Name", {Col("A", JetType::Long)}}); }, "does not allow");
    ExpectRefused(
        [&] {
            db->CreateTable({std::string(65, 'x'), {Col("A", JetType::Long)}});
        },
        "longer than 64");
    ExpectRefused(
        [&] {
            // "A" and "a" count as the same column name, for the same reason.
            db->CreateTable({"T", {Col("A", JetType::Long), Col("a", JetType::Text)}});
        },
        "two columns");
    ExpectRefused([&] { db->CreateTable({"T", {}}); }, "1 to 255 columns");
    ExpectRefused(
        [&] {
            // A second primary key is refused even under a new index name.
            db->CreateIndex("Zones", {"Second", {{"Id", true}}, true, false});
        },
        "already has a primary key");
    ExpectRefused(
        [&] {
            // "byname" matches the index name ByName without regard to case, although it is on
            // another column.
            db->CreateIndex("Zones", {"byname", {{"Label", true}}, false, false});
        },
        "already has an index");
    ExpectRefused([&] { db->CreateIndex("Zones", {"X", {{"Nope", true}}, false, false}); }, "no column Nope");
    ExpectRefused(
        [&] {
            db->CreateIndex("Nowhere", {"X", {{"Id", true}}, false, false});
        },
        "no table named Nowhere");

    // Rows.
    ASSERT_NO_THROW(db->Insert("Zones", {Value::Int(1), Value::Text("North"), Value::Null()}));
    ExpectRefused(
        [&] {
            db->Insert("Zones", {Value::Int(1), Value::Text("South"), Value::Null()});
        },
        "duplicate a key");
    // "NORTH " duplicates "North" in ByName: text keys ignore case and trailing spaces, as "Room"
    // and "ROOM" or "x  " and "x" share keys in the index key tests.
    ExpectRefused(
        [&] {
            db->Insert("Zones", {Value::Int(2), Value::Text("NORTH "), Value::Null()});
        },
        "duplicate a key");
    ExpectRefused(
        [&] {
            // A NULL Id is refused because Id is the primary key; a NULL Name is refused because
            // Name is required.
            db->Insert("Zones", {Value::Null(), Value::Text("East"), Value::Null()});
        },
        "cannot hold a NULL");
    ExpectRefused(
        [&] {
            db->Insert("Zones", {Value::Int(3), Value::Null(), Value::Null()});
        },
        "requires a value");
    ExpectRefused(
        [&] {
            db->Insert("Zones", {Value::Int(4), Value::Text("x"), Value::Text(std::string(11, 'y'))});
        },
        "longer than the column's 10 characters");
    // A character outside the Basic Multilingual Plane is indexed like any other.
    ASSERT_NO_THROW(db->Insert("Zones", {Value::Int(8), Value::Text("\xF0\x9F\x8F\xA0"), Value::Null()}));
    ASSERT_NO_THROW(db->Insert("Zones", {Value::Int(5), Value::Text("Мир"), Value::Null()}));
    ExpectRefused(
        [&] {
            // 3e10 is beyond a Long's 32-bit range, so the conversion is refused rather than
            // truncated.
            db->Insert("Zones", {Value::Double(3e10), Value::Text("W"), Value::Null()});
        },
        "out of range");
    // One value for a three-column table; a row must give a value for every column.
    ExpectRefused([&] { db->Insert("Zones", {Value::Int(6)}); }, "3 columns");
    ASSERT_NO_THROW(db->Insert("Zones", {Value::Int(7), Value::Text("West"), Value::Text("Мир")}));
    ASSERT_NO_THROW(db->Close());

    const CheckResult check = CheckDatabase(path);
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    // Four of these rows are the accepted Zones inserts, with Ids 1, 8, 5 and 7; none of the
    // refused inserts may add a row.
    EXPECT_EQ(check.rows, 24u + 4 + 1 + 2);
}

TEST(WriteErrors, TheSizeLimitIsRefusedBeforeItIsReachedAndTheFileStaysUsable)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("big.mdb");
    std::unique_ptr<DatabaseWriter> db;
    // The third argument to Create caps the file at 200 pages (819200 bytes), which makes the
    // limit reachable in a test.
    const std::uint32_t kLimit = 200;  // pages; the real limit is 2 GB
    ASSERT_NO_THROW(DatabaseWriter::Create(path, &db, kLimit));
    NewColumn text = Col("Text", JetType::Text);
    text.textLength = 255;
    ASSERT_NO_THROW(db->CreateTable({"Fill", {Col("Id", JetType::Long), text}}));
    ASSERT_NO_THROW(db->CreateIndex("Fill", {kPrimaryKeyName, {{"Id", true}}, true, false}));
    std::optional<jet::Error> refused;
    int rows = 0;
    // Each pass stores the outcome in refused, so the loop stops at the first refusal, with rows
    // holding the number of accepted inserts.
    while (!(refused = jetwritetest::Thrown([&] {
                 db->Insert("Fill", {Value::Int(rows), Value::Text(std::string(250, 'z'))});
             })))
        ++rows;
    // The message names the real 2 GB limit even when the cap is lower.
    EXPECT_NE(std::string(refused->what()).find("2 GB"), std::string::npos) << refused->what();
    // Over 1000 accepted rows shows the refusal does not come early; the size check then shows the
    // cap was never passed.
    EXPECT_GT(rows, 1000);
    ASSERT_NO_THROW(db->Close());
    const CheckResult check = CheckDatabase(path);
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    EXPECT_LE(qmtest::ReadFile(path).size(), static_cast<std::size_t>(kLimit) * 4096);
}

// A table named "Msysfoo" was refused with "a table named Msysfoo already
// exists".  Only the system tables' own names are taken; a name that merely
// begins like theirs is an ordinary user table, which every reader lists.
TEST(WriteErrors, ATableNamedLikeASystemTableIsAnOrdinaryUserTable)
{
    qmtest::TempDir dir;
    const std::string path = dir.File("m.mdb");
    const std::vector<std::string> names = {"Msysfoo", "MSysZones", "msysACEsx"};
    std::unique_ptr<DatabaseWriter> db;
    ASSERT_NO_THROW(DatabaseWriter::Create(path, &db));
    for (const std::string& name : names) {
        ASSERT_NO_THROW(db->CreateTable({name, {Col("Id", JetType::Long)}})) << name;
        ASSERT_NO_THROW(db->Insert(name, {Value::Int(7)})) << name;
    }
    ASSERT_NO_THROW(db->Close());

    const CheckResult check = CheckDatabase(path);
    for (const std::string& p : check.problems)
        ADD_FAILURE() << p;
    // The names are sorted on every side, because no reader is relied on to list tables in
    // creation order.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> ours = jet::Database::Open(path)->TableNames();
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, sorted);
    std::vector<std::string> listed =
        jettest::Split(jettest::Run("mdb-tables -1 " + jettest::Quote(path)), "\n");
    // Splitting the output on newlines leaves an empty last entry, which is removed before the
    // names are compared.
    listed.erase(std::remove(listed.begin(), listed.end(), ""), listed.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, sorted) << "mdb-tables";
    std::vector<std::string> read;
    // A third reader must also list each table as a user table holding the single row inserted
    // above.
    for (const jettest::ReaderTable& t : jettest::MdbReader(path)) {
        read.push_back(t.name);
        EXPECT_EQ(t.rowCount, 1) << t.name;
    }
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, sorted) << "mdb-reader";
}

}  // namespace
