// Access leaves the row count of a table definition stale.  A map whose
// counts are off by any amount converts with every row its pages hold, and
// the run logs the difference; the driver tells both figures apart.

#include "support/Fixtures.h"
#include "RobustTools.h"
#include "jet/read/Database.h"
#include "jet/read/TableDef.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Page sizes and row-count offsets pick where a table's stored count sits: a definition on page p
// lies at p times the page size, and its count a fixed number of bytes in.
constexpr std::size_t kJetPage = 4096;
constexpr std::size_t kJet4RowCount = 16, kJet3RowCount = 12;  // u32 in the definition's header
constexpr std::size_t kJet3PageSize = 2048;

// A user table paired with the byte offset at which the test overwrites its stored row count.
struct CountedTable {
    std::string name;
    std::size_t countAt = 0;  // file offset of its row count
};

// The user tables of an Access file with where their counts are stored.
std::vector<CountedTable> CountedTables(const std::string& path)
{
    auto db = jet::Database::Open(path);
    // Version 0 takes the 2048-byte pages and offset 12, any other version 4096 and 16; a
    // definition on page 3 of a 4096-byte file has its count at 3*4096+16 = 12304.
    bool jet3 = db->Version() == 0;
    std::vector<CountedTable> tables;
    for (const std::string& name : db->TableNames()) {
        std::size_t page = db->OpenTable(name)->Definition().page;
        tables.push_back(
            {name, page * (jet3 ? kJet3PageSize : kJetPage) + (jet3 ? kJet3RowCount : kJet4RowCount)});
    }
    return tables;
}

// Writes `v` low byte first, so 0x01020304 lands as 04 03 02 01 starting at `at`.
void Put32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

class StaleCount : public ::testing::TestWithParam<const char*> {};

TEST_P(StaleCount, EveryRowArrivesAndTheDifferenceIsLogged)
{
    std::string fixture = qmtest::Fixture(GetParam());
    std::string original = qmtest::ReadFile(fixture);
    std::map<std::string, long long> rows = robust::ReadWholeMap(fixture, kHarrowFormat);
    std::vector<CountedTable> tables = CountedTables(fixture);
    // With no tables every later loop would pass without checking anything.
    ASSERT_FALSE(tables.empty());
    // The rows there are, as mdbtools counts them in the untouched file.
    for (const CountedTable& t : tables)
        ASSERT_EQ(rows[t.name], std::stoll(robust::Run({"/usr/bin/mdb-count", fixture, t.name}).output))
            << t.name;

    struct Case {
        const char* what;
        long long delta;  // added to the true count; kZero: the count is 0
    };
    // A delta far below any real count, so it cannot collide with the other cases; it sets the
    // count to 0 outright instead of being added.
    constexpr long long kZero = -1000000;
    const std::vector<Case> cases = {
        {"one row too many", 1}, {"one row too few", -1}, {"counts none", kZero}, {"far too many", 100000}};
    qmtest::TempDir dir;
    std::string log = dir.File("run.log");
    // Set before any run so each converter process inherits it and logs to this file.
    setenv("QM_LOG_FILE", log.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = original;
        std::map<std::string, long long> claimed;
        for (const CountedTable& t : tables) {
            // With 5 true rows, "one row too few" stores 4; for a table with 0 rows it clamps to
            // 0, which equals the truth, so no note is expected.
            long long n = c.delta == kZero ? 0 : std::max(0LL, rows[t.name] + c.delta);
            Put32(bytes, t.countAt, std::uint32_t(n));
            claimed[t.name] = n;
        }
        std::string stale = dir.File("stale.mdb"), dest = dir.File("stale.dbm");
        qmtest::WriteFile(stale, bytes);
        // Each case starts with no earlier result, and the removed log holds only this run's
        // lines.
        std::filesystem::remove(dest);
        std::filesystem::remove(log);
        robust::RunResult r = robust::Run({robust::Bin("quenmark-convert"), "-q", stale, dest});
        ASSERT_EQ(r.status, 0) << r.output;

        std::map<std::string, long long> got = robust::ReadWholeMap(dest, kTesselFormat);
        std::string logged = qmtest::ReadFile(log);
        auto source = CreateMapConnection(stale, kHarrowFormat);
        // Set before Connect so the stale file is opened for reading only.
        source->ReadOnly = true;
        source->Connect();
        for (const CountedTable& t : tables) {
            if (t.name.find(' ') != std::string::npos)
                continue;
            EXPECT_EQ(got[t.name], rows[t.name]) << t.name;
            // Reading back the patched value shows Put32 hit the count the driver reads.
            EXPECT_EQ(source->StoredRowCount(t.name), claimed[t.name]) << t.name;
            std::string note = "Table " + t.name + ": " + std::to_string(rows[t.name]) +
                               " rows found, its definition counts " + std::to_string(claimed[t.name]);
            // The note must appear exactly when the stored count differs from the rows found.
            EXPECT_EQ(logged.find(note) != std::string::npos, claimed[t.name] != rows[t.name])
                << note << "\n"
                << logged.substr(0, 2000);
        }
    }
    // Cleared so later tests in the process do not write to this log.
    unsetenv("QM_LOG_FILE");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StaleCount,
                         ::testing::Values("meza__test.mdb", "jackcess__test2V2003.mdb",
                                           "jackcess__test2V1997.mdb"),
                         [](const auto& info) { return robust::FixtureTestName(info.param); });

TEST(StoredRowCount, ATesselMapKeepsNone)
{
    qmtest::TempDir dir;
    std::string map = dir.File("m.dbm");
    auto connection = CreateMapConnection(map, kTesselFormat);
    connection->Connect();
    connection->ExecuteDirect("CREATE TABLE T (A INTEGER)");
    // A Tessel map reports no stored count at all, not zero.
    EXPECT_EQ(connection->StoredRowCount("T"), std::nullopt);
}

}  // namespace
