#include "engine/PlanAhead.h"

#include "engine/DBConvert.h"
#include "engine/SqlNames.h"

#include <algorithm>
#include <system_error>

void PlanHandOver::Ask(std::string Table)
{
    std::lock_guard<std::mutex> lock(mutex_);
    table_ = std::move(Table);
    plan_.reset();
    state_ = State::Asked;
    changed_.notify_all();
}

std::optional<std::string> PlanHandOver::NextAsked()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return state_ == State::Asked || stopped_; });
    if (stopped_)
        return std::nullopt;
    state_ = State::Planning;
    return table_;
}

void PlanHandOver::Give(std::optional<TTablePlan> Plan)
{
    std::lock_guard<std::mutex> lock(mutex_);
    plan_ = std::move(Plan);
    state_ = State::Made;
    changed_.notify_all();
}

std::optional<TTablePlan> PlanHandOver::Take(const std::string& Table)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return state_ == State::Idle || state_ == State::Made; });
    std::optional<TTablePlan> plan;
    if (state_ == State::Made && table_ == Table)
        plan = std::move(plan_);
    plan_.reset();
    state_ = State::Idle;
    return plan;
}

void PlanHandOver::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

TablePlanner::TablePlanner(const TZConnection& Source, const std::string& SourcePath, MapFormat SourceFormat,
                           MapFormat DestinationFormat, std::vector<std::string> Tables)
    : source_(CreateMapConnection(SourcePath, SourceFormat)),
      helper_(CreateMapConnection(SourcePath, SourceFormat)), sourcePath_(SourcePath),
      sourceFormat_(SourceFormat), destinationFormat_(DestinationFormat), tables_(std::move(Tables))
{
    source_->ReadOnly = true;
    helper_->ReadOnly = true;
    // Without a thread of its own (the system refuses one) every table is
    // planned on the writing thread.
    try {
        thread_ = std::thread(&TablePlanner::Work, this, Source.Password);
    } catch (const std::system_error&) {
        return;
    }
    if (!tables_.empty())
        handOver_.Ask(tables_.front());
}

TablePlanner::~TablePlanner()
{
    handOver_.Stop();
    if (thread_.joinable())
        thread_.join();
}

TTablePlan TablePlanner::Plan(const std::string& Table, const std::function<TTablePlan()>& PlanHere)
{
    std::optional<TTablePlan> ahead = handOver_.Take(Table);
    // Made here only when it was not made ahead, before the next is begun:
    // one survey at a time holds its key values.
    TTablePlan plan = ahead ? std::move(*ahead) : PlanHere();
    auto at = std::find(tables_.begin(), tables_.end(), Table);
    if (thread_.joinable() && at != tables_.end() && at + 1 != tables_.end())
        handOver_.Ask(*(at + 1));
    return plan;
}

void TablePlanner::Work(std::string password)
{
    // A second connection, with the password the run's found; a source that
    // will not open twice is planned on the writing thread.
    bool open = true;
    try {
        source_->Password = password;
        ConnectMap(*source_, sourcePath_, {});
    } catch (...) {
        open = false;
    }
    // The helper of a plan that reads a Tessel table's values (for a Harrow
    // map); without it each table is read whole.
    TZConnection* helper = nullptr;
    if (open && sourceFormat_ == kTesselFormat && destinationFormat_ == kHarrowFormat) {
        try {
            helper_->Password = std::move(password);
            ConnectMap(*helper_, sourcePath_, {});
            helper = helper_.get();
        } catch (...) {
        }
    }
    while (std::optional<std::string> table = handOver_.NextAsked()) {
        std::optional<TTablePlan> plan;
        // Whatever fails here is left to the writing thread, which plans the
        // table again and meets the fault as a run always has.
        try {
            if (open) {
                TZQuery query;
                query.Connection = source_.get();
                query.SetSQL("SELECT * FROM " + QuoteTableName(sourceFormat_, *table));
                query.Open();
                plan = PlanTable(*source_, query, destinationFormat_, *table, &handOver_.Stopped(), helper);
            }
        } catch (...) {
            plan.reset();
        }
        handOver_.Give(handOver_.Stopped() ? std::nullopt : std::move(plan));
    }
    helper_.reset();
    source_.reset();
}
