/*
 * Writes a new Jet database from the statements parsed by AdoWriteSql, and puts it in place only
 * when it is complete. AdoWriteSession opens a writer on a temporary file beside the target and
 * runs CREATE TABLE and CREATE INDEX through ExecuteDirect. INSERTs go to prepared
 * AdoInsertStatement objects, which gather their parameters and call back into the private Insert.
 * Insert converts each parameter with FillValue into a reused row of Jet values. Finish closes the
 * writer and moves the file over the target; a session destroyed or failing before that removes
 * its temporary file.
 */
#include "db/jet/AdoWrite.h"
#include "db/jet/StaleRunFiles.h"

#include <cstdio>

#include "db/DbError.h"
#include "db/jet/AdoWriteSql.h"
#include "db/jet/JetErrors.h"
#include "jet/format/ColumnTypes.h"
#include "jet/write/DatabaseWriter.h"
#include "platform/Paths.h"
#include "util/Variant.h"

namespace {

using jet::JetType;
using jet::Value;

// A writer step on the map at `path`; a fault names the map, not only the
// file it is being written to.
JetErrorContext Writing(const std::string& path)
{
    // The prefix placed before the writer's own fault message.
    JetErrorContext context;
    context.faultPrefix = "Cannot write the Harrow map " + path + ": ";
    return context;
}

// A null, as Value::Null() is, the text keeping its room for the next one.
void ClearValue(Value& out)
{
    // The value is reset in place rather than replaced, so its text keeps its capacity from row to
    // row.
    out.kind = Value::Kind::Null;
    out.integer = 0;
    out.real = 0;
    out.text.clear();
}

// A parameter's value in the form the column stores, refilled into `out`.
void FillValue(JetType type, const TParam& p, Value& out)
{
    const Variant& v = p.Value();
    ClearValue(out);
    // The parameter's own null flag decides, and the value stays a cleared Null.
    if (p.IsNull())
        return;
    auto text = [&out](Value::Kind kind, const std::string& s) {
        out.kind = kind;
        out.text.assign(s);
    };
    auto number = [&out](Value::Kind kind, std::int64_t i, double d) {
        out.kind = kind;
        out.integer = i;
        out.real = d;
    };
    using C = jet::JetValueClass;
    using K = Value::Kind;
    // The column's value class, not the Variant's type, picks the stored kind; bytes are the one
    // exception and are handled first.
    const C valueClass = jet::TypeInfo(type).valueClass;
    try {
        // Bytes are stored as given: as text in a text column, and as bytes in any other column.
        if (v.IsBytes()) {
            text(valueClass == C::Text ? K::Text : K::Bytes, v.RawText());
            return;
        }
        switch (valueClass) {
        case C::Text:
            text(K::Text, v.IsString() ? v.RawText() : p.AsText());
            return;
        case C::Binary:
            text(K::Bytes, v.IsString() ? v.RawText() : p.AsBytes());
            return;
        case C::Boolean:
            out.kind = K::Bool;
            out.integer = p.AsBool() ? 1 : 0;
            return;
        case C::Integer:
            // Example: a Long column given 3.7 receives the Double 3.7 and given 3 receives the
            // Int 3; a date Variant counts as a float here.
            if (v.IsFloat() || v.Type() == varDate)
                number(K::Double, 0, p.AsDouble());
            else
                number(K::Int, p.AsInt64(), 0);
            return;
        case C::Currency:
            // A Currency Variant passes its raw scaled integer, so nothing is rounded through a
            // double; integers and booleans stay integers, and the rest become doubles.
            if (v.Type() == varCurrency)
                number(K::Currency, v.RawInt(), 0);
            else if (v.IsInteger() || v.Type() == varBoolean)
                number(K::Int, p.AsInt64(), 0);
            else
                number(K::Double, 0, p.AsDouble());
            return;
        case C::DateTime:
            number(K::DateTime, 0, p.AsDateTime());
            return;
        case C::Decimal:
            // Exactly: integers and amounts as they are, texts as written.
            if (v.Type() == varCurrency)
                number(K::Currency, v.RawInt(), 0);
            else if (v.IsInteger() || v.Type() == varBoolean)
                number(K::Int, p.AsInt64(), 0);
            else if (v.IsString())
                text(K::Text, v.RawText());
            else
                number(K::Double, 0, p.AsDouble());
            return;
        default:
            number(K::Double, 0, p.AsDouble());
            return;
        }
    } catch (const EVariantError& e) {
        // A failed Variant conversion is reported as a database error.
        throw EDatabaseError(std::string("Cannot convert a parameter value: ") + e.what());
    }
}

}  // namespace

