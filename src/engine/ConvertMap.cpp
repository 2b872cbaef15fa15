#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "engine/MapLock.h"
#include "engine/PendingMap.h"
#include "engine/PlanAhead.h"
#include "engine/SQLiteUtils.h"
#include "engine/SqlNames.h"
#include "log/Log.h"
#include "platform/Paths.h"
#include "util/FileSystem.h"
#include "util/UTILS.h"

#include "db/DbError.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>

namespace {

struct SplitName {
    std::string folder;  // up to and including the last folder separator
    std::string name;
};

SplitName Split(const std::string& path)
{
    std::size_t slash = platform::LastPathSeparator(path);
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool HasExtension(const std::string& name)
{
    return name.find('.') != std::string::npos;
}

std::string WithExtension(const std::string& name, const std::string& extension)
{
    std::size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

std::string ExecutableFolder()
{
    const std::string program = platform::ExecutablePath();
    if (program.empty())
        return "./";
    return Split(program).folder;
}

// The names a run reads and writes: the request's, completed.
struct RunPaths {
    std::string source;
    std::string destination;
};

RunPaths CompleteNames(const RunRequest& request)
{
    SplitName source = Split(request.SourceFile);
    if (!HasExtension(source.name))
        source.name += ".mdb";
    SplitName dest = Split(request.DestinationFile);
    if (dest.name.empty())
        dest.name = WithExtension(source.name, ".dbm");
    if (!HasExtension(dest.name))
        dest.name += ".dbm";
    if (source.folder.empty())
        source.folder = ExecutableFolder();
    if (dest.folder.empty())
        dest.folder = source.folder;
    return {source.folder + source.name, dest.folder + dest.name};
}

// The number of the backup name for `dest` that is not the source file
// itself: 0 for the usual "_bak" name, another when that name is the source
// being read (BackupFileName).
int ChooseBackupNumber(const std::string& dest, const std::optional<qm::FileIdentity>& source)
{
    int n = 0;
    while (source && qm::IdentifyFile(BackupFileName(dest, n)) == source)
        ++n;
    return n;
}

// A failure's message, naming the map by its own name rather than the one
// it was written under, and saying that the run left every file as it was.
std::string NothingChanged(std::string message, const std::string& tempPath, const std::string& destPath)
{
    for (std::size_t at = tempPath.empty() ? std::string::npos : message.find(tempPath);
         at != std::string::npos; at = message.find(tempPath, at + destPath.size()))
        message.replace(at, tempPath.size(), destPath);
    while (!message.empty() && (message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message + "; nothing was changed";
}

// The password a Harrow map opens with ("" for a map without one), asked of
// the front end before anything is moved: a map that cannot be opened for
// want of it leaves every file as it was.  Other faults of the file are
// left to the run, which meets them where it opens the map.
std::string PasswordOfMap(const std::string& path, const TPasswordRequest& passwords)
{
    std::unique_ptr<TZConnection> probe = CreateMapConnection(path, kHarrowFormat);
    probe->ReadOnly = true;
    try {
        ConnectMap(*probe, path, passwords);
    } catch (const EPasswordError&) {
        throw;
    } catch (const std::exception&) {
    }
    return std::move(probe->Password);
}

// Keeps the run's time in its summary, whichever way the run ends.
struct RunClock {
    explicit RunClock(RunSummary& summary) : summary(summary) {}
    ~RunClock()
    {
        summary.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    RunSummary& summary;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Everything a run owns; released in this order whatever way the run ends.
struct RunObjects {
    std::unique_ptr<TZConnection> source;
    std::unique_ptr<TZQuery> query;
    std::unique_ptr<TZConnection> destination;

    ~RunObjects()
    {
        query.reset();
        source.reset();
        destination.reset();
    }
};

// Opens the source read-only with the password found for it, and lists its
// tables; its linked tables go into the summary, as skipped.
std::vector<std::string> OpenSource(RunObjects& run, ConversionContext& context, const std::string& path,
                                    MapFormat format, const std::string& password)
{
    run.source = CreateMapConnection(path, format);
    run.source->ReadOnly = true;  // a source is never created or changed
    run.source->Password = password;
    ConnectMap(*run.source, path, context.Observer->Passwords());
    std::vector<std::string> tableNames;
    GetTableNames(*run.source, tableNames);
    GetLinkedTables(*run.source, context.Summary.LinkedTables);
    for (const TLinkedTable& link : context.Summary.LinkedTables)
        SiMain().LogMessage("Skipped linked table ", link.Name, ": it links to ", link.Target);

    run.query = std::make_unique<TZQuery>();
    run.query->Connection = run.source.get();
    return tableNames;
}

// Creates the pending map and opens it.  A Harrow map written from a
// protected one keeps its password, which is wiped from `password` here.
void OpenDestination(RunObjects& run, PendingMap& pending, MapFormat format, std::string& password)
{
    // A connection to a name no file has yet: a new Tessel map.
    run.destination = CreateMapConnection(pending.Path(), format);
    pending.CreateFile();
    if (format == kHarrowFormat) {
        CreateAccessDatabase(pending.Path());
        run.destination->Password = password;
    }
    std::fill(password.begin(), password.end(), '\0');
    run.destination->Connect();
    // The pending map becomes the user's only once the run puts it in place,
    // and a run that fails removes it, so nothing needs its rollback journal
    // after a crash: kept in memory, it still undoes what a rollback within
    // the run asks, without a journal file written, flushed and deleted for
    // every statement.
    if (format == kTesselFormat)
        run.destination->ExecuteDirect("PRAGMA journal_mode = MEMORY");
}

// Runs the three stages on each table whose name holds no blank; false when
// the run was cancelled.
bool CopyTables(ConversionContext& context, TZQuery& query, MapFormat sourceFormat,
                const std::vector<std::string>& tableNames)
{
    RunSummary& summary = context.Summary;
    for (const std::string& name : tableNames) {
        ReportProgress(context, "Reading " + name, 0, 0);
        query.Close();
        query.SetSQL("SELECT * FROM " + QuoteTableName(sourceFormat, name));
        query.Open();
        if (CharPos(' ', name) == 0) {
            CreateTableFromSource(context, name);
            ++summary.Tables;
            ReportProgress(context, "Converting " + name, 0, 0);
            TransferRows(context, name);
            summary.Rows = context.RowsWritten;
            if (CancelRequested(context))
                return false;
            ReportProgress(context, "Indexing " + name, 0, 0);
            CreateIndexes(context, name);
        } else {
            summary.SkippedTables.push_back(name);
            SiMain().LogMessage("Skipped table ", name, ": its name holds a blank");
        }
        if (CancelRequested(context))
            return false;
    }
    return true;
}

// Lends a run's planner to its stages for as long as it lives.
struct PlannerInUse {
    PlannerInUse(ConversionContext& context, TablePlanner& planner) : context(context)
    {
        context.Planner = &planner;
    }
    ~PlannerInUse() { context.Planner = nullptr; }
    ConversionContext& context;
};

// Copies the source's tables into the pending map and closes it; false
// when the run was cancelled.
bool WriteMap(ConversionContext& context, const std::string& sourcePath, MapFormat sourceFormat,
              PendingMap& pending, std::string& password)
{
    RunObjects run;
    const std::vector<std::string> tableNames = OpenSource(run, context, sourcePath, sourceFormat, password);
    OpenDestination(run, pending, context.DestinationFormat, password);
    context.SourceConnection = run.source.get();
    context.SourceQuery = run.query.get();
    context.DestinationConnection = run.destination.get();
    context.FirstTable = true;

    // The next table is planned while this one is copied.
    std::vector<std::string> copied;
    std::copy_if(tableNames.begin(), tableNames.end(), std::back_inserter(copied),
                 [](const std::string& name) { return CharPos(' ', name) == 0; });
    TablePlanner planner(*run.source, sourcePath, sourceFormat, context.DestinationFormat, std::move(copied));
    PlannerInUse inUse(context, planner);

    if (!CopyTables(context, *run.query, sourceFormat, tableNames))
        return false;
    if (context.FirstTable && context.DestinationFormat == kTesselFormat)
        WriteEmptyTesselMap(*run.destination);
    // Closing the destination finishes it: a failure there is the run's.
    run.query.reset();
    run.source.reset();
    run.destination->Disconnect();
    return true;
}

// Puts the finished map in place, timed in the log.
void CommitMap(PendingMap& pending)
{
    const auto commitStart = std::chrono::steady_clock::now();
    pending.Commit();
    SiMain().LogFmtMessage(
        "Put the new map in place in %.3f ms",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - commitStart).count());
}

// The run itself, once the names are complete: the map written beside the
// destination and put in place, every file left as it was when it fails
// or is cancelled.
RunOutcome Run(ConversionContext& context, const RunPaths& paths, MapFormat sourceFormat)
{
    RunSummary& summary = context.Summary;
    RunClock clock(summary);
    std::optional<qm::FileIdentity> sourceId = qm::IdentifyFile(paths.source);
    if (!sourceId)
        return RunOutcome::SourceMissing;

    // Before anything is read or asked: no other run may write this map
    // meanwhile.
    TMapLock lock(paths.destination);

    // Source and destination are one file when they are one on disk,
    // whatever their spelling: a repair.
    const bool sameFile = qm::IdentifyFile(paths.destination) == sourceId;
    const int backupNumber = ChooseBackupNumber(paths.destination, sameFile ? std::nullopt : sourceId);
    const std::string backupPath = BackupFileName(paths.destination, backupNumber);
    std::string tempPath;
    try {
        std::string password;
        if (sourceFormat == kHarrowFormat)
            password = PasswordOfMap(paths.source, context.Observer->Passwords());
        clock.start = std::chrono::steady_clock::now();  // not the time spent answering for a password

        // The new map is written beside the destination and put in place
        // once complete; until then every file stays as it was.
        PendingMap pending(paths.destination, backupPath, backupNumber);
        tempPath = pending.Path();
        if (!WriteMap(context, paths.source, sourceFormat, pending, password)) {
            summary.ChangedValues = 0;  // cancelled: no value of the run was kept
            return RunOutcome::Cancelled;
        }
        // A cancel asked for after the last check is too late: the run has finished.
        CommitMap(pending);
    } catch (const EPasswordError&) {
        throw;
    } catch (const std::exception& e) {
        summary.ChangedValues = 0;
        throw EConvertError(NothingChanged(e.what(), tempPath, paths.destination));
    }
    if (sameFile)
        summary.SourceFile = backupPath;  // the old map, now under its backup name
    return RunOutcome::Finished;
}

}  // namespace

RunResult ConvertMap(const RunRequest& Request, RunObserver& Observer)
{
    const RunPaths paths = CompleteNames(Request);
    ConversionContext context;
    context.Observer = &Observer;
    context.DestinationFormat = Request.DestinationFormat;
    context.Repair = Request.Repair;
    context.DigestSource = Request.DigestSource;
    context.Summary.SourceFile = paths.source;
    context.Summary.DestinationFile = paths.destination;
    RunResult result;
    try {
        result.Outcome = Run(context, paths, Request.SourceFormat);
    } catch (...) {
        Observer.RunEnded(context.Summary);
        throw;
    }
    result.Summary = std::move(context.Summary);
    if (result.Outcome == RunOutcome::Finished)
        result.SourceDigests = std::move(context.SourceDigests);
    Observer.RunEnded(result.Summary);
    return result;
}

RunResult RepairMap(const std::string& FileName, MapFormat Format, RunObserver& Observer, bool DigestSource)
{
    return ConvertMap({FileName, FileName, Format, Format, true, DigestSource}, Observer);
}
