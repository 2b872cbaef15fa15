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
//
// A value of a Tessel map that its column does not hold exactly (ValueFit.h)
// is written as the access layer converts it, and named in the log with its
// table, column, row, old and new value; the run counts them.

#include "engine/DBConvert.h"

#include "db/DbError.h"
#include "engine/SQLiteUtils.h"
#include "engine/SqlNames.h"
#include "engine/ValueFit.h"
#include "log/Log.h"
#include "util/UTILS.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
    long long position = 0;  // of the current row, from 1
    // Per field: the kind its column is written as, and how its values are
    // taken.
    struct FieldPlan {
        TFieldType kind;
        bool fitted;      // fitted to the column (ValueFit.h)
        bool asStored;    // a Tessel map's number going into another, which holds it as stored
        bool fittedText;  // a text toward a Harrow map (IsFittedText)
    };
    std::vector<FieldPlan> fields;
    bool storedDiffers = false;  // the source keeps values apart from their kinds (SQLite)

    void Prepare();
    void CopyCurrentRow();
    void BindField(int index);
    std::string RowName() const;
    std::string RecordErrorText(const std::string& why) const;
    void LogChangedValue(int index, const Variant& before, const Variant& after) const;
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

// A value as the log names it: texts quoted, numbers exactly.
std::string Describe(const Variant& value)
{
    if (value.IsNull() || value.IsEmpty())
        return "NULL";
    if (value.IsString())
        return "'" + value.RawText() + "'";
    if (value.IsBytes())
        return std::to_string(value.RawText().size()) + " bytes";
    if (value.Type() == varBoolean)
        return value.ToBool() ? "True" : "False";
    if (value.Type() == varDate)
        return DateTimeText(value.RawDouble());
    if (value.IsFloat()) {
        double d = value.ToDouble();
        if (std::isnan(d))
            return "NaN";
        char text[40];
        auto end = std::to_chars(text, text + sizeof text, d).ptr;
        return std::string(text, end);
    }
    return value.ToString();
}

// The integer a record error names a row by: its first field's, where
// that has an integer form.
std::optional<std::int32_t> RecordNumberOf(const Variant& value)
{
    if (value.IsNull())
        return std::nullopt;
    if (value.IsString()) {
        if (!IsIntegerText(value.RawText()))
            return std::nullopt;
        return VarToIntDef(value, 0);
    }
    try {
        return VarToIntDef(value, 0);
    } catch (const EVariantError&) {
        return std::nullopt;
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

void RowTransfer::Prepare()
{
    storedDiffers = context.SourceConnection->Protocol.rfind("sqlite", 0) == 0;
    for (int i = 0; i < source.FieldCount(); ++i) {
        auto at = static_cast<std::size_t>(i);
        TFieldType kind =
            at < context.ColumnKinds.size() ? context.ColumnKinds[at] : source.Fields(i).DataType();
        // A typed store's values fit their own kinds but for its reals (a NaN
        // fits no store here) and, toward a Harrow map, its dates (which may lie
        // before the years a Harrow map holds).
        bool dateToHarrow = IsFloatOrDateFieldType(kind) && context.DestinationFormat == kHarrowFormat;
        bool fitted = IsFittedKind(kind) && (storedDiffers || kind == ftFloat || dateToHarrow);
        bool number = IntegerRange(kind, kTesselFormat) || kind == ftFloat;
        bool asStored = storedDiffers && context.DestinationFormat == kTesselFormat && number;
        fields.push_back({kind, fitted, asStored, IsFittedText(kind, context.DestinationFormat)});
    }
}

// The row as a message names it: by its key where the table has one, else by
// its position in the table.
std::string RowTransfer::RowName() const
{
    int key = context.KeyField;
    if (key >= 0 && key < source.FieldCount() && !source.IsNull(key + 1))
        return "row with " + source.Fields(key).FieldName() + " " + source.Fields(key).Value().ToString();
    return "row " + std::to_string(position);
}

// A record is named by its first field's integer; where that field has
// none (a text, bytes, a null), by the row's position in the table.
std::string RowTransfer::RecordErrorText(const std::string& why) const
{
    std::optional<std::int32_t> number;
    try {
        number = RecordNumberOf(source.Fields(0).Value());
    } catch (const std::exception&) {
    }
    std::string record =
        number ? "record " + std::to_string(*number) : "the record at row " + std::to_string(position);
    return "Error converting " + record + " of table " + tableName + "\r\n" + why;
}

void RowTransfer::LogChangedValue(int index, const Variant& before, const Variant& after) const
{
    ++LastRun.ChangedValues;
    SiMain().LogMessage("Table ", tableName, ", column ", source.Fields(index).FieldName(), ", ", RowName(),
                        ": ", Describe(before), " was changed to ", Describe(after), " to fit the column");
}

void RowTransfer::BindField(int index)
{
    const TField& field = source.Fields(index);
    TFieldType type = field.DataType();
    TParam& param = insert.Params(index);
    int column = index + 1;
    const FieldPlan& plan = fields[static_cast<std::size_t>(index)];
    bool ownKind = false;
    std::optional<Variant> changedFrom;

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
        // A fitted field is read as it is stored, and converted only where
        // its column does not hold it exactly.
        if (!plan.fitted) {
            value = field.Value();  // Null for a null field: no separate look first
        } else {
            Variant stored = storedDiffers ? source.GetStoredValue(column) : field.Value();
            if (plan.asStored || stored.IsNull()) {
                ownKind = plan.asStored && !stored.IsNull();
                value = std::move(stored);
            } else {
                TFittedValue fit = FitStoredValue(plan.kind, context.DestinationFormat, stored);
                value = fit.Value ? std::move(*fit.Value) : field.Value();
                ownKind = fit.OwnKind;
                if (!fit.Exact)
                    changedFrom = std::move(stored);
            }
        }
        if (type == ftBoolean && !value.IsNull()) {
            if (context.Repair && field.FieldName() == "Deleted")
                value = Variant::FromBool(false);
            if (context.DestinationFormat == kHarrowFormat)
                value = Variant(static_cast<std::int32_t>(value.ToBool() ? 1 : 0));
        }
    }

    // A text is looked at only where it could start with U+FEFF (EF BB BF).
    if (plan.fittedText && value.IsString() && !value.RawText().empty() &&
        value.RawText().front() == '\xEF') {
        TFittedValue fit = FitStoredValue(plan.kind, context.DestinationFormat, value);
        if (!fit.Exact) {
            changedFrom = std::move(value);
            value = std::move(*fit.Value);
        }
    }

    // No null reaches the destination.  The 0 that stands in for a null
    // number or date does not decide the parameter's kind: a table whose
    // first row holds such a null would otherwise store every later double
    // or date as a whole number.
    bool standIn = false;
    if (value.IsNull()) {
        value = IsTextFieldType(type) ? Variant::FromString("") : Variant(static_cast<std::int32_t>(0));
        standIn = IsFloatOrDateFieldType(plan.kind);
    }

    if (changedFrom)
        LogChangedValue(index, *changedFrom, value);

    // Binary fields deliver their bytes as an array: they go in as blob data.
    if (value.IsBytes())
        param.SetBlobData(value.RawText());
    if (ownKind)
        param.SetValueInOwnKind(std::move(value));
    else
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
    transfer.Prepare();
    std::string progressText = "Converting " + TableName + "...";
    source.First();
    while (!source.Eof() && !CancelRequested) {
        ++recordsStarted;
        transfer.position = recordsStarted;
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
            ReportRecordError(transfer.RecordErrorText(e.what()));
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
