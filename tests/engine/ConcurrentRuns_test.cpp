// Two runs in one process, on two threads at once, onto two maps: each comes
// out as it would alone, and each observer hears of its own run only.  The
// runs meet in the middle of a row transfer, so that both are under way
// together whatever the threads' timing; a state the runs shared (a summary,
// a progress or cancel slot, a password) would show in the other's observer
// or result.

#include "engine/DBConvert.h"
#include "engine/MapComparison.h"

#include "StageFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using stagetest::StageTest;

// Two runs wait here for each other; one that waits in vain gives up after a
// while and says so, rather than hang the test.
class Meeting {
public:
    bool Arrive()
    {
        std::unique_lock lock(mutex_);
        ++arrived_;
        met_.notify_all();
        return met_.wait_for(lock, std::chrono::seconds(20), [this] { return arrived_ >= 2; });
    }

private:
    std::mutex mutex_;
    std::condition_variable met_;
    int arrived_ = 0;
};

// One run's observer: what it heard, on which thread, and whether the other
// run was met at this run's first row report.
class ThreadObserver : public RunObserver {
public:
    ThreadObserver(Meeting& meeting, std::string tablePrefix, bool cancelAfterMeeting)
        : meeting_(meeting), tablePrefix_(std::move(tablePrefix)), cancelAfterMeeting_(cancelAfterMeeting)
    {}

    void Progress(const std::string& Text, int Position, int) override
    {
        Heard();
        texts.push_back(Text);
        if (Position > 0 && !arrived) {
            arrived = true;
            met = meeting_.Arrive();
        }
    }
    bool CancelRequested() override
    {
        Heard();
        return cancelAfterMeeting_ && arrived;
    }
    void ProcessPendingEvents() override { Heard(); }
    void RecordError(const std::string& Message) override
    {
        Heard();
        recordErrors.push_back(Message);
    }
    void RunEnded(const RunSummary& Summary) override
    {
        Heard();
        ended.push_back(Summary);
    }

    // Every report names a table of this run's map.
    bool OnlyOwnTables() const
    {
        for (const std::string& text : texts) {
            std::size_t blank = text.find(' ');
            if (blank == std::string::npos || text.compare(blank + 1, tablePrefix_.size(), tablePrefix_) != 0)
                return false;
        }
        return !texts.empty();
    }

    std::thread::id runThread;  // set before the run starts
    bool foreignThread = false;
    bool arrived = false;
    bool met = false;
    std::vector<std::string> texts;
    std::vector<std::string> recordErrors;
    std::vector<RunSummary> ended;

private:
    void Heard()
    {
        if (std::this_thread::get_id() != runThread)
            foreignThread = true;
    }

    Meeting& meeting_;
    std::string tablePrefix_;
    bool cancelAfterMeeting_;
};

// A map of `tables` tables named prefix1, prefix2..., `rows` rows each, with
// an index on each.
void MakeMap(const std::string& file, const std::string& prefix, int tables, int rows)
{
    for (int t = 1; t <= tables; ++t) {
        const std::string name = prefix + std::to_string(t);
        stagetest::RunSql(
            file, {"CREATE TABLE " + name + " (Id INTEGER, Name VARCHAR(30), Weight FLOAT, Notes TEXT)",
                   "INSERT INTO " + name +
                       " WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                       std::to_string(rows) + ") SELECT x, '" + prefix +
                       "' || x, x / 8.0, printf('%.*c', x % 50, 'n') FROM c",
                   "CREATE INDEX " + name + "ByName ON " + name + " (Name)"});
    }
}

struct RunOnThread {
    RunRequest request;
    ThreadObserver& observer;
    std::optional<RunResult> result;
    std::string failure;
    std::thread thread;

