/*
 * Implements the driver connection over a Jet database opened from the "Data Source=" of a
 * connection string. Reads parse each statement into either a whole-table select or a count. They
 * are served from table cursors, one-row in-memory cursors and the row count the table definition
 * keeps. Metadata lists are built from the database's tables, links, columns and indexes. Writing
 * goes to an AdoWriteSession, created on the first write call only when the connection is not
 * read-only and the database has no tables, and finished on close or destruction.
 */
#include "db/jet/AdoDriver.h"

#include "db/DbError.h"
#include "db/jet/AdoDriverCursor.h"
#include "db/jet/AdoDriverQuery.h"
#include "db/jet/AdoWrite.h"
#include "db/jet/JetErrors.h"
#include "db/jet/LinkTarget.h"
#include "jet/format/ColumnTypes.h"
#include "jet/read/Database.h"
#include "platform/Paths.h"
#include "util/AsciiCase.h"

#include <algorithm>

namespace {

constexpr const char* kCountColumnName = "Expr1000";  // the provider's name for an unnamed expression
constexpr const char* kTableType = "TABLE";
// The provider's types of linked tables: another Access (or ISAM) file, and
// an ODBC data source.
constexpr const char* kLinkType = "LINK";
constexpr const char* kPassThroughType = "PASS-THROUGH";

// A table pattern: "" matches every table; otherwise the name, ASCII case ignored.
bool Matches(const std::string& pattern, const std::string& name)
{
    // No wildcard characters are interpreted.
    return pattern.empty() || SameIgnoringCase(pattern, name);
}

class AdoConnection : public IConnection {
public:
    AdoConnection(std::unique_ptr<jet::Database> db, bool readOnly, std::string password)
        : db_(std::move(db)), readOnly_(readOnly), password_(std::move(password))
    {}

    ~AdoConnection() override
    {
        // Errors while finishing are swallowed here because a destructor must not throw; Close
        // lets them propagate.
        std::fill(password_.begin(), password_.end(), '\0');
        // On an error path the tables written so far are still saved.
        if (writer_ && !writer_->Finished()) {
            try {
                writer_->Finish();
            } catch (const std::exception&) {
            }
        }
    }

    void Close() override
    {
        // Finishing can raise, and by then TZConnection::Disconnect has already given up its
        // driver connection.
        if (writer_ && !writer_->Finished())
            writer_->Finish();
    }

    // The quoted text becomes part of any refusal message raised by Writer.
    void ExecuteDirect(const std::string& sql) override { Writer("run \"" + sql + "\"").ExecuteDirect(sql); }
    void StartTransaction() override { Writer("start a transaction").StartTransaction(); }
    void Commit() override { Writer("commit").Commit(); }
    bool InTransaction() const override { return writer_ && writer_->InTransaction(); }
    std::unique_ptr<IStatement> Prepare(const std::string& sql,
                                        const std::vector<std::string>& paramNames) override
    {
        return Writer("prepare \"" + sql + "\"").Prepare(sql, paramNames);
    }

    std::unique_ptr<IRowCursor> OpenCursor(const std::string& sql) override
    {
        AdoQuery q = ParseAdoQuery(sql);
        auto table = Table(q.table);
        // A whole-table select streams rows from the table; any other form is a count, answered as
        // one computed row.
        if (q.kind == AdoQuery::kSelectAll)
            return std::make_unique<AdoTableCursor>(std::move(table));
        return CountCursor(*table, q.column);
    }

    long long CountRows(const std::string& sql) override
    {
        AdoQuery q = ParseAdoQuery(sql);
        // A count query always yields exactly one row.
        if (q.kind == AdoQuery::kCount)
            return 1;
        // The row count the table definition keeps: no scan.
        return static_cast<long long>(Table(q.table)->RowCount());
    }

    std::optional<long long> StoredRowCount(const std::string& table) override
    {
        // Never empty for this driver, because the count comes from the table definition.
        return static_cast<long long>(Table(table)->RowCount());
    }

    std::unique_ptr<IRowCursor> OpenAtLastRow(const std::string& sql) override
    {
        AdoQuery q = ParseAdoQuery(sql);
        auto table = Table(q.table);
        std::unique_ptr<IRowCursor> cursor;
        // For a count, the only row is also the last one.
        if (q.kind == AdoQuery::kCount) {
            cursor = CountCursor(*table, q.column);
        } else {
            std::vector<TColumnInfo> columns;
            for (const jet::Column& c : table->Columns())
                columns.push_back(DescribeJetColumn(c));
            std::vector<std::vector<Variant>> rows;
            std::vector<jet::Value> last;
            // When LastRow reports no row, the cursor is built with no rows.
            if (CallJet([&] { return table->LastRow(last); })) {
                std::vector<Variant> row;
                for (size_t i = 0; i < last.size(); ++i)
                    row.push_back(JetValueToVariant(last[i], columns[i].type));
                rows.push_back(std::move(row));
            }
            cursor = std::make_unique<AdoRowsCursor>(std::move(columns), std::move(rows));
        }
        // The cursor is moved onto its single row here, because TZQuery reads the last-row cursor
        // without calling Next.
        cursor->Next();
        return cursor;
    }

