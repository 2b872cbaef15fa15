#pragma once
// A table's plan (TablePlan.h) made while the table before it is copied: a
// thread of its own, with a connection of its own to the source, plans the
// next table and hands the plan over when the writing thread comes to it.
// One plan is made ahead at a time, so the key values held in memory stay
// within one survey's budget.

#include "engine/TablePlan.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The meeting point of the two threads: the writing thread asks for one
// table's plan and later takes it; the planning thread waits for the ask,
// plans, and gives the plan.
class PlanHandOver {
public:
    // Writing thread: asks for the plan of `Table`.  Nothing else is asked
    // for until it is taken.
    void Ask(std::string Table);
    // Planning thread: waits for a table to plan; nothing once stopped.
    std::optional<std::string> NextAsked();
    // Planning thread: the plan of the table last asked for, or nothing when
    // it could not be made here.
    void Give(std::optional<TTablePlan> Plan);
    // Writing thread: waits for the plan asked for, if one was, and gives it
    // when it is the plan of `Table` and was made.
    std::optional<TTablePlan> Take(const std::string& Table);
    // Ends the wait of NextAsked, and tells a plan under way to end early.
    void Stop();
    const std::atomic<bool>& Stopped() const { return stopped_; }

private:
    enum class State { Idle, Asked, Planning, Made };
    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Idle;
    std::string table_;
    std::optional<TTablePlan> plan_;
    std::atomic<bool> stopped_{false};
};

// Plans, one ahead, the tables a run copies.  When the source cannot be
// opened a second time, no plan is made ahead and the writing thread plans
// each table itself, as it does a table the planner was not told of.
class TablePlanner {
public:
    // `Source` is the run's own connection to the map `SourcePath`, open (its
    // password is reused; none is asked for); `Tables` are the tables the
    // run copies, in its order.  Planning of the first begins at once.
    TablePlanner(const TZConnection& Source, const std::string& SourcePath, MapFormat SourceFormat,
                 MapFormat DestinationFormat, std::vector<std::string> Tables);
    // Stops a plan under way and waits for the thread to end.
    ~TablePlanner();
    TablePlanner(const TablePlanner&) = delete;
    TablePlanner& operator=(const TablePlanner&) = delete;

    // The plan of `Table`: made ahead (waiting for it if it is under way),
    // or else by `PlanHere` on this thread, whose failure is the caller's.
    // Then the plan of the table after it is begun.
    TTablePlan Plan(const std::string& Table, const std::function<TTablePlan()>& PlanHere);

private:
    void Work(std::string password);

    std::unique_ptr<TZConnection> source_;
    // One more, with which a Tessel table's first read is shared out.
    std::unique_ptr<TZConnection> helper_;
    std::string sourcePath_;
    MapFormat sourceFormat_;
    MapFormat destinationFormat_;
    std::vector<std::string> tables_;
    PlanHandOver handOver_;
    std::thread thread_;
};
