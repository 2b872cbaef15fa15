// A run killed outright (SIGKILL) at many moments: the source never changes,
// the backup is the old destination byte for byte, and the destination is
// absent or a readable map whose tables are all complete but the last.

#include "RobustTools.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using Counts = std::map<std::string, long long>;

const std::vector<std::string> kTables = {"ZoneTbl", "ObjectTbl", "ExitTbl"};
constexpr int kRows = 20000;
// Moments of the kill, as fractions of an uninterrupted run's duration.
const double kKillPoints[] = {0.01, 0.03, 0.06, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.97};

// What the killed runs left behind, for the test's summary.
struct Observed {
    int emptyFile = 0;        // a Tessel destination of 0 bytes
    int hotJournal = 0;       // a Tessel destination with an unfinished transaction's journal
    int refusedReadOnly = 0;  // ... that a read-only open refused
    std::string readOnlyMessage;
};

// Checks a destination left by a killed run against the complete result.
void ExpectPartialPrefix(const std::string& dest, MapFormat format, const Counts& complete,
                         const std::string& where, Observed& observed)
{
    bool readOnly = true;
    if (format == kTesselFormat) {
        if (fs::file_size(dest) == 0) {
            // Killed before SQLite wrote its first page: SQLite reads an
            // empty database; our format detection refuses the file.
            ++observed.emptyFile;
            EXPECT_EQ(qmtest::QuerySqlite(dest, "SELECT count(*) FROM sqlite_master"),
                      std::vector<std::string>{"0"});
            return;
        }
        if (fs::exists(dest + "-journal")) {
            ++observed.hotJournal;
            try {
                robust::ReadWholeMap(dest, format);
            } catch (const std::exception& e) {
                ++observed.refusedReadOnly;
                observed.readOnlyMessage = e.what();
                EXPECT_NE(observed.readOnlyMessage.find(dest + "-journal"), std::string::npos)
                    << where << ": " << observed.readOnlyMessage;
            }
            // The next writer of the map rolls the unfinished transaction back.
            readOnly = false;
        }
    }
    Counts got;
    try {
        got = robust::ReadWholeMap(dest, format, readOnly);
    } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": the destination cannot be read: " << e.what();
        return;
    }
    // Tables appear in the source's order; all but the last are complete.
    std::size_t held = 0;
    for (const std::string& t : kTables) {
        if (!got.count(t))
            break;
        ++held;
    }
    EXPECT_EQ(held, got.size()) << where << ": tables are not a prefix of the source's";
    for (std::size_t i = 0; i < held; ++i) {
        const std::string& t = kTables[i];
        if (i + 1 < held)
            EXPECT_EQ(got[t], complete.at(t)) << where << ": table " << t << " is incomplete";
        else
            EXPECT_LE(got[t], complete.at(t)) << where << ": table " << t;
    }
    if (format == kHarrowFormat) {
        robust::RunResult check = robust::Run({robust::Bin("jetcheck"), dest});
        EXPECT_NE(check.output.find("consistent"), std::string::npos) << where << ": " << check.output;
        robust::RunResult tables = robust::Run({"/usr/bin/mdb-tables", "-1", dest});
        EXPECT_TRUE(tables.exited && tables.status == 0) << where << ": mdb-tables " << tables.output;
        for (const auto& [t, n] : got) {
            robust::RunResult exported = robust::Run({"/usr/bin/mdb-export", dest, t});
            EXPECT_TRUE(exported.exited && exported.status == 0) << where << ": mdb-export " << t;
        }
    }
}

struct Scenario {
    const char* name;
    MapFormat sourceFormat;
    MapFormat destFormat;
    bool repair;
};

class Interrupted : public ::testing::TestWithParam<Scenario> {};

