// A destination that cannot take more (a full disk, stood in for by a limit
// on the size of any file the program writes) ends the run at once with one
// message naming the map and the cause, in both directions and in repair.
// Every file stays as it was, and nothing the run wrote beside it is left
// over (RunFaults_test.cpp tries more moments of the fault).

#include "RobustTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 20000;
constexpr rlim_t kDiskRoom = 256 * 1024;  // far less than any of the maps below
const std::vector<std::string> kTables = {"ZoneTbl", "ObjectTbl"};

std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::set<std::string> FilesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(DestinationFault, AFullDiskEndsTheRunOnceAndChangesNothing)
{
    qmtest::TempDir dir;
    // The sources: a big Tessel map and the same map as a Harrow map.
    std::string bigTessel = dir.File("big.dbm"), bigHarrow = dir.File("big.mdb");
    robust::MakeBigMap(bigTessel, kTables, kRows);
    ASSERT_EQ(robust::Run({robust::Bin("quenmark-convert"), "-q", bigTessel, bigHarrow}, 120).status, 0);
    // Small old maps that a run puts aside.
    std::string oldTessel = dir.File("old.dbm"), oldHarrow = dir.File("old.mdb");
    qmtest::MakeSampleMap(oldTessel);
    ASSERT_EQ(robust::Run({robust::Bin("quenmark-convert"), "-q", oldTessel, oldHarrow}).status, 0);

    struct Case {
        const char* what;
        std::string source;       // copied into the run's folder as "source" + its extension
        std::string destination;  // copied into it as "map" + its extension; "" for a repair
        std::string extension;    // of the destination
    };
    const std::vector<Case> cases = {
        {"Tessel to Harrow", bigTessel, oldHarrow, ".mdb"},
        {"Harrow to Tessel", bigHarrow, oldTessel, ".dbm"},
        {"repair of a Harrow map", bigHarrow, "", ".mdb"},
        {"repair of a Tessel map", bigTessel, "", ".dbm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir run;
        std::string map = run.File("map" + c.extension), backup = run.File("map_bak" + c.extension);
        std::vector<std::string> args{robust::Bin("quenmark-convert"), "-q"};
        std::string source;
        if (c.destination.empty()) {
            fs::copy_file(c.source, map);
            args.insert(args.end(), {"--repair", map});
        } else {
            source = run.File("source" + fs::path(c.source).extension().string());
            fs::copy_file(c.source, source);
            fs::copy_file(c.destination, map);
            args.insert(args.end(), {source, map});
        }
        const std::string oldMap = qmtest::ReadFile(map);
        std::string sourceBytes = source.empty() ? "" : qmtest::ReadFile(source);
        std::set<std::string> before = FilesIn(run.Path());

        robust::RunResult r = robust::Run(args, 120, rlim_t{4} << 30, kDiskRoom);
        ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.output;
        EXPECT_EQ(r.status, 1) << r.output;
        // One message, naming the map and the cause; no record is reported.
        EXPECT_EQ(Occurrences(r.output, "quenmark-convert: "), 1u) << r.output;
        EXPECT_EQ(Occurrences(r.output, "Error converting record"), 0u) << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find(map), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(".new-"), std::string::npos) << "the message names a temporary file\n"
                                                             << r.output;
        // The cause as the system gives it (Harrow) or as SQLite words it.
        EXPECT_NE(r.output.find(c.extension == ".mdb" ? "File too large" : "disk I/O error"),
                  std::string::npos)
            << r.output;

        EXPECT_NE(r.output.find("nothing was changed"), std::string::npos) << r.output;

        // The old map under its name, no backup made, nothing beside them:
        // no file being written, no journal, no lock.
        EXPECT_TRUE(qmtest::ReadFile(map) == oldMap) << "the old map changed";
        if (!source.empty()) {
            EXPECT_TRUE(qmtest::ReadFile(source) == sourceBytes) << "the source was changed";
        }
        EXPECT_EQ(FilesIn(run.Path()), before);
        EXPECT_FALSE(fs::exists(backup));
    }
}

}  // namespace
