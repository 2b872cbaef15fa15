// Damaged files end with a jet::Error naming the file, never a crash, a hang
// or an unbounded allocation.  Each case copies a fixture, damages one
// structure and reads everything.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>

#include "jet/ReaderTools.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "jet/read/Database.h"
#include "jet/write/DatabaseWriter.h"

namespace {

constexpr size_t kPage = 4096;

std::string FixtureBytes(const std::string& name)
{
    return qmtest::ReadFile(qmtest::Fixture(name));
}

void Put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}
void Put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
uint16_t Get16(const std::string& b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}
uint32_t Get32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Opens the file and reads every row of every table; returns the error, or
// none when everything read.
std::optional<jet::Error> ReadEverythingFails(const std::string& path)
{
    try {
        auto db = jet::Database::Open(path);
        for (const std::string& name : db->TableNames()) {
            auto t = db->OpenTable(name);
            auto c = t->Scan();
            while (c->Next())
                for (size_t i = 0; i < c->ColumnCount(); ++i)
                    c->Get(i);
            std::vector<jet::Value> last;
            t->LastRow(last);
        }
    } catch (const jet::Error& e) {
        return e;
    }
    return std::nullopt;
}

// The same as a message, "" when everything read.
std::string ReadEverything(const std::string& path)
{
    const std::optional<jet::Error> e = ReadEverythingFails(path);
    return e ? e->what() : "";
}

class DamagedFile : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes)
    {
        std::string path = dir_.File("damaged.mdb");
        qmtest::WriteFile(path, bytes);
        return path;
    }
    qmtest::TempDir dir_;
};