TEST_P(Interrupted, KillAtManyMomentsLosesNothing)
{
    const Scenario s = GetParam();
    qmtest::TempDir dir;
    const char* ext[] = {".mdb", ".dbm"};
    std::string tessel = dir.File("made.dbm");
    robust::MakeBigMap(tessel, kTables, kRows);
    std::string source = dir.File(std::string("world") + ext[FormatIndex(s.sourceFormat)]);
    if (s.sourceFormat == kHarrowFormat)
        ASSERT_EQ(robust::Run({robust::Bin("quenmark-convert"), "-q", tessel, source}, 120).status, 0);
    else
        fs::copy_file(tessel, source);
    std::string dest = s.repair ? source : dir.File(std::string("out") + ext[FormatIndex(s.destFormat)]);
    std::string backup = s.repair ? dir.File(std::string("world_bak") + ext[FormatIndex(s.sourceFormat)])
                                  : dir.File(std::string("out_bak") + ext[FormatIndex(s.destFormat)]);
    // An old destination to be set aside: a small map of the destination's format.
    std::string oldDest;
    if (!s.repair) {
        std::string small = dir.File("small.dbm");
        qmtest::MakeSampleMap(small);
        ASSERT_EQ(robust::Run({robust::Bin("quenmark-convert"), "-q", small, dest}).status, 0);
        oldDest = qmtest::ReadFile(dest);
    }
    const std::string sourceBytes = qmtest::ReadFile(source);
    if (s.repair)
        oldDest = sourceBytes;
    ASSERT_FALSE(oldDest.empty());

    std::vector<std::string> args =
        s.repair ? std::vector<std::string>{"--repair", source} : std::vector<std::string>{source, dest};
    auto restore = [&] {
        fs::remove(backup);
        qmtest::WriteFile(dest, oldDest);
        if (!s.repair)
            qmtest::WriteFile(source, sourceBytes);
    };

    // One whole run gives the complete result and the run's duration.
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> full{robust::Bin("quenmark-convert"), "-q"};
    full.insert(full.end(), args.begin(), args.end());
    ASSERT_EQ(robust::Run(full, 120).status, 0);
    auto duration = std::chrono::steady_clock::now() - start;
    const Counts complete = robust::ReadWholeMap(dest, s.destFormat);
    for (const std::string& t : kTables)
        ASSERT_EQ(complete.at(t), kRows);

    int killed = 0, absent = 0, old = 0, partial = 0;
    Observed observed;
    for (double point : kKillPoints) {
        restore();
        auto delay = std::chrono::duration_cast<std::chrono::microseconds>(duration * point);
        std::string where =
            std::string(s.name) + " killed at " + std::to_string(delay.count() / 1000) + " ms";
        killed += robust::RunAndKill(args, delay);

        if (!s.repair) {
            EXPECT_EQ(qmtest::ReadFile(source), sourceBytes) << where << ": the source changed";
        }
        bool backupMade = fs::exists(backup);
        if (backupMade) {
            EXPECT_EQ(qmtest::ReadFile(backup), oldDest)
                << where << ": the backup is not the old destination";
        }
        if (!fs::exists(dest)) {
            EXPECT_TRUE(backupMade) << where << ": the old destination is lost";
            ++absent;
            continue;
        }
        if (!backupMade) {
            // Killed before the old destination was set aside: it is untouched.
            EXPECT_EQ(qmtest::ReadFile(dest), oldDest) << where;
            ++old;
            continue;
        }
        ++partial;
        ExpectPartialPrefix(dest, s.destFormat, complete, where, observed);
    }
    std::vector<std::string> leftovers = robust::LeftoverTempFiles(dir.Path());
    std::cout << s.name << ": run " << std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()
              << " ms; " << killed << " of " << std::size(kKillPoints)
              << " kills landed; destination untouched " << old << ", absent " << absent
              << ", partial or new " << partial << "; leftover temporary files " << leftovers.size()
              << "; empty Tessel files " << observed.emptyFile << ", with a journal " << observed.hotJournal
              << " (refused read-only " << observed.refusedReadOnly << ": " << observed.readOnlyMessage
              << ")\n";
    // Enough kills must land while the program runs, or the test shows
    // nothing (a busy machine only makes more of them land).
    EXPECT_GE(killed, static_cast<int>(std::size(kKillPoints)) / 3);

    // The next run over the same maps clears what the killed ones left, and leaves nothing of its own.
    restore();
    ASSERT_EQ(robust::Run(full, 120).status, 0);
    EXPECT_EQ(robust::LeftoverTempFiles(dir.Path()), std::vector<std::string>{}) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, Interrupted,
                         ::testing::Values(Scenario{"TesselToTessel", kTesselFormat, kTesselFormat, false},
                                           Scenario{"TesselToHarrow", kTesselFormat, kHarrowFormat, false},
                                           Scenario{"HarrowToTessel", kHarrowFormat, kTesselFormat, false},
                                           Scenario{"RepairTessel", kTesselFormat, kTesselFormat, true},
                                           Scenario{"RepairHarrow", kHarrowFormat, kHarrowFormat, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
