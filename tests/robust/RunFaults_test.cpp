// A run that fails, is cancelled or is killed at any moment leaves every file
// as it was, byte for byte: the destination (or the repaired map) under its
// name, an older backup, the source.  A run that came to its end before the
// fault leaves the finished result instead.  Files a killed run leaves
// under temporary names are gone once the next run has cleared them.
//
// One table: the run kinds (each direction and repair) by the faults (a full
// disk at several moments, Ctrl-C and SIGKILL at many), the moments given as
// fractions of an uninterrupted run.

#include "RobustTools.h"
#include "support/SampleMap.h"
#include "support/TempDir.h"
#include "util/UTILS.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using Counts = std::map<std::string, long long>;
using Files = std::map<std::string, std::string>;  // name -> bytes

const std::vector<std::string> kTables = {"ZoneTbl", "ObjectTbl", "ExitTbl"};
constexpr int kRows = 20000;

enum class Fault { Fail, Cancel, Kill };

// Moments of a fault: for a full disk, fractions of the finished map's size
// that a file may reach; otherwise fractions of a whole run's duration.
const std::vector<double> kFailPoints = {0.02, 0.2, 0.6, 0.95};
const std::vector<double> kCancelPoints = {0.02, 0.06, 0.12, 0.2, 0.3, 0.45, 0.65, 0.9};
const std::vector<double> kKillPoints = {0.01, 0.03, 0.06, 0.1, 0.15, 0.2,  0.3,  0.4,
                                         0.5,  0.6,  0.7,  0.8, 0.9,  0.97, 0.99, 1.02};

// Every file of `dir` with its bytes; a killed run's own files left out when `withoutRunFiles`.
Files Snapshot(const fs::path& dir, bool withoutRunFiles = false)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!withoutRunFiles || !robust::IsRunFileName(name))
            files[name] = qmtest::ReadFile(entry.path().string());
    }
    return files;
}

// The names whose bytes differ between two snapshots, for a failure's message.
std::string Differences(const Files& before, const Files& after)
{
    std::string text;
    for (const auto& [name, bytes] : before)
        if (!after.count(name))
            text += " " + name + " (gone)";
        else if (after.at(name) != bytes)
            text += " " + name + " (changed)";
    for (const auto& [name, bytes] : after)
        if (!before.count(name))
            text += " " + name + " (new)";
    return text.empty() ? " none" : text;
}

struct Scenario {
    const char* name;
    MapFormat sourceFormat;
    MapFormat destFormat;
    bool repair;
};

struct Param {
    Scenario scenario;
    Fault fault;
};

class RunFaults : public ::testing::TestWithParam<Param> {};