TEST_F(DamagedFile, StructuralFaultsEndWithAClearMessage)
{
    struct Case {
        const char* what;
        const char* fixture;
        std::function<void(std::string&)> damage;
        const char* expected;  // part of the message
    };
    const std::vector<Case> cases = {
        {"not a database", "meza__test.mdb", [](std::string& b) { b[4] = 'X'; }, "not an Access"},
        {"cut inside the header", "meza__test.mdb", [](std::string& b) { b.resize(100); }, "too short"},
        {"cut before the catalogue", "meza__test.mdb", [](std::string& b) { b.resize(2 * kPage); },
         "truncated"},
        // Table merchant_taylors has its definition on page 15.
        {"definition page of the wrong type", "meza__test.mdb", [](std::string& b) { b[15 * kPage] = 0x01; },
         "not a table definition"},
        // Its rows are on page 17, a page in use: no longer a data page, it is damage.
        {"data page of the wrong type", "meza__test.mdb", [](std::string& b) { b[17 * kPage] = 0x02; },
         "page 17 of its page map is not one of its data pages"},
        {"definition chain loops", "meza__test.mdb",
         [](std::string& b) {
             Put32(b, 15 * kPage + 4, 15);          // next page = itself
             Put32(b, 15 * kPage + 8, 20 * kPage);  // and it claims to be long
         },
         "loop"},
        {"absurd column count", "meza__test.mdb", [](std::string& b) { Put16(b, 15 * kPage + 45, 60000); },
         "do not fit"},
        // Table test of fixedNumericTestV2003 (TDEF page 26) has Decimal columns.
        {"absurd Decimal scale", "jackcess__fixedNumericTestV2003.mdb",
         [](std::string& b) {
             size_t tdef = 26 * kPage;
             size_t descriptors = tdef + 63 + 12 * Get32(b, tdef + 51);
             for (size_t i = 0; i < Get16(b, tdef + 45); ++i)
                 if (b[descriptors + 25 * i] == 0x10)
                     b[descriptors + 25 * i + 12] = char(200);
         },
         "scale 200"},
        // testV2000.Table1's first row (page 27 at 0xFB8) has its Date/Time at fixed offset 15.
        {"impossible date", "jackcess__testV2000.mdb",
         [](std::string& b) {
             double huge = 1e300;
             std::memcpy(&b[27 * kPage + 0xFB8 + 2 + 15], &huge, sizeof huge);
         },
         "outside the years 100 to 9999"},
        {"file cut in the middle of the data", "format-corpus__reviews.mdb",
         [](std::string& b) { b.resize(30 * kPage); }, "beyond the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = FixtureBytes(c.fixture);
        ASSERT_FALSE(bytes.empty());
        c.damage(bytes);
        std::string message = ReadEverything(Write(bytes));
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_NE(message.find("damaged.mdb"), std::string::npos) << message;
    }
}

// The page and table of a fault, as the error carries them apart from the
// message: the intact file's own definitions give the page each case expects.
jet::TableDef DefinitionOf(const std::string& path, const std::string& table)
{
    return jet::Database::Open(path)->OpenTable(table)->Definition();
}

// The first data page of the table whose definition is on `tdefPage`.
uint32_t DataPageOf(const std::string& bytes, uint32_t tdefPage)
{
    for (size_t p = 1; p < bytes.size() / kPage; ++p)
        if (bytes[p * kPage] == 0x01 && Get32(bytes, p * kPage + 4) == tdefPage)
            return uint32_t(p);
    return 0;
}

// A file of one table, Notes, whose one row holds a Memo too long for its
// row: the text lies in rows of its own (long-value pages).
std::string WriteNotes(const std::string& path)
{
    std::unique_ptr<jet::write::DatabaseWriter> db;
    jet::write::DatabaseWriter::Create(path, &db);
    jet::write::NewTable table{"Notes", {{"Id"}, {"Note", jet::write::JetType::Memo}}};
    db->CreateTable(table);
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "\xd0\xb6";  // not Latin-1, so not compressed
    db->Insert("Notes", {jet::Value::Int(1), jet::Value::Text(text)});
    db->Close();
    return path;
}

// Damage found in a table names its page and table apart from the message
// too; damage outside any table names neither.
TEST_F(DamagedFile, DamageCarriesItsPageAndTable)
{
    const std::string meza = qmtest::Fixture("meza__test.mdb");
    const std::string notes = WriteNotes(dir_.File("notes.mdb"));
    struct Case {
        const char* what;
        std::string file;
        // Damages the bytes; gives the page the error should carry.
        std::function<std::optional<std::uint32_t>(std::string&)> damage;
        const char* table;
        const char* message;  // part of the message
    };
    const std::vector<Case> cases = {
        {"not a database", meza,
         [](std::string& b) {
             b[4] = 'X';
             return std::nullopt;
         },
         "", "not an Access"},
        {"data page of the wrong type", meza,
         [](std::string& b) {
             b[17 * kPage] = 0x02;
             return 17;
         },
         "merchant_taylors", "is not one of its data pages"},
        {"impossible date", qmtest::Fixture("jackcess__testV2000.mdb"),
         [](std::string& b) {
             double huge = 1e300;
             std::memcpy(&b[27 * kPage + 0xFB8 + 2 + 15], &huge, sizeof huge);
             return 27;
         },
         "Table1", "outside the years 100 to 9999"},
        {"definition page of the wrong type", meza,
         [](std::string& b) {
             b[15 * kPage] = 0x01;
             return 15;
         },
         "merchant_taylors", "not a table definition"},
        // The catalogue's first column name "Id" (length 4, UTF-16) becomes "Xd".
        {"catalogue without its Id column", meza,
         [](std::string& b) {
             const size_t at = b.find(std::string("\x04\x00"
                                                  "I\x00"
                                                  "d\x00",
                                                  6),
                                      2 * kPage);
             EXPECT_LT(at, 3 * kPage);
             if (at < 3 * kPage)
                 b[at + 2] = 'X';
             return 2;
         },
         "MSysObjects", "lacks its Id, Name or Type column"},
        {"usage map of an unknown type", meza,
         [&](std::string& b) {
             const uint32_t map = DefinitionOf(meza, "merchant_taylors").ownedRef;
             const size_t page = size_t(map >> 8) * kPage;
             b[page + (Get16(b, page + 14 + 2 * (map & 0xFF)) & 0x1FFF)] = 7;
             return map >> 8;
         },
         "merchant_taylors", "unknown map type 7"},
        // Every long-value page turned into an index page: the Memo's
        // descriptor points at a page that holds no rows.
        {"long value on a page of the wrong type", notes,
         [&](std::string& b) {
             for (size_t p = 1; p < b.size() / kPage; ++p)
                 if (b[p * kPage] == 0x01 && b.compare(p * kPage + 4, 4, "LVAL") == 0)
                     b[p * kPage] = 0x04;
             return DataPageOf(b, DefinitionOf(notes, "Notes").page);
         },
         "Notes", "column 'Note': the long-value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = qmtest::ReadFile(c.file);
        ASSERT_FALSE(bytes.empty());
        const std::optional<std::uint32_t> page = c.damage(bytes);
        const std::optional<jet::Error> e = ReadEverythingFails(Write(bytes));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Kind(), jet::ErrorKind::Damaged) << e->what();
        EXPECT_NE(std::string(e->what()).find(c.message), std::string::npos) << e->what();
        EXPECT_EQ(e->Page(), page) << e->what();
        EXPECT_EQ(e->Table(), c.table) << e->what();
    }
}

// The 22 970-byte OLE value of test2V2003 is a chain of LVAL rows; pointing
// its second row back at the first must not loop.
TEST_F(DamagedFile, LongValueChainLoopIsCaught)
{
    std::string bytes = FixtureBytes("jackcess__test2V2003.mdb");
    ASSERT_FALSE(bytes.empty());
    // Find the chain rows: rows on LVAL pages whose 4-byte header points on.
    size_t pages = bytes.size() / kPage;
    std::pair<uint32_t, uint32_t> first{0, 0};
    for (uint32_t p = 0; p < pages; ++p) {
        size_t base = size_t(p) * kPage;
        if (bytes[base] != 0x01 || std::memcmp(&bytes[base + 4], "LVAL", 4) != 0)
            continue;
        if (Get32(bytes, base + 8) != 0 && first.first == 0)
            first = {p, 0};  // first page of a chain has a stamp
    }
    ASSERT_NE(first.first, 0u) << "no chained long value found";
    // Point the first row's successor back at the first row.
    size_t base = size_t(first.first) * kPage;
    size_t start = Get16(bytes, base + 14) & 0x1FFF;
    uint32_t secondPage = Get32(bytes, base + start) >> 8;
    uint32_t secondRow = uint8_t(bytes[base + start]);
    ASSERT_NE(secondPage, 0u);
    size_t base2 = size_t(secondPage) * kPage;
    size_t start2 = Get16(bytes, base2 + 14 + 2 * secondRow) & 0x1FFF;
    bytes[base2 + start2] = 0;
    bytes[base2 + start2 + 1] = char(first.first);
    bytes[base2 + start2 + 2] = char(first.first >> 8);
    bytes[base2 + start2 + 3] = char(first.first >> 16);
    std::string message = ReadEverything(Write(bytes));
    EXPECT_NE(message.find("loops"), std::string::npos) << message;
}

// Random damage anywhere after the header: reading must end, with the rows or
// with an Error; never a crash.
TEST_F(DamagedFile, RandomByteDamageNeverCrashes)
{
    for (const char* name : {"meza__test.mdb", "jackcess__test2V2003.mdb", "jackcess__test2V1997.mdb",
                             "jackcess__overflowTestV2000.mdb", "jackcess__binIdxTestV2010.accdb"}) {
        SCOPED_TRACE(name);
        const std::string original = FixtureBytes(name);
        ASSERT_FALSE(original.empty());
        std::mt19937 rng(12345);
        int errors = 0;
        for (int round = 0; round < 150; ++round) {
            std::string bytes = original;
            size_t pageSize = bytes[0x14] == 0 ? 2048 : 4096;
            for (int k = 0; k < 8; ++k) {
                size_t at = pageSize + rng() % (bytes.size() - pageSize);
                bytes[at] = char(rng());
            }
            errors += !ReadEverything(Write(bytes)).empty();
        }
        SUCCEED() << errors << " of 150 damaged copies were refused";
    }
}

}  // namespace