    TZResultSet GetTables(const std::string& tablePattern, const std::vector<std::string>& types) override
    {
        TZResultSet result(meta::kTableColumns);
        auto wanted = [&types](const char* type) {
            // An empty type list admits every type; otherwise the provider's type name must match
            // exactly.
            return types.empty() || std::find(types.begin(), types.end(), type) != types.end();
        };
        if (wanted(kTableType))
            for (const std::string& name : db_->TableNames())
                if (Matches(tablePattern, name))
                    result.AddRow({Variant::Null(), Variant::Null(), Variant(name), Variant(kTableType),
                                   Variant::Null()});
        // A linked table's REMARKS name what it links to.
        for (const jet::LinkedTable& link : db_->LinkedTables()) {
            // ODBC links are listed as PASS-THROUGH and all other links as LINK.
            const char* type = link.odbc ? kPassThroughType : kLinkType;
            if (wanted(type) && Matches(tablePattern, link.name))
                result.AddRow({Variant::Null(), Variant::Null(), Variant(link.name), Variant(type),
                               Variant(LinkTarget(link))});
        }
        return result;
    }

    TZResultSet GetColumns(const std::string& tablePattern, const std::string& columnPattern) override
    {
        TZResultSet result(meta::kColumnColumns);
        // Linked tables are not described here; only names from TableNames are.
        for (const std::string& name : db_->TableNames()) {
            if (!Matches(tablePattern, name))
                continue;
            auto table = Table(name);
            for (const jet::Column& c : table->Columns()) {
                if (!columnPattern.empty() && !SameIgnoringCase(columnPattern, c.name))
                    continue;
                TColumnInfo info = DescribeJetColumn(c);
                // Both the numeric and the YES/NO nullability come from the column's required
                // flag.
                bool nullable = !c.required;
                result.AddRow(
                    {Variant::Null(), Variant::Null(), Variant(name), Variant(c.name),
                     Variant(static_cast<std::int32_t>(info.type)), Variant(jet::TypeInfo(c.type).name),
                     Variant(static_cast<std::int32_t>(info.size)),
                     Variant(static_cast<std::int32_t>(nullable ? 1 : 0)),
                     c.defaultValue ? Variant(*c.defaultValue) : Variant::Null(),
                     Variant(static_cast<std::int32_t>(c.ordinal)), Variant(nullable ? "YES" : "NO")});
            }
        }
        return result;
    }

    TZResultSet GetIndexInfo(const std::string& tableName, bool uniqueOnly) override
    {
        TZResultSet result(meta::kIndexColumns);
        auto table = Table(tableName);
        for (const jet::Index& ix : table->Indexes()) {
            if (uniqueOnly && !ix.unique)
                continue;
            int position = 0;
            // Each index column adds a row, numbered from 1 within its index, so a two-column
            // index gives rows 1 and 2. The fourth value is true for a non-unique index.
            for (const jet::IndexColumn& c : ix.columns)
                result.AddRow({Variant::Null(), Variant::Null(), Variant(table->Name()), Variant(!ix.unique),
                               Variant::Null(), Variant(ix.name), Variant(static_cast<std::int32_t>(3)),
                               Variant(static_cast<std::int32_t>(++position)), Variant(c.name),
                               Variant(c.ascending ? "A" : "D"), Variant::Null(), Variant::Null(),
                               Variant::Null()});
        }
        return result;
    }

    std::vector<std::string> PrimaryKeyColumns(const std::string& tableName) override
    {
        std::vector<std::string> columns;
        auto table = Table(tableName);
        // Only the first index flagged primary is used; a table without one gives an empty list.
        for (const jet::Index& ix : table->Indexes())
            if (ix.primary) {
                for (const jet::IndexColumn& c : ix.columns)
                    columns.push_back(c.name);
                break;
            }
        return columns;
    }

