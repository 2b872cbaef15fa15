#pragma once
// What passes between a run and its front end, as values: a request in, an
// observer beside the run, a result out.
//
//   RunObserver observer;  // or a front end's own, which shows and answers
//   RunResult result = ConvertMap({source, dest, kHarrowFormat, kTesselFormat}, observer);
//   if (result.Outcome == RunOutcome::Cancelled) ...
//
// A run keeps everything it knows in its own context and nothing beyond the
// call, so runs onto different maps can go on at once on different threads,
// each with its own observer.

#include "engine/MapFormat.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A table of a Harrow map that links to a table of another database: a
// conversion cannot copy it, and says so.
struct TLinkedTable {
    std::string Name;
    std::string Target;  // the linked file, or an ODBC link's connection string without its password
};

// What a run is asked to do.
struct RunRequest {
    std::string SourceFile;       // path and name (ConvertMap says how it is completed)
    std::string DestinationFile;  // path and name; may be empty
    MapFormat SourceFormat = kHarrowFormat;
    MapFormat DestinationFormat = kTesselFormat;
    // A rebuild in place: Boolean defaults normalised and Deleted flags
    // cleared on the way.
    bool Repair = false;
    // Sum each table's source rows, as the run reads them to copy them,
    // into the digest a comparison of the two maps takes (RunResult's
    // SourceDigests), so that a check of the run reads only the destination.
    bool DigestSource = false;
};

// What a run did, for the front end's closing summary and a check of its
// result.  Filled while the run goes, so it also tells how far a run that
// failed or was cancelled came.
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

enum class RunOutcome {
    SourceMissing,  // no file at the source's name: nothing was touched or reported
    Finished,       // the new map is in place
    Cancelled,      // stopped at a check: every file as it was
};

// A source table's rows as a run read them: how many, and their digest
// (TableDigest.h, with Deleted flags counted as cleared in a repair).
struct TSourceDigest {
    std::string Table;  // as the source spells it
    long long Rows = 0;
    std::string Digest;
};

struct RunResult {
    RunOutcome Outcome = RunOutcome::SourceMissing;
    RunSummary Summary;
    // After a finished run asked for them (RunRequest::DigestSource): one
    // per table whose rows were all read and summed.  A table missing here
    // (skipped, or a value that has no canonical form) is read again by a
    // comparison.
    std::vector<TSourceDigest> SourceDigests;
};

// Asks for the password of the protected map `FileName`; `Wrong` when the one
// given before was not the map's.  Nothing: none is known (a dialog that was
// cancelled; no terminal and no file).
using TPasswordRequest = std::function<std::optional<std::string>(const std::string& FileName, bool Wrong)>;

// The front end's side of one run.  Every call comes on the thread that
// started the run, between two steps of it; none may start another run onto
// the same map.  Each has a default that suits a front end without a use for it.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    // A progress report: a non-empty text is the new status, a maximum above
    // 0 the new range, a position of 0 or more the new position.
    virtual void Progress(const std::string& Text, int Position, int Maximum);
    // Asked before each record and after each table: true stops the run there.
    virtual bool CancelRequested();
    // Every few records, after a progress report: the window handles its
    // pending events here (the only moments it can take a Cancel).
    virtual void ProcessPendingEvents();
    // A record that could not be copied; the run goes on.  By default it is
    // written to standard error.
    virtual void RecordError(const std::string& Message);
    // The password of a protected Harrow map; by default none is known.
    virtual std::optional<std::string> PasswordRequest(const std::string& FileName, bool Wrong);
    // Once, whichever way the run ends (an exception included), with what it did.
    virtual void RunEnded(const RunSummary& Summary);

    // PasswordRequest as a function, for ConnectMap.
    TPasswordRequest Passwords();
};
