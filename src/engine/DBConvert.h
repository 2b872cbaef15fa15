#pragma once
// The conversion engine's entry points, the map store connections, and the
// context that links a run's per-table stages to each other and to the
// run's observer (RunProtocol.h).

#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "engine/MapFormat.h"
#include "engine/RunProtocol.h"

#include <memory>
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
// password is opened with the one `Passwords` gives (none when it is empty);
// the password found to open it stays in the connection's `Password`.
// Raises EPasswordError when none is given or the one given is wrong.
void ConnectMap(TZConnection& Connection, const std::string& FileName, const TPasswordRequest& Passwords);
// Clears `Names` and fills it with the store's user tables, in store order.
void GetTableNames(TZConnection& Connection, std::vector<std::string>& Names);

// Clears `Links` and fills it with the store's linked tables, in store order
// (a Tessel map has none).
void GetLinkedTables(TZConnection& Connection, std::vector<TLinkedTable>& Links);

class TablePlanner;

// The state of one run, shared with its stages; it lives exactly as long as
// the run.
struct ConversionContext {
    // The front end's; none: nothing is reported and nothing cancels.
    RunObserver* Observer = nullptr;
    RunSummary Summary;
    MapFormat DestinationFormat = kTesselFormat;
    bool Repair = false;
    TZConnection* DestinationConnection = nullptr;
    TZConnection* SourceConnection = nullptr;
    TZQuery* SourceQuery = nullptr;  // open on the current table
    // Makes the tables' plans ahead, where the run has one; none: each
    // table is planned when it comes up.
    TablePlanner* Planner = nullptr;
    bool FirstTable = true;
    long long RowsWritten = 0;  // by the row transfer, over all tables
    // The row transfer sums each table's source rows into a digest as it
    // reads them (RunRequest::DigestSource); a table copied again replaces
    // its entry.
    bool DigestSource = false;
    std::vector<TSourceDigest> SourceDigests;
    // Of the current table, as its definition was written: the kind of each
    // column (a field's own, or wider to hold its values) and the key field.
    std::vector<TFieldType> ColumnKinds;
    int KeyField = -1;
};

// The observer's side of the protocol, for the stages.
void ReportProgress(ConversionContext& Context, const std::string& Text, int Position, int Maximum);
bool CancelRequested(ConversionContext& Context);
void ProcessPendingEvents(ConversionContext& Context);
void ReportRecordError(ConversionContext& Context, const std::string& Message);

// Runs one statement on the destination; a failure logs the statement and
// raises the layer's message.
void ExecuteDestinationSQL(ConversionContext& Context, const std::string& SQL);

// --- the per-table stages -------------------------------------------------

void CreateTableFromSource(ConversionContext& Context, const std::string& TableName);
void TransferRows(ConversionContext& Context, const std::string& TableName);
void CreateIndexes(ConversionContext& Context, const std::string& TableName);

// --- entry points ---------------------------------------------------------

// Converts the map `Request.SourceFile` into `Request.DestinationFile`, table
// by table.  A name without a folder is completed with the folder of the
// program (source) or of the source (destination), one without an extension
// with ".mdb" (source) or ".dbm" (destination); an empty destination name is
// the source's with ".dbm".  The new map is written under a temporary name
// and put in place only once complete; an existing destination then goes to
// its backup name, replacing an older backup.  A run that fails (an exception
// whose message says nothing was changed) or is cancelled leaves every file
// as it was.  `Observer` follows the run and answers its questions.
RunResult ConvertMap(const RunRequest& Request, RunObserver& Observer);
// Rebuilds a map in place: a new map written from it takes its name, the
// old one goes to its backup name.  The result as for ConvertMap;
// `DigestSource` as RunRequest's.
RunResult RepairMap(const std::string& FileName, MapFormat Format, RunObserver& Observer,
                    bool DigestSource = false);
