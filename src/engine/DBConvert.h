#pragma once
// The conversion engine's entry points and the protocol that links a run to
// its front end (progress, cancel, per-record errors) and to the per-table
// stages.

#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "engine/MapFormat.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// --- map store connections ------------------------------------------------

// The Jet connection string the engine opens Harrow maps with.
inline constexpr const char* kJetConnectionPrefix = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";

// A new, unopened connection to a map file, owned by the caller.
std::unique_ptr<TZConnection> CreateMapConnection(const std::string& FileName, MapFormat Format);
// Creates an empty Access database file, or raises.
void CreateAccessDatabase(const std::string& FileName);
// Opens `Connection` to the map `FileName`.  A Harrow map protected by a
// password is opened with the one `PasswordRequest` gives; the password found
// to open it stays in the connection's `Password`.  Raises EPasswordError when
// none is given or the one given is wrong.
void ConnectMap(TZConnection& Connection, const std::string& FileName);
// Clears `Names` and fills it with the store's user tables, in store order.
void GetTableNames(TZConnection& Connection, std::vector<std::string>& Names);

// A table of a Harrow map that links to a table of another database: a
// conversion cannot copy it, and says so.
struct TLinkedTable {
    std::string Name;
    std::string Target;  // the linked file, or an ODBC link's connection string without its password
};
// Clears `Links` and fills it with the store's linked tables, in store order
// (a Tessel map has none).
void GetLinkedTables(TZConnection& Connection, std::vector<TLinkedTable>& Links);

// --- the run's protocol ---------------------------------------------------

// Receives (text, position, maximum) progress reports; empty at start-up.
using TProgressCallback = std::function<void(const std::string& Text, int Position, int Maximum)>;
extern TProgressCallback ProgressCallback;
// Set by the front end's Cancel; the row transfer tests it before each record.
// Still set after a run that it cancelled; cleared by a run that finished
// before it could take it.
extern bool CancelRequested;
// Lets the front end handle pending window events every few records (the
// window runs its event loop; the command-line program does nothing).
extern std::function<void()> ProcessPendingEvents;
// Reports a record that could not be copied; the run goes on.  The window
// shows a modal message; the command-line program prints it.
extern std::function<void(const std::string& Message)> RecordErrorHandler;

// Asks the front end for the password of the protected map `FileName`;
// `Wrong` when the one given before was not the map's.  Nothing: none is
// known (the window's dialog was cancelled; no terminal and no file).
using TPasswordRequest = std::function<std::optional<std::string>(const std::string& FileName, bool Wrong)>;
extern TPasswordRequest PasswordRequest;

// What the last run did, for the front end's closing summary and a check
// of its result.  Filled while the run goes, so it also tells how far a run
// that failed or was cancelled came.
struct RunSummary {
    std::string SourceFile;                  // the file read: after a repair, the backup
    std::string DestinationFile;             // the file written
    int Tables = 0;                          // tables created in the destination
    long long Rows = 0;                      // rows written
    std::vector<std::string> SkippedTables;  // names holding a blank
    long long ChangedValues = 0;             // values changed to fit their columns, each logged;
                                             // 0 after a run that kept nothing
    std::vector<TLinkedTable> LinkedTables;  // skipped too: their rows live in another file
    double Seconds = 0;
};
extern RunSummary LastRun;

void ReportProgress(const std::string& Text, int Position, int Maximum);

// The state one run shares with its stages.
struct ConversionContext {
    MapFormat DestinationFormat = kTesselFormat;
    bool Repair = false;
    TZConnection* DestinationConnection = nullptr;
    TZConnection* SourceConnection = nullptr;
    TZQuery* SourceQuery = nullptr;  // open on the current table
    bool FirstTable = true;
    long long RowsWritten = 0;  // by the row transfer, over all tables
    // Of the current table, as its definition was written: the kind of each
    // column (a field's own, or wider to hold its values) and the key field.
    std::vector<TFieldType> ColumnKinds;
    int KeyField = -1;
};

// Runs one statement on the destination; a failure logs the statement and
// raises the layer's message.
void ExecuteDestinationSQL(ConversionContext& Context, const std::string& SQL);

// --- the per-table stages -------------------------------------------------

void CreateTableFromSource(ConversionContext& Context, const std::string& TableName);
void TransferRows(ConversionContext& Context, const std::string& TableName);
void CreateIndexes(ConversionContext& Context, const std::string& TableName);

// --- entry points ---------------------------------------------------------

// Converts a map file into another, table by table.  The new map is written
// under a temporary name and put in place only once complete; an existing
// destination then goes to its backup name, replacing an older backup.  A
// run that fails (an exception whose message says nothing was changed) or
// is cancelled leaves every file as it was.  False when the source does not
// exist (nothing touched); true when the table loop ran, to its end or a
// cancel (CancelRequested still set).
bool ConvertMap(const std::string& SourceFile, const std::string& DestFile, MapFormat SourceFormat,
                MapFormat DestFormat, bool Repair);
// Rebuilds a map in place: a new map written from it takes its name, the
// old one goes to its backup name.  True as for ConvertMap.
bool RepairMap(const std::string& FileName, MapFormat Format);
