// The second stage of a table: every source row copied into the destination
// table with one prepared INSERT, inside one transaction per table.
//
//   INSERT INTO <table> ([c0],[c1],...) VALUES (:p0,:p1,...)
//
// Parameter i belongs to field i.  Two threads share the work: a reader
// thread reads the source rows into their parameters' values (RowReader.h)
// and hands them over in batches through a bounded queue; this thread binds
// and inserts them in source order.  Everything the run's front end sees
// happens here, as if one thread did it all: progress goes out every `step`
// records (a 200th of the table, at least 1), and the front end's pending
// events are handled at the same points; a cancel is noticed between
// records.  A record that fails is reported to the run's observer and
// the next is copied; a failure of the destination file, or of the source
// file, ends the run.  Values changed to fit their columns are logged and
// counted here too.  A run that verifies itself has the reader thread sum
// the source rows into the table's digest as well (TableDigest.h).

#include "engine/DBConvert.h"

#include "db/DbError.h"
#include "engine/RowReader.h"
#include "engine/SQLiteUtils.h"
#include "engine/SqlNames.h"
#include "log/Log.h"
#include "util/BatchQueue.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>

namespace {

constexpr long long kProgressSteps = 200;
constexpr const char* kTransferCachePragma = "PRAGMA cache_size=40000";
// Rows per batch, and batches read ahead: enough to keep both threads busy,
// few enough that long texts held in them cost little memory.
constexpr std::size_t kBatchRows = 128;
constexpr std::size_t kBatchesAhead = 8;

using BatchPtr = std::unique_ptr<RowBatch>;

std::string InsertStatement(MapFormat format, const std::string& tableName, const TZQuery& source)
{
    std::string columns, params;
    for (int i = 0; i < source.FieldCount(); ++i) {
        if (i > 0) {
            columns += ",";
            params += ",";
        }
        columns += QuoteColumnName(format, source.Fields(i).FieldName());
        params += ":p" + std::to_string(i);
    }
    return "INSERT INTO " + QuoteTableName(format, tableName) + " (" + columns + ") VALUES (" + params + ")";
}

// The rows of a table are the ones a walk finds; a count its definition keeps
// apart can be stale (Access leaves it so).  A difference is noted, not an
// error.
void LogStaleRowCount(TZConnection& source, const std::string& tableName, long long rowsFound)
{
    std::optional<long long> counted = source.StoredRowCount(tableName);
    if (counted && *counted != rowsFound)
        SiMain().LogMessage("Table ", tableName, ": ", std::to_string(rowsFound),
                            " rows found, its definition counts ", std::to_string(*counted));
}

// The digest of a table's source rows, all read; one copied again replaces
// the one before.
void KeepDigest(ConversionContext& context, const std::string& tableName, const TTableDigest& digest)
{
    auto& kept = context.SourceDigests;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&tableName](const TSourceDigest& d) { return d.Table == tableName; }),
               kept.end());
    kept.push_back({tableName, digest.Rows(), digest.Text()});
}

void BindValue(TParam& param, PreparedValue& value)
{
    if (value.bind == PreparedValue::Bind::Blob) {
        param.LoadFromStream(std::move(value.bytes));
        return;
    }
    // Binary fields deliver their bytes as an array: they go in as blob data.
    if (value.value.IsBytes())
        param.SetBlobData(value.value.RawText());
    // The batch keeps the value until the row has been inserted.
    if (value.bind == PreparedValue::Bind::OwnKind)
        param.ReferToInOwnKind(value.value);
    else
        param.ReferTo(value.value, value.bind != PreparedValue::Bind::StandIn);
}

// The values of a row the reader thread wrote are on its processor's
// cache; asking for the next row's while this one is inserted spares the
// wait for them when it is bound.
void PrefetchRow(const PreparedRow& row)
{
    const char* values = reinterpret_cast<const char*>(row.values.data());
    std::size_t size = row.prepared * sizeof(PreparedValue);
    for (std::size_t at = 0; at < size; at += 64)
        __builtin_prefetch(values + at);
}

// Binds and inserts one row; a record error is reported, and the run goes on.
void WriteRow(ConversionContext& context, const std::string& tableName, TZQuery& insert, PreparedRow& row)
{
    std::span<TParam> params = insert.AllParams();  // one per field: never fewer than the row's values
    for (std::size_t i = 0; i < row.prepared; ++i)
        BindValue(params[i], row.values[i]);
    for (const std::string& change : row.changes) {
        ++context.Summary.ChangedValues;
        SiMain().LogMessage(change);
    }
    if (!row.failure.empty()) {
        ReportRecordError(context, row.failure);
        return;
    }
    try {
        insert.ExecSQL();
        ++context.RowsWritten;
    } catch (const EStoreFault&) {
        // The destination itself failed (full, unwritable): no later
        // record can fare better, so the run ends here, once.
        throw;
    } catch (const std::exception& e) {
        ReportRecordError(context, RecordErrorText(tableName, row, e.what()));
    }
}

