#include "engine/DBConvert.h"
#include "engine/EngineError.h"
#include "engine/MapLock.h"
#include "engine/SqlNames.h"
#include "log/Log.h"
#include "util/UTILS.h"

#include "db/DbError.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files SQLite keeps beside a database: its rollback journal and write-ahead log.
constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal"};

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

// The identity of an existing regular file on disk.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};

std::optional<FileId> IdentifyFile(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

bool FileExists(const std::string& path)
{
    return IdentifyFile(path).has_value();
}

// A backup name for `dest` that is not the source file itself: the usual
// "_bak" name, or a numbered one when that name is the source being read.
std::string ChooseBackupName(const std::string& dest, const std::optional<FileId>& source)
{
    std::string backup = BackupFileName(dest, 0);
    for (int n = 1; source && IdentifyFile(backup) == source; ++n)
        backup = BackupFileName(dest, n);
    return backup;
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

    std::optional<FileId> sourceId = IdentifyFile(sourcePath);
    if (!sourceId)
        return false;

    std::string password;
    if (SourceFormat == kHarrowFormat)
        password = PasswordOfMap(sourcePath);
    clock.start = std::chrono::steady_clock::now();  // not the time spent answering for a password

    std::vector<std::string> tableNames;

    // Before anything is moved: no other run may write this map meanwhile.
    TMapLock lock(destPath);

    // Set an existing destination aside.  Source and destination are one file
    // when they are one on disk, whatever their spelling: the run then reads
    // the backup.
    if (std::optional<FileId> destId = IdentifyFile(destPath)) {
        bool sameFile = destId == sourceId;
        std::string backup = ChooseBackupName(destPath, sameFile ? std::nullopt : sourceId);
        DeleteFileAndWait(backup);
        // SQLite keeps unfinished changes of a map beside it.  They belong to
        // the file, not to its name: an older backup's go with it, and the
        // map's move with it, never to be applied to another file.
        for (const char* suffix : kSideFileSuffixes)
            DeleteFileAndWait(backup + suffix);
        MoveFileAndWait(destPath, backup);
        for (const char* suffix : kSideFileSuffixes)
            if (FileExists(destPath + suffix))
                MoveFileAndWait(destPath + suffix, backup + suffix);
        if (FileExists(destPath))
            throw EConvertError("Cannot move " + destPath + " to its backup name " + backup +
                                ": the map was left as it was");
        if (sameFile)
            sourcePath = backup;
    }
    LastRun.SourceFile = sourcePath;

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

    if (DestFormat == kHarrowFormat)
        CreateAccessDatabase(destPath);
    run.destination = CreateMapConnection(destPath, DestFormat);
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
                break;
            ReportProgress("Indexing " + name, 0, 0);
            CreateIndexes(context, name);
        } else {
            LastRun.SkippedTables.push_back(name);
            SiMain().LogMessage("Skipped table ", name, ": its name holds a blank");
        }
        if (CancelRequested)
            break;
    }
    // Closing the destination finishes it: a failure there is the run's.
    run.query.reset();
    run.source.reset();
    run.destination->Disconnect();
    return true;
}

bool RepairMap(const std::string& FileName, MapFormat Format)
{
    return ConvertMap(FileName, FileName, Format, Format, true);
}
