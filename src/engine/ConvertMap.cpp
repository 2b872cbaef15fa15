#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "engine/MapLock.h"
#include "engine/PendingMap.h"
#include "engine/SQLiteUtils.h"
#include "engine/SqlNames.h"
#include "log/Log.h"
#include "util/FileSystem.h"
#include "util/UTILS.h"

#include "db/DbError.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unistd.h>

namespace {

struct SplitName {
    std::string folder;  // up to and including the last "/"
    std::string name;
};

SplitName Split(const std::string& path)
{
    std::size_t slash = path.rfind('/');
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
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "./";
    return Split(std::string(buffer, static_cast<std::size_t>(n))).folder;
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
std::string PasswordOfMap(const std::string& path)
{
    std::unique_ptr<TZConnection> probe = CreateMapConnection(path, kHarrowFormat);
    probe->ReadOnly = true;
    try {
        ConnectMap(*probe, path);
    } catch (const EPasswordError&) {
        throw;
    } catch (const std::exception&) {
    }
    return std::move(probe->Password);
}

// Keeps the run's time in LastRun, whichever way the run ends.
struct RunClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~RunClock()
    {
        LastRun.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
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

// Copies the source's tables into the pending map and closes it; false
// when the run was cancelled.
bool WriteMap(const std::string& sourcePath, MapFormat SourceFormat, PendingMap& pending,
              MapFormat DestFormat, bool Repair, std::string& password)
{
    std::vector<std::string> tableNames;
    RunObjects run;
    run.source = CreateMapConnection(sourcePath, SourceFormat);
    run.source->ReadOnly = true;  // a source is never created or changed
    run.source->Password = password;
    ConnectMap(*run.source, sourcePath);
    GetTableNames(*run.source, tableNames);
    GetLinkedTables(*run.source, LastRun.LinkedTables);
    for (const TLinkedTable& link : LastRun.LinkedTables)
        SiMain().LogMessage("Skipped linked table ", link.Name, ": it links to ", link.Target);

    run.query = std::make_unique<TZQuery>();
    run.query->Connection = run.source.get();

    // A connection to a name no file has yet: a new Tessel map.
    run.destination = CreateMapConnection(pending.Path(), DestFormat);
    pending.CreateFile();
    if (DestFormat == kHarrowFormat)
        CreateAccessDatabase(pending.Path());
    // A Harrow map written from a protected one keeps its password.
    if (DestFormat == kHarrowFormat)
        run.destination->Password = password;
    std::fill(password.begin(), password.end(), '\0');
    run.destination->Connect();

    ConversionContext context;
    context.DestinationFormat = DestFormat;
    context.Repair = Repair;
    context.DestinationConnection = run.destination.get();
    context.SourceConnection = run.source.get();
    context.SourceQuery = run.query.get();
    context.FirstTable = true;

    for (const std::string& name : tableNames) {
        ReportProgress("Reading " + name, 0, 0);
        run.query->Close();
        run.query->SetSQL("SELECT * FROM " + QuoteTableName(SourceFormat, name));
        run.query->Open();
        if (CharPos(' ', name) == 0) {
            CreateTableFromSource(context, name);
            ++LastRun.Tables;
            ReportProgress("Converting " + name, 0, 0);
            TransferRows(context, name);
            LastRun.Rows = context.RowsWritten;
            if (CancelRequested)
                return false;
            ReportProgress("Indexing " + name, 0, 0);
            CreateIndexes(context, name);
        } else {
            LastRun.SkippedTables.push_back(name);
            SiMain().LogMessage("Skipped table ", name, ": its name holds a blank");
        }
        if (CancelRequested)
            return false;
    }
    if (context.FirstTable && DestFormat == kTesselFormat)
        WriteEmptyTesselMap(*run.destination);
    // Closing the destination finishes it: a failure there is the run's.
    run.query.reset();
    run.source.reset();
    run.destination->Disconnect();
    return true;
}

}  // namespace

bool ConvertMap(const std::string& SourceFile, const std::string& DestFile, MapFormat SourceFormat,
                MapFormat DestFormat, bool Repair)
{
    SplitName source = Split(SourceFile);
    if (!HasExtension(source.name))
        source.name += ".mdb";
    SplitName dest = Split(DestFile);
    if (dest.name.empty())
        dest.name = WithExtension(source.name, ".dbm");
    if (!HasExtension(dest.name))
        dest.name += ".dbm";
    if (source.folder.empty())
        source.folder = ExecutableFolder();
    if (dest.folder.empty())
        dest.folder = source.folder;
    std::string sourcePath = source.folder + source.name;
    const std::string destPath = dest.folder + dest.name;

    LastRun = RunSummary{};
    LastRun.SourceFile = sourcePath;
    LastRun.DestinationFile = destPath;
    RunClock clock;

    std::optional<qm::FileIdentity> sourceId = qm::IdentifyFile(sourcePath);
    if (!sourceId)
        return false;

    // Before anything is read or asked: no other run may write this map
    // meanwhile.
    TMapLock lock(destPath);

    // Source and destination are one file when they are one on disk,
    // whatever their spelling: a repair.
    const bool sameFile = qm::IdentifyFile(destPath) == sourceId;
    const int backupNumber = ChooseBackupNumber(destPath, sameFile ? std::nullopt : sourceId);
    const std::string backupPath = BackupFileName(destPath, backupNumber);
    std::string tempPath;
    try {
        std::string password;
        if (SourceFormat == kHarrowFormat)
            password = PasswordOfMap(sourcePath);
        clock.start = std::chrono::steady_clock::now();  // not the time spent answering for a password

        // The new map is written beside the destination and put in place
        // once complete; until then every file stays as it was.
        PendingMap pending(destPath, backupPath, backupNumber);
        tempPath = pending.Path();
        if (!WriteMap(sourcePath, SourceFormat, pending, DestFormat, Repair, password)) {
            LastRun.ChangedValues = 0;  // cancelled: no value of the run was kept
            return true;
        }
        const auto commitStart = std::chrono::steady_clock::now();
        pending.Commit();
        SiMain().LogFmtMessage(
            "Put the new map in place in %.3f ms",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - commitStart)
                .count());
        // A cancel that came after the last check is too late: the run has finished.
        CancelRequested = false;
    } catch (const EPasswordError&) {
        throw;
    } catch (const std::exception& e) {
        LastRun.ChangedValues = 0;
        throw EConvertError(NothingChanged(e.what(), tempPath, destPath));
    }
    if (sameFile)
        LastRun.SourceFile = backupPath;  // the old map, now under its backup name
    return true;
}

bool RepairMap(const std::string& FileName, MapFormat Format)
{
    return ConvertMap(FileName, FileName, Format, Format, true);
}
