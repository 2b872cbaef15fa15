// The checker must notice the faults that make a file corrupt to Access even
// though lenient readers still read it.  Each case damages one thing in a
// freshly written, consistent file.  A wrong index entry is reported by its
// row, and only under a sort order whose keys the checker knows.  On files
// Access wrote, the lenient mode flags only real faults.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jet/check/Checker.h"
#include "jet/write/DatabaseWriter.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace {

using namespace jet;
using namespace jet::write;
using namespace jet::check;
constexpr std::size_t kPage = 4096;

std::uint32_t U32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(b[at + k]);
    return v;
}

// Writes a small file: table T (Id Long primary key, Name Text indexed, Memo),
// 600 rows so that the Name index has several leaves.
std::string WriteSample(const qmtest::TempDir& dir)
{
    const std::string path = dir.File("sample.mdb");
    std::unique_ptr<DatabaseWriter> db;
    EXPECT_NO_THROW(DatabaseWriter::Create(path, &db));
    NewColumn id, name, memo;
    id.name = "Id";
    id.type = JetType::Long;
    name.name = "Name";
    name.type = JetType::Text;
    name.textLength = 100;
    memo.name = "Notes";
    memo.type = JetType::Memo;
    EXPECT_NO_THROW(db->CreateTable(NewTable{"T", {id, name, memo}}));
    EXPECT_NO_THROW(db->CreateIndex("T", NewIndex{kPrimaryKeyName, {{"Id", true}}, true, false}));
    EXPECT_NO_THROW(db->CreateIndex("T", NewIndex{"Name", {{"Name", true}}, false, false}));
    for (int i = 0; i < 600; ++i)
        EXPECT_NO_THROW(db->Insert(
            "T", {Value::Int(i), Value::Text("name " + std::to_string(i * 37 % 600) + std::string(40, 'x')),
                  Value::Text(std::string(i == 5 ? 9000 : 10, 'n'))}));
    EXPECT_NO_THROW(db->Close());
    return path;
}

// First page of `type` owned by table T (its TDEF is page 16).
std::size_t FindPage(const std::string& file, char type, std::uint32_t owner, int nth = 0)
{
    for (std::size_t p = 16; p < file.size() / kPage; ++p)
        if (file[p * kPage] == type && U32(file, p * kPage + 4) == owner && nth-- == 0)
            return p;
    return 0;
}

TEST(WriteChecker, FindsEachKindOfDamage)
{
    qmtest::TempDir dir;
    const std::string path = WriteSample(dir);
    const std::string good = qmtest::ReadFile(path);
    ASSERT_TRUE(CheckDatabase(path).ok());
    const std::uint32_t table = 16;

    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
        const char* expected;  // part of the problem text
    } damages[] = {
        {"row count", [&](std::string& f) { f[table * kPage + 16] ^= 1; }, "rows"},
        {"swap two leaf entries' row bytes",
         [&](std::string& f) {
             const std::size_t leaf = FindPage(f, 0x04, table, 1);
             f[leaf * kPage + 480 + 8] ^= 0x01;  // first entry of a leaf of an index: key byte changed
         },
         "index"},
        {"page in use listed free",
         [&](std::string& f) {
             const std::size_t data = FindPage(f, 0x01, table);
             const std::size_t row0 = kPage + static_cast<unsigned char>(f[kPage + 14]) +
                                      (static_cast<unsigned char>(f[kPage + 15]) << 8);
             f[row0 + 5 + data / 8] |= static_cast<char>(1 << (data % 8));
         },
         "as free"},
        {"page past the end not free",
         [&](std::string& f) {
             const std::size_t row0 = kPage + static_cast<unsigned char>(f[kPage + 14]) +
                                      (static_cast<unsigned char>(f[kPage + 15]) << 8);
             const std::size_t past = f.size() / kPage + 3;
             f[row0 + 5 + past / 8] &= static_cast<char>(~(1 << (past % 8)));
         },
         "past the end"},
        {"broken leaf link",
         [&](std::string& f) {
             const std::size_t leaf = FindPage(f, 0x04, table, 1);
             f[leaf * kPage + 16] ^= 0x01;
         },
         "links"},
        {"long-value chain cut",
         [&](std::string& f) {
             for (std::size_t p = 16; p < f.size() / kPage; ++p)
                 if (f.compare(p * kPage + 4, 4, "LVAL") == 0 && f[p * kPage + 12] == 1 &&
                     f[p * kPage + 14] == 0x14 &&
                     f[p * kPage + 15] == 0x00) {    // a full chain row at offset 20
                     f[p * kPage + 20 + 1] ^= 0x7F;  // the page of its next-row pointer
                     return;
                 }
         },
         "long value"},
        {"distinct-key counter", [&](std::string& f) { f[table * kPage + 63 + 4] ^= 0x02; }, "distinct"},
    };
    for (const Damage& d : damages) {
        std::string bad = good;
        d.apply(bad);
        ASSERT_TRUE(bad != good) << d.name << ": nothing damaged";
        const std::string damaged = dir.File(std::string("damaged.mdb"));
        qmtest::WriteFile(damaged, bad);
        const CheckResult r = CheckDatabase(damaged);
        ASSERT_FALSE(r.ok()) << d.name;
        bool found = false;
        for (const std::string& p : r.problems)
            found = found || p.find(d.expected) != std::string::npos;
        EXPECT_TRUE(found) << d.name << ": " << r.problems.front();
    }
}

