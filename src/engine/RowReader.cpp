// Reading a source row into the values of its INSERT parameters.  A field is
// read in the form its kind asks for: long texts and memos whole, blobs as
// bytes, the others as values.  A value of a Tessel map that its column does
// not hold exactly (ValueFit.h) is taken as the access layer converts it,
// and the change is kept for the log with its table, column, row, old and
// new value.

#include "engine/RowReader.h"

#include "db/DbError.h"
#include "engine/ValueFit.h"
#include "util/UTILS.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int kLongestShortText = 255;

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
    try {
        if (value.IsNull() || (value.IsString() && !IsIntegerText(value.RawText())))
            return std::nullopt;
        return VarToIntDef(value, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::int32_t> RecordNumberOfField(const TField& field)
{
    try {
        return RecordNumberOf(field.Value());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string RecordErrorText(const std::string& TableName, const PreparedRow& Row, const std::string& Why)
{
    std::string record = Row.recordNumber ? "record " + std::to_string(*Row.recordNumber)
                                          : "the record at row " + std::to_string(Row.position);
    return "Error converting " + record + " of table " + TableName + "\r\n" + Why;
}

RowReader::RowReader(const ConversionContext& context, const std::string& tableName, TZQuery& source)
    : context_(context), tableName_(tableName), source_(source)
{
    storedDiffers_ = context.SourceConnection->Protocol.rfind("sqlite", 0) == 0;
    for (int i = 0; i < source.FieldCount(); ++i) {
        auto at = static_cast<std::size_t>(i);
        const TField& field = source.Fields(i);
        TFieldType kind = at < context.ColumnKinds.size() ? context.ColumnKinds[at] : field.DataType();
        // A typed store's values fit their own kinds but for its reals (a NaN
        // fits no store here) and, toward a Harrow map, its dates (which may lie
        // before the years a Harrow map holds).
        bool dateToHarrow = IsFloatOrDateFieldType(kind) && context.DestinationFormat == kHarrowFormat;
        bool fitted = IsFittedKind(kind) && (storedDiffers_ || kind == ftFloat || dateToHarrow);
        bool number = IntegerRange(kind, kTesselFormat) || kind == ftFloat;
        bool asStored = storedDiffers_ && context.DestinationFormat == kTesselFormat && number;
        bool longText = field.Size() > kLongestShortText && field.DataType() == ftWideString;
        bool plain = !fitted && !longText && field.DataType() != ftBlob && field.DataType() != ftMemo;
        fields_.push_back(
            {kind, fitted, asStored, IsFittedText(kind, context.DestinationFormat), longText, plain});
    }
}

void RowReader::ReadBatch(RowBatch& batch, std::size_t capacity)
{
    batch.count = 0;
    batch.last = false;
    batch.fault = nullptr;
    batch.faultInRow = false;
    bool inRow = false;
    try {
        if (batch.rows.size() < capacity)
            batch.rows.resize(capacity);
        while (batch.count < capacity) {
            if (started_)
                source_.Next();
            started_ = true;
            if (source_.Eof()) {
                batch.last = true;
                return;
            }
            inRow = true;
            ReadRow(batch.rows[batch.count]);
            inRow = false;
            SumRow();
            ++batch.count;
        }
    } catch (...) {
        batch.fault = std::current_exception();
        batch.faultInRow = inRow;
    }
}

void RowReader::ReadRow(PreparedRow& row)
{
    row.position = ++position_;
    row.prepared = 0;
    row.failure.clear();
    row.changes.clear();
    if (digest_)
        digest_->BeginRow();
    auto count = static_cast<std::size_t>(source_.FieldCount());
    if (row.values.size() < count)
        row.values.resize(count);
    // The record number comes from the first field's value as it is read
    // for its parameter; a first field read in another form is read once
    // more for it.
    row.recordNumber.reset();
    if (count > 0 && !fields_.front().plain)
        row.recordNumber = RecordNumberOfField(source_.Fields(0));
    for (std::size_t i = 0; i < count; ++i) {
        try {
            PrepareField(static_cast<int>(i), row.values[i], row);
            ++row.prepared;
        } catch (const EStoreFault&) {
            throw;  // the source file itself failed: the run ends
        } catch (const std::exception& e) {
            row.failure = RecordErrorText(tableName_, row, e.what());
            return;
        }
    }
}

void RowReader::SumRow()
{
    if (!digest_)
        return;
    try {
        digest_->FinishRow(source_);
    } catch (...) {
        // A comparison reads the table again and meets the fault itself.
        digestLost_ = true;
        digest_ = nullptr;
    }
}

// The row as a message names it: by its key where the table has one, else by
// its position in the table.
std::string RowReader::RowName() const
{
    int key = context_.KeyField;
    if (key >= 0 && key < source_.FieldCount() && !source_.IsNull(key + 1))
        return "row with " + source_.Fields(key).FieldName() + " " + source_.Fields(key).Value().ToString();
    return "row " + std::to_string(position_);
}

void RowReader::PrepareField(int index, PreparedValue& out, PreparedRow& row)
{
    const TField& field = source_.Fields(index);
    TFieldType type = field.DataType();
    int column = index + 1;
    const FieldPlan& plan = fields_[static_cast<std::size_t>(index)];
    bool ownKind = false;
    std::optional<Variant> changedFrom;
    out.bytes.clear();
    out.bind = PreparedValue::Bind::Value;

    // The value is read into the batch's own, which keeps its text's room
    // from the rows before.
    Variant& value = out.value;
    if ((plan.longText || type == ftBlob || type == ftMemo) && source_.IsNull(column)) {
        value.SetNull();
    } else if (plan.longText) {
        value = Variant::FromWideString(source_.GetUnicodeString(column));
    } else if (type == ftBlob) {
        std::optional<std::string> bytes = source_.GetBlob(column);
        if (bytes) {
            out.bytes = std::move(*bytes);
            value.SetNull();
            out.bind = PreparedValue::Bind::Blob;
            return;
        }
        value.SetNull();
    } else if (type == ftMemo) {
        value = Variant::FromString(source_.GetString(column));
    } else {
        // A fitted field is read as it is stored, and converted only where
        // its column does not hold it exactly.  Where the value is read as
        // the source stores it (always, but for a SQLite map's plain
        // fields), the digest takes it as it is read, before any change.
        if (!plan.fitted) {
            field.ReadValue(value);  // Null for a null field: no separate look first
            if (digest_ && !storedDiffers_)
                digest_->TakeValue(index, field, value);
            if (index == 0)
                row.recordNumber = RecordNumberOf(value);
        } else {
            if (storedDiffers_)
                source_.ReadStoredValue(column, value);
            else
                field.ReadValue(value);
            if (digest_)
                digest_->TakeValue(index, field, value);
            if (plan.asStored || value.IsNull()) {
                ownKind = plan.asStored && !value.IsNull();
            } else {
                TFittedValue fit = FitStoredValue(plan.kind, context_.DestinationFormat, value);
                if (!fit.Exact)
                    changedFrom = value;
                if (fit.Value)
                    value = std::move(*fit.Value);
                else
                    field.ReadValue(value);
                ownKind = fit.OwnKind;
            }
        }
        if (type == ftBoolean && !value.IsNull()) {
            if (context_.Repair && field.FieldName() == "Deleted")
                value.SetBool(false);
            if (context_.DestinationFormat == kHarrowFormat)
                value.SetInt(value.ToBool() ? 1 : 0, varInteger);
        }
    }

    // A text is looked at only where it could start with U+FEFF (EF BB BF).
    if (plan.fittedText && value.IsString() && !value.RawText().empty() &&
        value.RawText().front() == '\xEF') {
        TFittedValue fit = FitStoredValue(plan.kind, context_.DestinationFormat, value);
        if (!fit.Exact) {
            changedFrom = value;
            value = std::move(*fit.Value);
        }
    }

    // No null reaches the destination.  The 0 that stands in for a null
    // number or date does not decide the parameter's kind: a table whose
    // first row holds such a null would otherwise store every later double
    // or date as a whole number.
    bool standIn = false;
    if (value.IsNull()) {
        if (IsTextFieldType(type))
            value.SetString("");
        else
            value.SetInt(0, varInteger);
        standIn = IsFloatOrDateFieldType(plan.kind);
    }

    if (changedFrom)
        row.changes.push_back("Table " + tableName_ + ", column " + field.FieldName() + ", " + RowName() +
                              ": " + Describe(*changedFrom) + " was changed to " + Describe(value) +
                              " to fit the column");

    out.bind = ownKind   ? PreparedValue::Bind::OwnKind
               : standIn ? PreparedValue::Bind::StandIn
                         : PreparedValue::Bind::Value;
}