    // Access keeps a primary key's values unique and never null, and those of
    // a unique index whose column is required or whose index refuses nulls.
    std::vector<std::string> UniqueKeyColumns(const std::string& tableName) override
    {
        std::vector<std::string> columns;
        auto table = Table(tableName);
        for (const jet::Index& ix : table->Indexes()) {
            // Only single-column unique indexes qualify; a multi-column key does not make any one
            // of its columns unique.
            if (ix.columns.size() != 1 || !ix.unique)
                continue;
            const std::string& name = ix.columns.front().name;
            int at = table->FindColumn(name);
            // When the column is not found, only the index's own primary and required flags
            // decide.
            bool noNulls = ix.primary || ix.required || (at >= 0 && table->Columns()[size_t(at)].required);
            if (noNulls)
                columns.push_back(name);
        }
        return columns;
    }

private:
    [[noreturn]] void ReadOnly(const std::string& what)
    {
        throw EDatabaseError("Cannot " + what + " on " + db_->Path() +
                             ": Harrow maps are opened for reading only");
    }

    std::unique_ptr<jet::Table> Table(const std::string& name)
    {
        // Each call opens the table afresh, and the caller owns the returned table.
        return CallJet([&] { return db_->OpenTable(name); });
    }

    std::unique_ptr<IRowCursor> CountCursor(const jet::Table& table, const std::string& column)
    {
        long long count = 0;
        // An empty column means a count of all rows, taken from the table definition without a
        // scan. A named column scans every row and counts its non-null values, and an unknown name
        // raises.
        if (column.empty()) {
            count = table.RowCount();
        } else {
            int index = table.FindColumn(column);
            if (index < 0)
                throw EDatabaseError("No column named '" + column + "' in table '" + table.Name() + "'");
            CallJet([&] {
                auto cursor = table.Scan();
                while (cursor->Next())
                    count += !cursor->IsNull(static_cast<size_t>(index));
                return 0;
            });
        }
        TColumnInfo info;
        info.name = kCountColumnName;
        info.type = ftInteger;
        // The result is one row with one varInteger value, typed ftInteger in its column
        // description.
        std::vector<std::vector<Variant>> rows{{Variant::FromInt(count, varInteger)}};
        return std::make_unique<AdoRowsCursor>(std::vector<TColumnInfo>{info}, std::move(rows));
    }

    // The write side: a map is written from nothing, so only a new, empty
    // map opened for writing takes statements.
    AdoWriteSession& Writer(const std::string& what)
    {
        // A read-only connection refuses every write with a message naming the file and the
        // attempted action.
        if (readOnly_)
            ReadOnly(what);
        if (!writer_) {
            // The emptiness check runs only while no session exists, so once a session has begun,
            // tables it wrote do not make this check refuse later statements.
            if (!db_->TableNames().empty())
                throw EDatabaseError("Cannot " + what + " on " + db_->Path() +
                                     ": only a new, empty Harrow map can be written");
            // The session writes to the same path and protects the map with the connection's
            // password.
            writer_ = std::make_unique<AdoWriteSession>(db_->Path(), password_);
        }
        return *writer_;
    }

    std::unique_ptr<jet::Database> db_;
    bool readOnly_;
    std::string password_;  // for a map written here; never in a message
    std::unique_ptr<AdoWriteSession> writer_;
};

}  // namespace

std::string AdoDataSource(const std::string& connectionString)
{
    static const std::string kKey = "data source=";
    // The key is found in a lowered copy, so case is ignored; ASCII lowering keeps the length, so
    // the offset is valid in the original string.
    const std::string lower = AsciiLower(connectionString);
    std::size_t at = lower.find(kKey);
    if (at == std::string::npos)
        return {};
    std::size_t begin = at + kKey.size();
    // The path follows "Data Source=" unquoted and may itself hold ";": the
    // whole rest is taken when it names a file, else the part up to ";".
    std::string value = connectionString.substr(begin);
    // For "Data Source=C:\maps\a;b.mdb" the whole rest is kept when that file exists; for "Data
    // Source=C:\a.mdb;Mode=Read" the rest names no file, so it is cut to "C:\a.mdb".
    std::size_t end = value.find(';');
    if (end != std::string::npos && !platform::IsRegularFile(value))
        value.resize(end);
    // Matching quotes are removed after the cut, so "'C:\a.mdb';Mode=Read" gives C:\a.mdb.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::unique_ptr<IConnection> OpenAdoConnection(const std::string& connectionString, bool readOnly,
                                               const std::string& password)
{
    std::string path = AdoDataSource(connectionString);
    // A connection string without the key, or with an empty value after it, raises before any file
    // is touched.
    if (path.empty())
        throw EDatabaseError(
            "Cannot open a Harrow map: the connection string names no \"Data Source=\" file");
    jet::OpenOptions options;
    if (!password.empty())
        options.password = password;
    auto db = CallJet([&] { return jet::Database::Open(path, options); },
                      {"Cannot open the Harrow map ", "", path});
    // The password copy handed to the library is wiped once the database is open; the connection
    // keeps its own copy for writing.
    if (options.password)
        std::fill(options.password->begin(), options.password->end(), '\0');
    return std::make_unique<AdoConnection>(std::move(db), readOnly, password);
}