bool Mentions(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// A map of ours: table Trees (Id Long primary key, Name Text indexed) with
// three rows, small enough for each index to be one leaf page.
std::string WriteTrees(const qmtest::TempDir& dir)
{
    const std::string path = dir.File("trees.mdb");
    std::unique_ptr<DatabaseWriter> db;
    EXPECT_NO_THROW(DatabaseWriter::Create(path, &db));
    NewColumn id, name;
    id.name = "Id";
    id.type = JetType::Long;
    name.name = "Name";
    name.type = JetType::Text;
    name.textLength = 20;
    EXPECT_NO_THROW(db->CreateTable(NewTable{"Trees", {id, name}}));
    EXPECT_NO_THROW(db->CreateIndex("Trees", NewIndex{kPrimaryKeyName, {{"Id", true}}, true, false}));
    EXPECT_NO_THROW(db->CreateIndex("Trees", NewIndex{"ByName", {{"Name", true}}, false, false}));
    int n = 0;
    for (const char* tree : {"Alder", "Birch", "Cedar"})
        EXPECT_NO_THROW(db->Insert("Trees", {Value::Int(++n), Value::Text(tree)}));
    EXPECT_NO_THROW(db->Close());
    return path;
}

// Where the key of "Cedar" ends in the ByName leaf: its final 00; the
// entry's row pointer (page u24 BE, row u8) follows.
std::size_t CedarKeyEnd(const std::string& file)
{
    const std::string cedar("\x4d\x51\x4f\x4a\x69\x01\x00", 7);
    for (std::size_t p = 16; p < file.size() / kPage; ++p)
        if (file[p * kPage] == 0x04) {
            const std::size_t at = file.find(cedar, p * kPage + 480);
            if (at != std::string::npos && at < (p + 1) * kPage)
                return at + cedar.size() - 1;
        }
    ADD_FAILURE() << "no ByName entry for Cedar";
    return 0;
}

// The table definition that owns the ByName leaf.
std::size_t TreesTdef(const std::string& file)
{
    return U32(file, CedarKeyEnd(file) / kPage * kPage + 4) * kPage;
}

// Sets the sort order of the Text column of the table definition at `tdef`.
void SetNameSortOrder(std::string& file, std::size_t tdef, std::uint16_t lcid, std::uint8_t version)
{
    const std::uint32_t realIndexes = U32(file, tdef + 51);
    const std::size_t columns = tdef + 63 + 12 * realIndexes;
    for (std::size_t c = columns; c < columns + 2 * 25; c += 25)
        if (file[c] == 0x0A) {
            file[c + 11] = static_cast<char>(lcid & 0xFF);
            file[c + 12] = static_cast<char>(lcid >> 8);
            file[c + 14] = static_cast<char>(version);
            return;
        }
    ADD_FAILURE() << "no Text column";
}

TEST(CheckerOnAccessFiles, IndexProblemsNameTheRow)
{
    qmtest::TempDir dir;
    const std::string good = qmtest::ReadFile(WriteTrees(dir));
    ASSERT_TRUE(CheckDatabase(dir.File("trees.mdb")).ok());
    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
        std::vector<std::string> expected;  // parts of problem texts
    } damages[] = {
        {"key byte",
         [](std::string& f) { f[CedarKeyEnd(f)] = 0x01; },
         {"index ByName: the entry of row 2 of page",
          "([Name] 'Cedar') is 7f 4d 51 4f 4a 69 01 01, its values give "
          "7f 4d 51 4f 4a 69 01 00"}},
        {"row of the pointer",
         [](std::string& f) { f[CedarKeyEnd(f) + 4] = 0x09; },
         {"index ByName: an entry points at row 9 of page", "which holds no row",
          "index ByName: row 2 of page", "([Name] 'Cedar') has no entry"}},
    };
    for (const Damage& d : damages) {
        std::string bad = good;
        d.apply(bad);
        ASSERT_NE(bad, good) << d.name;
        const std::string file = dir.File("damaged.mdb");
        qmtest::WriteFile(file, bad);
        for (bool strict : {true, false}) {
            CheckOptions options;
            options.strict = strict;
            const CheckResult r = CheckDatabase(file, options);
            for (const std::string& part : d.expected)
                EXPECT_TRUE(Mentions(r.problems, part)) << d.name << ": " << part << "\n"
                                                        << Joined(r.problems);
            EXPECT_FALSE(Mentions(r.problems, "position")) << Joined(r.problems);
        }
    }
}