class AdoInsertStatement : public IStatement {
public:
    AdoInsertStatement(AdoWriteSession& session, AdoInsert insert, std::vector<std::size_t> paramIndex)
        : session_(session), insert_(std::move(insert)), paramIndex_(std::move(paramIndex))
    {}

    // paramIndex_, built by Prepare, gives each insert column its position in params. values_ is
    // cleared and refilled on each execution.
    void Execute(const std::vector<TParam>& params) override
    {
        values_.clear();
        for (std::size_t i : paramIndex_) {
            // Example: if the insert's second column maps to index 4, at least five params are
            // needed.
            if (i >= params.size())
                throw EDatabaseError("A parameter of the insert statement has no value");
            values_.push_back(&params[i]);
        }
        // table_ and columnNumbers_ are passed by reference, so Insert fills them on the first row
        // and later rows skip the lookups.
        session_.Insert(insert_, table_, columnNumbers_, values_);
    }

private:
    AdoWriteSession& session_;
    AdoInsert insert_;
    std::vector<std::size_t> paramIndex_;
    const jet::write::Table* table_ = nullptr;  // resolved on the first row
    std::vector<int> columnNumbers_;
    std::vector<const TParam*> values_;  // this row's, in the insert's column order
};

namespace {
constexpr const char* kWritingMarker = ".writing-";
}

void CreateEmptyHarrowMap(const std::string& path)
{
    CallJet([&] { jet::write::CreateDatabase(path); });
}

AdoWriteSession::AdoWriteSession(std::string path, const std::string& password) : path_(std::move(path))
{
    // The target is untouched while writing, because every write goes to tempPath_.
    tempPath_ = BeginRunFile(path_, kWritingMarker);
    try {
        CallJet([&] { jet::write::DatabaseWriter::Create(tempPath_, &writer_); }, Writing(path_));
        // An empty password means no password is set.
        if (!password.empty())
            CallJet([&] { writer_->SetPassword(password); });
    } catch (...) {
        // No half-made file stays behind.
        writer_.reset();
        std::error_code ec;
        // A removal error is collected in ec and ignored, so the original exception is the one
        // rethrown.
        platform::RemoveFile(tempPath_, ec);
        throw;
    }
}

AdoWriteSession::~AdoWriteSession()
{
    // Without Finish, the writer is released before its file is removed.
    if (!finished_) {
        writer_.reset();
        std::error_code ec;
        platform::RemoveFile(tempPath_, ec);
    }
}

void AdoWriteSession::ExecuteDirect(const std::string& sql)
{
    // Once finished, the writer is gone, so every statement is refused.
    if (finished_)
        throw EDatabaseError("The Harrow map " + path_ + " is already complete");
    AdoStatement s = ParseAdoWriteStatement(sql);
    switch (s.kind) {
    case AdoStatement::kBegin:
        StartTransaction();
        return;
    case AdoStatement::kCommit:
        Commit();
        return;
    case AdoStatement::kCreateTable: {
        CallJet([&] { writer_->CreateTable(s.createTable.table); }, Writing(path_));
        // The primary key becomes a separate index, created after the table, named kPrimaryKeyName
        // and built on the one recorded column, ascending.
        if (!s.createTable.primaryKeyColumn.empty()) {
            jet::write::NewIndex pk;
            pk.name = jet::write::kPrimaryKeyName;
            pk.columns = {{s.createTable.primaryKeyColumn, true}};
            pk.primaryKey = true;
            CallJet([&] { writer_->CreateIndex(s.createTable.table.name, pk); }, Writing(path_));
        }
        return;
    }
    case AdoStatement::kCreateIndex:
        CallJet([&] { writer_->CreateIndex(s.createIndex.table, s.createIndex.index); }, Writing(path_));
        return;
    case AdoStatement::kInsert:
        // An INSERT carries parameters, so it must go through Prepare.
        throw EDatabaseError("An INSERT needs its parameters: prepare it (" + sql + ")");
    }
}

