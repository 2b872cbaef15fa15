#pragma once
// The source side of the row transfer: each row of the source query read and
// turned into the values its INSERT parameters take, with everything a
// message about the row needs, so that the destination side can bind and
// insert it on another thread without touching the source again.

#include "engine/DBConvert.h"
#include "engine/TableDigest.h"
#include "util/Variant.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

// One field's value, ready for its parameter.
struct PreparedValue {
    enum class Bind : std::uint8_t {
        Value,    // the value decides the parameter's kind
        StandIn,  // the 0 or "" standing in for a null: decides nothing
        OwnKind,  // stored in its own kind for this row
        Blob,     // `bytes` loaded as blob data
    };
    Variant value;
    std::string bytes;
    Bind bind = Bind::Value;
};

// One source row.  `values` holds the fields prepared before `failure`, if
// any: a record that fails while it is read still binds those, as the
// destination side would have before meeting the failing field.
struct PreparedRow {
    long long position = 0;  // in the table, from 1
    std::vector<PreparedValue> values;
    std::size_t prepared = 0;                  // values[0, prepared) are this row's
    std::optional<std::int32_t> recordNumber;  // names the record in an error report
    std::string failure;                       // a record error met while reading; empty if none
    std::vector<std::string> changes;          // log texts of values changed to fit their columns
};

// Rows in source order.  The last batch of a table has `last` set, or a
// `fault` that ends the run once its rows are written: met while moving to
// the next row, or while reading row `count` itself (`faultInRow`).
struct RowBatch {
    std::vector<PreparedRow> rows;
    std::size_t count = 0;  // rows[0, count) are filled
    bool last = false;
    std::exception_ptr fault;
    bool faultInRow = false;
};

// "Error converting record N of table T\r\n<why>", or "the record at row P"
// where the first field has no integer.
std::string RecordErrorText(const std::string& TableName, const PreparedRow& Row, const std::string& Why);

class RowReader {
public:
    // `context` and `source` are only read, and nothing else of the run is
    // touched, so the reader can run beside the destination's writing.
    RowReader(const ConversionContext& context, const std::string& tableName, TZQuery& source);

    // Fills `batch` with up to `capacity` rows from the current one on.
    // Sets `last` after the table's last row; stores a fault of the source
    // (or one that must end the run) in `fault` after the rows before it.
    void ReadBatch(RowBatch& batch, std::size_t capacity);

    // Sums every row read from here on into `digest` too, each row as the
    // source holds it, whatever becomes of it on the way.  A value with no
    // canonical form loses the digest (DigestLost), never the row.
    void SumInto(TTableDigest& digest) { digest_ = &digest; }
    bool DigestLost() const { return digestLost_; }

private:
    struct FieldPlan {
        TFieldType kind;
        bool fitted;      // fitted to the column (ValueFit.h)
        bool asStored;    // a Tessel map's number going into another, which holds it as stored
        bool fittedText;  // a text toward a Harrow map (IsFittedText)
        bool longText;    // a text beyond the short form, read whole
        bool plain;       // read as the access layer converts it, nothing more
    };

    void ReadRow(PreparedRow& row);
    void SumRow();
    void PrepareField(int index, PreparedValue& out, PreparedRow& row);
    std::string RowName() const;

    const ConversionContext& context_;
    const std::string& tableName_;
    TZQuery& source_;
    std::vector<FieldPlan> fields_;
    bool storedDiffers_ = false;  // the source keeps values apart from their kinds (SQLite)
    bool started_ = false;
    long long position_ = 0;
    TTableDigest* digest_ = nullptr;
    bool digestLost_ = false;
};