// A wrong key is found under the General legacy order (given, or as the
// database default) and passed over with a note under any other.
TEST(CheckerOnAccessFiles, OnlyKeysOfKnownSortOrdersAreRederived)
{
    qmtest::TempDir dir;
    std::string file = qmtest::ReadFile(WriteTrees(dir));
    const std::size_t tdef = TreesTdef(file);
    file[CedarKeyEnd(file)] = 0x01;
    struct Case {
        std::uint16_t lcid;
        std::uint8_t version;
        const char* note;  // nullptr: the keys are re-derived
    } cases[] = {
        {0x0409, 0, nullptr},
        {0x0000, 0, nullptr},  // the header's default, General legacy in our maps
        {0x041A, 0,
         "index ByName: entries not re-derived from the rows: column [Name] sorts by LCID 0x041A version 0"},
        {0x041F, 0, "sorts by LCID 0x041F version 0"},
        {0x0409, 1, "sorts by LCID 0x0409 version 1"},
    };
    for (const Case& c : cases) {
        SetNameSortOrder(file, tdef, c.lcid, c.version);
        qmtest::WriteFile(dir.File("sorted.mdb"), file);
        const CheckResult r = CheckDatabase(dir.File("sorted.mdb"), CheckOptions{false});
        const bool wrongKeyFound = Mentions(r.problems, "([Name] 'Cedar') is 7f");
        EXPECT_EQ(wrongKeyFound, c.note == nullptr) << c.lcid << "/" << int(c.version) << Joined(r.problems);
        if (c.note != nullptr) {
            EXPECT_TRUE(r.ok()) << Joined(r.problems);
            EXPECT_TRUE(Mentions(r.notes, c.note)) << Joined(r.notes);
        }
    }
}

TEST(CheckerOnAccessFiles, EveryFixturePassesTheLenientCheck)
{
    std::size_t checked = 0;
    for (const std::string& file : qmtest::FixtureFiles()) {
        const CheckResult r = CheckDatabase(file, CheckOptions{false});
        EXPECT_TRUE(r.ok()) << file << ":\n" << Joined(r.problems);
        if (Mentions(r.notes, "Jet 3"))
            continue;                     // a layout the checker does not read, and says so
        EXPECT_GE(r.tables, 4u) << file;  // the engine's own four at least
        EXPECT_GT(r.derivedEntries, 0u) << file;
        ++checked;
        // The strict rules are for our own maps; they still run to the end.
        CheckDatabase(file);
    }
    EXPECT_GE(checked, 15u);
}

// Its global usage map is a reference map whose only slot holds 0xFFFFFF80;
// the checker used to crash on it in strict mode.
TEST(CheckerOnAccessFiles, GlobalMapSlotHoldingNoPageIsEmpty)
{
    const std::string file = qmtest::Fixture("jackcess__testRefGlobalV2000.mdb");
    for (bool strict : {true, false}) {
        CheckOptions options;
        options.strict = strict;
        const CheckResult r = CheckDatabase(file, options);
        EXPECT_FALSE(Mentions(r.problems, "global map")) << Joined(r.problems);
        EXPECT_FALSE(Mentions(r.problems, "4294967168")) << Joined(r.problems);
        EXPECT_EQ(r.tables, 9u);
        EXPECT_GT(r.derivedEntries, 100u);
    }
    // Access left the row counter of MSysACEs stale: a note when lenient.
    const CheckResult lenient = CheckDatabase(file, CheckOptions{false});
    EXPECT_TRUE(lenient.ok()) << Joined(lenient.problems);
    EXPECT_TRUE(Mentions(lenient.notes, "MSysACEs: definition says 61 rows, the pages hold 64"))
        << Joined(lenient.notes);
}

}  // namespace