std::unique_ptr<IStatement> AdoWriteSession::Prepare(const std::string& sql,
                                                     const std::vector<std::string>& paramNames)
{
    AdoStatement s = ParseAdoWriteStatement(sql);
    if (s.kind != AdoStatement::kInsert)
        throw EDatabaseError("Only an INSERT can be prepared on a Harrow map: " + sql);
    std::vector<std::size_t> index;
    // Each insert parameter is found by name in paramNames, and its position is its index into the
    // params later given to Execute. Example: VALUES (:b,:a) with paramNames {a,b} gives the index
    // {1,0}; a name listed twice resolves to its first position.
    for (const std::string& name : s.insert.params) {
        std::size_t k = 0;
        while (k < paramNames.size() && paramNames[k] != name)
            ++k;
        if (k == paramNames.size())
            throw EDatabaseError("The parameter :" + name + " is not bound: " + sql);
        index.push_back(k);
    }
    return std::make_unique<AdoInsertStatement>(*this, std::move(s.insert), std::move(index));
}

void AdoWriteSession::Insert(const AdoInsert& insert, const jet::write::Table*& table,
                             std::vector<int>& columnNumbers, const std::vector<const TParam*>& values)
{
    if (finished_)
        throw EDatabaseError("The Harrow map " + path_ + " is already complete");
    if (table == nullptr)
        table = writer_->FindTable(insert.table);
    const jet::write::Table* t = table;
    if (t == nullptr)
        throw EDatabaseError("No table named " + insert.table + " in " + path_);
    // Column numbers are resolved only while the list is empty, that is on the first row, and a
    // column named twice is refused.
    if (columnNumbers.empty()) {
        for (const std::string& column : insert.columns) {
            const int number = t->FindColumn(column);
            if (number < 0)
                throw EDatabaseError("Table " + insert.table + " has no column " + column);
            for (int seen : columnNumbers)
                if (seen == number)
                    throw EDatabaseError("Column " + column + " is named twice");
            columnNumbers.push_back(number);
        }
    }
    // The columns the insert does not name are null.
    row_.resize(t->def().maxCols);
    for (Value& value : row_)
        ClearValue(value);
    for (std::size_t i = 0; i < columnNumbers.size(); ++i) {
        const auto number = static_cast<std::uint16_t>(columnNumbers[i]);
        // values[i] pairs with columnNumbers[i]; both follow the insert's column order.
        FillValue(t->def().Column(number)->type, *values[i], row_[number]);
    }
    // The context of a failure is made only when a row fails: this runs for every row.
    try {
        writer_->Insert(*t, row_);
    } catch (const jet::Error& e) {
        // The writer's error is rethrown with the map's path as its context.
        ThrowDatabaseError(e, Writing(path_));
    }
}

void AdoWriteSession::StartTransaction()
{
    // A transaction is only a flag. Nesting is refused, as is Commit without Begin, but no write
    // is held back or undone.
    if (inTransaction_)
        throw EDatabaseError("A transaction is already open on " + path_);
    inTransaction_ = true;
}

void AdoWriteSession::Commit()
{
    if (!inTransaction_)
        throw EDatabaseError("No transaction is open on " + path_);
    inTransaction_ = false;
}

void AdoWriteSession::Finish()
{
    if (finished_)
        return;
    // The flag is set before closing, so a failed close is not retried and the destructor does not
    // remove the file again.
    finished_ = true;
    try {
        writer_->Close();
    } catch (const jet::Error& e) {
        // When the close fails, the temporary file is removed and the target is left as it was.
        writer_.reset();
        std::error_code ec;
        platform::RemoveFile(tempPath_, ec);
        ThrowDatabaseError(e, {"Cannot complete the Harrow map " + path_ + ": ", "", path_});
    }
    writer_.reset();
    // The file is moved over path_ only after a successful close.
    MoveRunFileIntoPlace(tempPath_, path_,
                         "Cannot move the written Harrow map into place as " + path_ + ": ");
}