// The reader thread: batches of rows until the table's end, a fault, or the
// queue's closing by the writing side.  Spent batches come back to be
// filled again.
class ReaderThread {
public:
    explicit ReaderThread(RowReader& reader) : reader_(reader), thread_([this] { Run(); }) {}
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;
    // Stops the reader wherever it is and waits for it.
    ~ReaderThread()
    {
        full_.Close();
        thread_.join();
    }

    // The next batch in source order; nothing only where the reader ended
    // without a last batch.
    BatchPtr Next()
    {
        std::optional<BatchPtr> batch = full_.Pop();
        return batch ? std::move(*batch) : nullptr;
    }
    void GiveBack(BatchPtr batch) { spent_.Push(std::move(batch)); }

private:
    void Run()
    {
        try {
            for (;;) {
                std::optional<BatchPtr> reused = spent_.TryPop();
                BatchPtr batch = reused ? std::move(*reused) : std::make_unique<RowBatch>();
                reader_.ReadBatch(*batch, kBatchRows);
                bool done = batch->last || batch->fault;
                if (!full_.Push(std::move(batch)) || done)
                    break;
            }
        } catch (...) {
            full_.Close();  // no batch to say why (out of memory): the writing side ends the run
        }
    }

    RowReader& reader_;
    BatchQueue<BatchPtr> full_{kBatchesAhead};
    BatchQueue<BatchPtr> spent_{kBatchesAhead + 2};
    std::thread thread_;  // last: starts once the queues exist
};

}  // namespace

void TransferRows(ConversionContext& Context, const std::string& TableName)
{
    qmlog::TLogSession& log = SiMain();
    log.EnterMethod("Transfer ", TableName);

    TZQuery& source = *Context.SourceQuery;
    source.First();
    long long recordTotal = source.RecordCount();
    long long step = std::max<long long>(recordTotal / kProgressSteps, 1);
    long long recordsStarted = 0;
    long long untilProgress = step;  // records to start before the next progress report

    MapFormat format = Context.DestinationFormat;
    std::string sql = InsertStatement(format, TableName, source);
    bool sqlite = format == kTesselFormat;
    if (sqlite) {
        ExecuteDestinationSQL(Context, kTransferCachePragma);
        BeginBulkWrite(*Context.DestinationConnection, true);
    } else {
        ExecuteDestinationSQL(Context, "BEGIN TRANSACTION");
    }

    TZQuery insert;
    insert.Connection = Context.DestinationConnection;
    insert.SetSQL(sql);
    log.LogSql("Insert statement", insert.SQL());

    std::string progressText = "Converting " + TableName + "...";
    source.First();
    RowReader reader(Context, TableName, source);
    std::optional<TTableDigest> digest;
    if (Context.DigestSource) {
        digest.emplace(source, Context.Repair);
        reader.SumInto(*digest);
    }
    bool reachedEnd = false;
    {
        ReaderThread rows(reader);
        bool cancelled = false;
        while (!cancelled && !reachedEnd) {
            BatchPtr batch = rows.Next();
            if (!batch)  // the reader ended without saying why: never taken for the table's end
                throw std::runtime_error("The rows of table " + TableName + " could not all be read");
            // A fault met while reading a row counts that row as started.
            std::size_t started = batch->count + (batch->faultInRow ? 1 : 0);
            for (std::size_t i = 0; i < started; ++i) {
                if (CancelRequested(Context)) {
                    cancelled = true;
                    break;
                }
                ++recordsStarted;
                if (--untilProgress == 0) {
                    untilProgress = step;
                    // A stale count in the source can be lower than the rows there are.
                    long long maximum = std::max(recordTotal, recordsStarted);
                    ReportProgress(Context, progressText, static_cast<int>(recordsStarted),
                                   static_cast<int>(maximum));
                    ProcessPendingEvents(Context);
                }
                if (i + 1 < batch->count)
                    PrefetchRow(batch->rows[i + 1]);
                if (i < batch->count)
                    WriteRow(Context, TableName, insert, batch->rows[i]);
            }
            if (!cancelled && batch->fault)
                std::rethrow_exception(batch->fault);
            reachedEnd = !cancelled && batch->last;
            rows.GiveBack(std::move(batch));
        }
    }

    if (sqlite)
        EndBulkWrite(*Context.DestinationConnection, true);
    else
        ExecuteDestinationSQL(Context, "COMMIT TRANSACTION");
    if (reachedEnd)
        LogStaleRowCount(*Context.SourceConnection, TableName, recordsStarted);
    if (reachedEnd && digest && !reader.DigestLost())
        KeepDigest(Context, TableName, *digest);
    log.LeaveMethod("Leave Transfer");
}
