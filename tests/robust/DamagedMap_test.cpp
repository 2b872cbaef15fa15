// Damaged maps through the whole program: each conversion ends with a clear
// message naming the file (or, where the damage touches nothing the run
// reads, converts), never a crash, a hang or a runaway allocation, and the
// source file is never changed.

#include "RobustTools.h"
#include "support/Fixtures.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <iostream>
#include <random>

namespace {

constexpr std::size_t kJetPage = 4096;
constexpr std::size_t kTdefTableType = 40;  // 'N' user table, 'S' system table
constexpr std::size_t kTdefOwnedRef = 55;   // row pointer to the owned-pages usage map
constexpr std::size_t kRowOffsets = 14;     // data page: u16 offsets of its rows
constexpr char kDataPage = 0x01, kTdefPage = 0x02, kUserTable = 'N';

std::uint32_t Get32(const std::string& b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
void Put32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

struct Outcome {
    int refused = 0;
    int converted = 0;
    int partial = 0;  // finished with records reported as not copied
    // Rows each table must have in a destination made by a successful run.
    std::map<std::string, long long> rows;
};

// Converts `bytes`, stored as `sourceName`, and checks the run's promises.
void ConvertDamaged(const qmtest::TempDir& dir, const std::string& sourceName, const std::string& bytes,
                    const std::string& what, Outcome& outcome)
{
    SCOPED_TRACE(what);
    std::string source = dir.File(sourceName);
    std::string dest = dir.File(sourceName.substr(sourceName.size() - 4) == ".mdb" ? "out.dbm" : "out.mdb");
    qmtest::WriteFile(source, bytes);
    std::filesystem::remove(dest);
    robust::RunResult r =
        robust::Run({robust::Bin("quenmark-convert"), "-q", source, dest}, 30, rlim_t{2} << 30);
    EXPECT_FALSE(r.timedOut) << "hangs";
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.output;
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 4) << "status " << r.status << "\n" << r.output;
    if (r.status == 1) {
        ++outcome.refused;
        EXPECT_NE(r.output.find(sourceName), std::string::npos)
            << "the message does not name the file: " << r.output;
    } else if (r.status == 4) {
        // Records that could not be copied were reported one by one.
        ++outcome.partial;
        EXPECT_NE(r.output.find("could not be copied"), std::string::npos) << r.output;
    } else {
        ++outcome.converted;
        // A run that reports success has lost nothing.
        MapFormat destFormat = dest.substr(dest.size() - 4) == ".mdb" ? kHarrowFormat : kTesselFormat;
        try {
            std::map<std::string, long long> got = robust::ReadWholeMap(dest, destFormat);
            for (const auto& [table, n] : outcome.rows)
                EXPECT_EQ(got[table], n) << "rows of " << table << " lost, yet the run succeeded";
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the destination of a successful run cannot be read: " << e.what();
        }
    }
    EXPECT_TRUE(qmtest::ReadFile(source) == bytes) << "the source was changed";
}

// Real Access files: a small one with one table, one whose single row holds
// long values over many pages, and one whose rows overflow to other pages.
class DamagedHarrow : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        std::string fixture = qmtest::Fixture(GetParam());
        original_ = qmtest::ReadFile(fixture);
        ASSERT_FALSE(original_.empty()) << fixture;
        // The rows a successful run must carry over, as mdbtools counts them
        // (names with a space are system objects to the engine: skipped).
        std::string tables = robust::Run({"/usr/bin/mdb-tables", "-1", fixture}).output;
        std::size_t at = 0;
        for (std::size_t end; (end = tables.find('\n', at)) != std::string::npos; at = end + 1) {
            std::string table = tables.substr(at, end - at);
            if (table.empty() || table.find(' ') != std::string::npos)
                continue;
            expected_.rows[table] = std::stoll(robust::Run({"/usr/bin/mdb-count", fixture, table}).output);
        }
        ASSERT_FALSE(expected_.rows.empty());
    }
    Outcome Expected() const { return expected_; }
    void Summary(const char* what, const Outcome& o) const
    {
        std::cout << GetParam() << ", " << what << ": " << o.refused << " refused, " << o.converted
                  << " converted, " << o.partial << " with records reported lost\n";
    }
    std::string original_;
    Outcome expected_;
    qmtest::TempDir dir_;
};

TEST_P(DamagedHarrow, UndamagedFixtureConverts)
{
    Outcome o = Expected();
    ConvertDamaged(dir_, "damaged.mdb", original_, "undamaged", o);
    EXPECT_EQ(o.converted, 1);
}

