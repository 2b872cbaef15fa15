// The second stage of a table: every source row copied into the destination
// table with one prepared INSERT, inside one transaction per table.
//
//   INSERT INTO <table> ([c0],[c1],...) VALUES (:p0,:p1,...)
//
// Parameter i belongs to field i.  Progress goes out every `step` records
// (a 200th of the table, at least 1), and the front end's pending events are
// handled at the same points; a cancel is noticed between records.  A record
// that fails is reported through RecordErrorHandler and the next is copied;
// a failure of the destination file itself ends the run.

#include "engine/DBConvert.h"

#include "db/DbError.h"
#include "engine/SQLiteUtils.h"
#include "engine/SqlNames.h"
#include "log/Log.h"
#include "util/UTILS.h"

#include <algorithm>
#include <iostream>

namespace {

constexpr long long kProgressSteps = 200;
constexpr const char* kTransferCachePragma = "PRAGMA cache_size=40000";
constexpr int kLongestShortText = 255;

// Per-table state of the row loop.
struct RowTransfer {
    ConversionContext& context;
    const std::string& tableName;
    TZQuery& source;
    TZQuery& insert;
    std::int32_t recordNumber = 0;

    void CopyCurrentRow();
    void BindField(int index);
};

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

// The number a record error names: the first field's value as an integer.
// A value without an integer form (bytes, a huge number) names record 0 and
// does not fail the record.
std::int32_t RecordNumberOf(const Variant& value)
{
    try {
        return VarToIntDef(value, 0);
    } catch (const EVariantError&) {
        return 0;
    }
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

void ReportRecordError(const std::string& message)
{
    if (RecordErrorHandler)
        RecordErrorHandler(message);
    else
        std::cerr << message << '\n';
}

void RowTransfer::BindField(int index)
{
    const TField& field = source.Fields(index);
    TFieldType type = field.DataType();
    TParam& param = insert.Params(index);
    int column = index + 1;

    Variant value;
    const bool longText = field.Size() > kLongestShortText && type == ftWideString;
    if ((longText || type == ftBlob || type == ftMemo) && source.IsNull(column)) {
        value = Variant::Null();
    } else if (longText) {
        value = Variant::FromWideString(source.GetUnicodeString(column));
    } else if (type == ftBlob) {
        std::optional<std::string> bytes = source.GetBlob(column);
        if (bytes) {
            param.LoadFromStream(std::move(*bytes));
            return;
        }
        value = Variant::Null();
    } else if (type == ftMemo) {
        value = Variant::FromString(source.GetString(column));
    } else {
        value = field.Value();  // Null for a null field: no separate look first
        if (type == ftBoolean && !value.IsNull()) {
            if (context.Repair && field.FieldName() == "Deleted")
                value = Variant::FromBool(false);
            if (context.DestinationFormat == kHarrowFormat)
                value = Variant(static_cast<std::int32_t>(value.ToBool() ? 1 : 0));
        }
    }

    // No null reaches the destination.  The 0 that stands in for a null
    // number or date does not decide the parameter's kind: a table whose
    // first row holds such a null would otherwise store every later double
    // or date as a whole number.
    bool standIn = false;
    if (value.IsNull()) {
        value = IsTextFieldType(type) ? Variant::FromString("") : Variant(static_cast<std::int32_t>(0));
        standIn = IsFloatOrDateFieldType(type);
    }

    if (index == 0)
        recordNumber = RecordNumberOf(value);

    // Binary fields deliver their bytes as an array: they go in as blob data.
    if (value.IsBytes())
        param.SetBlobData(value.RawText());
    param.SetValue(std::move(value), !standIn);
}

void RowTransfer::CopyCurrentRow()
{
    for (int i = 0; i < source.FieldCount(); ++i)
        BindField(i);
    insert.ExecSQL();
}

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

    RowTransfer transfer{Context, TableName, source, insert};
    std::string progressText = "Converting " + TableName + "...";
    source.First();
    while (!source.Eof() && !CancelRequested) {
        ++recordsStarted;
        if (recordsStarted % step == 0) {
            // A stale count in the source can be lower than the rows there are.
            long long maximum = std::max(recordTotal, recordsStarted);
            ReportProgress(progressText, static_cast<int>(recordsStarted), static_cast<int>(maximum));
            if (ProcessPendingEvents)
                ProcessPendingEvents();
        }
        try {
            transfer.CopyCurrentRow();
            ++Context.RowsWritten;
        } catch (const EStoreFault&) {
            // The destination itself failed (full, unwritable): no later
            // record can fare better, so the run ends here, once.
            throw;
        } catch (const std::exception& e) {
            ReportRecordError("Error converting record " + std::to_string(transfer.recordNumber) +
                              " of table " + TableName + "\r\n" + e.what());
        }
        source.Next();
    }

    if (sqlite)
        EndBulkWrite(*Context.DestinationConnection, true);
    else
        ExecuteDestinationSQL(Context, "COMMIT TRANSACTION");
    if (source.Eof())
        LogStaleRowCount(*Context.SourceConnection, TableName, recordsStarted);
    log.LeaveMethod("Leave Transfer");
}