    void Start()
    {
        thread = std::thread([this] {
            observer.runThread = std::this_thread::get_id();
            try {
                result = ConvertMap(request, observer);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
    }
};

using ConcurrentRuns = StageTest;

TEST_F(ConcurrentRuns, TwoConversionsAtOnceEachComeOutWholeAndHearOnlyTheirOwnRun)
{
    MakeMap(File("alpha.dbm"), "Alpha", 2, 1500);
    MakeMap(File("beta.dbm"), "Beta", 3, 1000);
    ASSERT_TRUE(run.Convert(File("alpha.dbm"), File("alpha.mdb"), kTesselFormat, kHarrowFormat));

    for (bool cancelBeta : {false, true}) {
        SCOPED_TRACE(cancelBeta ? "the Tessel map's run cancelled" : "both runs to their end");
        std::filesystem::remove(File("alpha-out.dbm"));
        std::filesystem::remove(File("beta-out.mdb"));
        Meeting meeting;
        ThreadObserver alphaObserver(meeting, "Alpha", false);
        ThreadObserver betaObserver(meeting, "Beta", cancelBeta);
        RunOnThread alpha{{File("alpha.mdb"), File("alpha-out.dbm"), kHarrowFormat, kTesselFormat},
                          alphaObserver};
        RunOnThread beta{{File("beta.dbm"), File("beta-out.mdb"), kTesselFormat, kHarrowFormat},
                         betaObserver};
        alpha.Start();
        beta.Start();
        alpha.thread.join();
        beta.thread.join();

        ASSERT_EQ(alpha.failure, "");
        ASSERT_EQ(beta.failure, "");
        EXPECT_TRUE(alphaObserver.met && betaObserver.met) << "the runs were not under way together";
        for (const ThreadObserver* observer : {&alphaObserver, &betaObserver}) {
            EXPECT_FALSE(observer->foreignThread);
            EXPECT_TRUE(observer->OnlyOwnTables());
            EXPECT_TRUE(observer->recordErrors.empty());
            EXPECT_EQ(observer->ended.size(), 1u);
        }

        ASSERT_TRUE(alpha.result);
        const RunSummary& a = alpha.result->Summary;
        EXPECT_EQ(alpha.result->Outcome, RunOutcome::Finished);
        EXPECT_EQ(a.SourceFile, File("alpha.mdb"));
        EXPECT_EQ(a.DestinationFile, File("alpha-out.dbm"));
        EXPECT_EQ(a.Tables, 2);
        EXPECT_EQ(a.Rows, 3000);
        EXPECT_EQ(a.ChangedValues, 0);
        ASSERT_EQ(alphaObserver.ended.size(), 1u);
        EXPECT_EQ(alphaObserver.ended[0].Rows, a.Rows);
        MapComparison alphaCompared = CompareMaps(File("alpha.mdb"), kHarrowFormat, File("alpha-out.dbm"),
                                                  kTesselFormat, MapRelation::Conversion);
        EXPECT_FALSE(alphaCompared.Differs()) << FormatComparison(alphaCompared, "source", "destination");

        ASSERT_TRUE(beta.result);
        const RunSummary& b = beta.result->Summary;
        EXPECT_EQ(b.DestinationFile, File("beta-out.mdb"));
        if (cancelBeta) {
            EXPECT_EQ(beta.result->Outcome, RunOutcome::Cancelled);
            EXPECT_EQ(b.Tables, 1);
            EXPECT_LT(b.Rows, 1000);
            EXPECT_FALSE(std::filesystem::exists(File("beta-out.mdb")));
        } else {
            EXPECT_EQ(beta.result->Outcome, RunOutcome::Finished);
            EXPECT_EQ(b.Tables, 3);
            EXPECT_EQ(b.Rows, 3000);
            MapComparison betaCompared = CompareMaps(File("beta.dbm"), kTesselFormat, File("beta-out.mdb"),
                                                     kHarrowFormat, MapRelation::Conversion);
            EXPECT_FALSE(betaCompared.Differs()) << FormatComparison(betaCompared, "source", "destination");
        }
    }
}

}  // namespace