TEST_P(DamagedHarrow, TruncatedAtEveryPageAndMidPage)
{
    Outcome o = Expected();
    std::size_t pages = original_.size() / kJetPage;
    for (std::size_t p = 1; p < pages; ++p) {
        ConvertDamaged(dir_, "damaged.mdb", original_.substr(0, p * kJetPage),
                       "cut at page " + std::to_string(p), o);
        ConvertDamaged(dir_, "damaged.mdb", original_.substr(0, p * kJetPage + kJetPage / 2 + 3),
                       "cut inside page " + std::to_string(p), o);
    }
    // Cut before the catalogue, most of the file is missing: these must be refused.
    EXPECT_GT(o.refused, 0);
    Summary("truncated", o);
}

TEST_P(DamagedHarrow, PageWithItsTypeByteChanged)
{
    Outcome o = Expected();
    std::size_t pages = original_.size() / kJetPage;
    for (std::size_t p = 1; p < pages; ++p) {
        std::string bytes = original_;
        char& type = bytes[p * kJetPage];
        type = type == kDataPage ? kTdefPage : kDataPage;
        ConvertDamaged(dir_, "damaged.mdb", bytes, "type byte of page " + std::to_string(p), o);
    }
    EXPECT_GT(o.refused, 0);
    Summary("page types changed", o);
}

TEST_P(DamagedHarrow, UsageMapsClaimPagesBeyondTheFile)
{
    std::string bytes = original_;
    std::size_t pages = bytes.size() / kJetPage;
    int maps = 0;
    for (std::size_t p = 2; p < pages; ++p) {
        std::size_t tdef = p * kJetPage;
        if (bytes[tdef] != kTdefPage || bytes[tdef + kTdefTableType] != kUserTable)
            continue;
        // Row pointer: byte 0 row number, bytes 1-3 page number.
        std::uint32_t ref = Get32(bytes, tdef + kTdefOwnedRef);
        std::size_t holder = std::size_t(ref >> 8) * kJetPage, row = ref & 0xFF;
        ASSERT_LT(holder, bytes.size());
        std::size_t start = holder + (std::uint8_t(bytes[holder + kRowOffsets + 2 * row]) |
                                      (std::uint8_t(bytes[holder + kRowOffsets + 2 * row + 1]) & 0x1F) << 8);
        if (bytes[start] == 0) {
            // Inline map: start page, then a bitmap; every bit now names a page past the end.
            Put32(bytes, start + 1, std::uint32_t(pages + 64) & ~7u);
            for (std::size_t i = 0; i < 32; ++i)
                bytes[start + 5 + i] = char(0xFF);
        } else {
            // Reference map: its first bitmap page lies past the end.
            Put32(bytes, start + 1, std::uint32_t(pages + 100));
        }
        ++maps;
    }
    ASSERT_GT(maps, 0);
    Outcome o = Expected();
    ConvertDamaged(dir_, "damaged.mdb", bytes, "usage maps beyond the file", o);
    EXPECT_EQ(o.refused, 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedHarrow,
                         ::testing::Values("meza__test.mdb", "jackcess__test2V2003.mdb",
                                           "jackcess__overflowTestV2000.mdb"),
                         [](const auto& info) { return robust::FixtureTestName(info.param); });

TEST(DamagedTessel, GarbageAfterAValidHeaderAndTruncatedMaps)
{
    qmtest::TempDir dir;
    std::string made = dir.File("made.dbm");
    qmtest::MakeSampleMap(made);
    // Enough rows to span several pages.
    qmtest::RunSqlite(made, {"CREATE TABLE Filler (N INTEGER, T TEXT)",
                             "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
                             "INSERT INTO Filler SELECT x, printf('%.*c', x % 200, 't') FROM c"});
    const std::string original = qmtest::ReadFile(made);
    ASSERT_GT(original.size(), 16384u);
    std::mt19937 rng(4711);
    auto garbageAfter = [&](std::size_t keep) {
        std::string bytes = original;
        for (std::size_t i = keep; i < bytes.size(); ++i)
            bytes[i] = char(rng());
        return bytes;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage after the 100-byte header", garbageAfter(100)},
        {"garbage after the first page", garbageAfter(1024)},
        {"garbage after the first pages", garbageAfter(4096)},
        {"header only", original.substr(0, 100)},
        {"cut inside the header", original.substr(0, 40)},
        {"cut after one page", original.substr(0, 1024)},
        {"cut mid-page", original.substr(0, 1500)},
        {"cut at half", original.substr(0, original.size() / 2)},
        {"cut one page short", original.substr(0, original.size() - 1024)},
        {"cut one byte short", original.substr(0, original.size() - 1)},
    };
    Outcome o{0, 0, 0, {{"ZoneTbl", 2}, {"ObjectTbl", 3}, {"Filler", 2000}}};
    for (const auto& [what, bytes] : cases)
        ConvertDamaged(dir, "world.dbm", bytes, what, o);
    EXPECT_GE(o.refused, 3);
    std::cout << "damaged Tessel maps: " << o.refused << " refused, " << o.converted << " converted, "
              << o.partial << " with records reported lost\n";
}

}  // namespace
