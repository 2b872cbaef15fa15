#pragma once
// A connection to one map store.  Built unopened with `Protocol` and
// `Database` set; nothing touches the store until it is opened.  Releasing an
// open connection closes it.

#include "db/Driver.h"

#include <memory>
#include <string>
#include <vector>

class TZDatabaseMetadata;

class TZConnection {
public:
    TZConnection() = default;
    ~TZConnection();
    TZConnection(const TZConnection&) = delete;
    TZConnection& operator=(const TZConnection&) = delete;

    std::string Protocol;
    std::string Database;
    bool ReadOnly = false;  // a source is opened read-only and is never created
    // The password of a protected Harrow map, empty for none.  It is kept
    // apart from `Database`, which may be logged or shown; a map written
    // through the connection is protected by it too.
    std::string Password;
    bool AutoCommit = true;

    void Connect();
    // Closes the connection; raises when the store could not finish its work
    // (the connection is closed all the same).
    void Disconnect();
    bool Connected() const { return impl_ != nullptr; }

    // Runs one statement that returns no rows; raises with the driver's text.
    void ExecuteDirect(const std::string& sql);

    // True while an explicit transaction is open (or AutoCommit is off).
    bool InTransaction() const;
    void StartTransaction();
    void Commit();

    // Metadata lists.  An empty pattern means no restriction.
    TZResultSet GetTables(const std::string& catalog, const std::string& schemaPattern,
                          const std::string& tablePattern, const std::vector<std::string>& types);
    TZResultSet GetColumns(const std::string& catalog, const std::string& schemaPattern,
                           const std::string& tablePattern, const std::string& columnPattern);
    TZResultSet GetIndexInfo(const std::string& catalog, const std::string& schema, const std::string& table,
                             bool unique, bool approximate);
    // Columns whose values the store keeps unique and never null (see IConnection).
    std::vector<std::string> GetUniqueKeyColumns(const std::string& table);
    // The columns of the table's primary key in key order; empty for none.
    std::vector<std::string> GetPrimaryKeyColumns(const std::string& table)
    {
        return Driver().PrimaryKeyColumns(table);
    }

    // The row count the definition of `table` keeps, where the store keeps
    // one (Harrow maps); nothing otherwise.  It can differ from the rows the
    // table holds: see IConnection::StoredRowCount.
    std::optional<long long> StoredRowCount(const std::string& table)
    {
        return Driver().StoredRowCount(table);
    }

    // The driver behind an open connection (raises when not open).
    IConnection& Driver() const;

private:
    std::unique_ptr<IConnection> impl_;
    bool explicitTransaction_ = false;
};