TEST_P(RunFaults, LeaveEveryFileAsItWas)
{
    const Scenario s = GetParam().scenario;
    const Fault fault = GetParam().fault;
    qmtest::TempDir work, dir;
    const char* ext[] = {".mdb", ".dbm"};
    std::string tessel = work.File("made.dbm");
    robust::MakeBigMap(tessel, kTables, kRows);
    std::string source = dir.File(std::string("world") + ext[FormatIndex(s.sourceFormat)]);
    if (s.sourceFormat == kHarrowFormat)
        ASSERT_EQ(robust::Run({robust::Bin("quenmark-convert"), "-q", tessel, source}, 120).status, 0);
    else
        fs::copy_file(tessel, source);
    const std::string destExt = ext[FormatIndex(s.destFormat)];
    std::string dest = s.repair ? source : dir.File("out" + destExt);
    std::string backup = BackupFileName(dest, 0);
    // The folder as the user left it: an old destination and an older
    // backup of it, both small maps of the destination's format.
    std::string small = work.File("small.dbm");
    qmtest::MakeSampleMap(small);
    ASSERT_EQ(robust::Run({robust::Bin("quenmark-convert"), "-q", small, backup}).status, 0);
    if (!s.repair) {
        ASSERT_EQ(robust::Run({robust::Bin("quenmark-convert"), "-q", small, dest}).status, 0);
    }
    const Files before = Snapshot(dir.Path());
    const std::string oldDest = before.at(fs::path(dest).filename().string());
    auto restore = [&] {
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (!robust::IsRunFileName(entry.path().filename().string()))
                fs::remove(entry.path());
        for (const auto& [name, bytes] : before)
            qmtest::WriteFile(dir.File(name), bytes);
    };

    std::vector<std::string> args =
        s.repair ? std::vector<std::string>{"--repair", source} : std::vector<std::string>{source, dest};
    std::vector<std::string> full{robust::Bin("quenmark-convert"), "-q"};
    full.insert(full.end(), args.begin(), args.end());

    // One whole run gives the finished result, its duration and its size.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(robust::Run(full, 120).status, 0);
    auto duration = std::chrono::steady_clock::now() - start;
    const Counts complete = robust::ReadWholeMap(dest, s.destFormat);
    for (const std::string& t : kTables)
        ASSERT_EQ(complete.at(t), kRows);
    const auto finishedSize = fs::file_size(dest);

    // The finished result: the new map complete under the name, the old one
    // under the backup name, everything else as before.
    auto expectFinished = [&](const Files& after, const std::string& where) {
        Files expected = before;
        expected.erase(fs::path(dest).filename().string());
        expected[fs::path(backup).filename().string()] = oldDest;
        Files got = after;
        got.erase(fs::path(dest).filename().string());
        EXPECT_TRUE(got == expected) << where << ": differences from the finished result:"
                                     << Differences(expected, got);
        EXPECT_EQ(robust::ReadWholeMap(dest, s.destFormat), complete) << where;
    };

    const std::vector<double>& points = fault == Fault::Fail     ? kFailPoints
                                        : fault == Fault::Cancel ? kCancelPoints
                                                                 : kKillPoints;
    int faulted = 0, finished = 0;
    for (double point : points) {
        restore();
        ASSERT_TRUE(Snapshot(dir.Path(), true) == before);
        std::string where = std::string(s.name) + " at " + std::to_string(point);
        bool untouched = false;
        if (fault == Fault::Fail) {
            auto room = static_cast<rlim_t>(static_cast<double>(finishedSize) * point);
            robust::RunResult r = robust::Run(full, 120, rlim_t{4} << 30, room);
            ASSERT_TRUE(r.exited) << where << ": ended by signal " << r.signal;
            if (r.status == 0) {
                ++finished;
                expectFinished(Snapshot(dir.Path()), where);
                continue;
            }
            EXPECT_EQ(r.status, 1) << where << "\n" << r.output;
            EXPECT_NE(r.output.find("nothing was changed"), std::string::npos) << where << "\n" << r.output;
            untouched = true;
        } else {
            auto delay = std::chrono::duration_cast<std::chrono::microseconds>(duration * point);
            robust::SignalledRun r =
                robust::RunAndSignal(args, delay, fault == Fault::Kill ? SIGKILL : SIGINT);
            if (r.exited && r.status == 0) {
                ++finished;
                expectFinished(Snapshot(dir.Path()), where);
                continue;
            }
            if (fault == Fault::Cancel && r.exited) {
                EXPECT_EQ(r.status, 130) << where;
                untouched = true;
            }
            if (!r.landed) {
                ADD_FAILURE() << where << ": the run ended (status " << r.status << ") before the signal";
                continue;
            }
        }
        ++faulted;
        // A clean end leaves nothing at all behind; a killed run (or one
        // Ctrl-C stopped before it could take it) leaves its own files.
        Files after = Snapshot(dir.Path(), !untouched);
        if (after == before)
            continue;
        EXPECT_FALSE(untouched) << where << ": differences:" << Differences(before, after);
        if (!untouched)
            expectFinished(after, where + " (killed after its commit)");
    }
    std::cout << s.name << ": run " << std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()
              << " ms, " << faulted << " of " << points.size() << " faults landed, " << finished
              << " runs finished first\n";
    // Enough faults must land while the program runs, or the test shows
    // nothing (a busy machine only makes more of them land).
    EXPECT_GE(faulted, static_cast<int>(points.size()) / 3);

    // The next run clears what the faulted ones left, and leaves nothing of its own.
    restore();
    ASSERT_EQ(robust::Run(full, 120).status, 0);
    EXPECT_EQ(robust::LeftoverTempFiles(dir.Path()), std::vector<std::string>{}) << s.name;
}

const Scenario kScenarios[] = {
    {"TesselToTessel", kTesselFormat, kTesselFormat, false},
    {"TesselToHarrow", kTesselFormat, kHarrowFormat, false},
    {"HarrowToTessel", kHarrowFormat, kTesselFormat, false},
    {"RepairTessel", kTesselFormat, kTesselFormat, true},
    {"RepairHarrow", kHarrowFormat, kHarrowFormat, true},
};

std::vector<Param> AllParams()
{
    std::vector<Param> params;
    for (Fault fault : {Fault::Fail, Fault::Cancel, Fault::Kill})
        for (const Scenario& s : kScenarios)
            params.push_back({s, fault});
    return params;
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info)
{
    static const char* const kFaultNames[] = {"DiskFull", "CtrlC", "Killed"};
    return std::string(info.param.scenario.name) + "_" + kFaultNames[static_cast<int>(info.param.fault)];
}

INSTANTIATE_TEST_SUITE_P(Runs, RunFaults, ::testing::ValuesIn(AllParams()), ParamName);

}  // namespace
