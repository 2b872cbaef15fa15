/*
 * Wraps the driver connection opened from Protocol, Database, ReadOnly and Password, and forwards
 * transactions, statements and metadata queries to it. Every forwarded call goes through Driver(),
 * which raises while the connection is unopened.
 */
#include "db/TZConnection.h"

#include "db/DbError.h"

#include <algorithm>

TZConnection::~TZConnection()
{
    // The password is overwritten before closing, and a failing close is swallowed because a
    // destructor must not throw.
    std::fill(Password.begin(), Password.end(), '\0');
    try {
        Disconnect();
    } catch (...) {
    }
}

void TZConnection::Connect()
{
    // Connecting an open connection keeps the existing driver connection.
    if (impl_)
        return;
    impl_ = OpenDriverConnection(Protocol, Database, ReadOnly, Password);
    explicitTransaction_ = false;
}

void TZConnection::Disconnect()
{
    // The driver connection is detached first, so the connection counts as closed even when Close
    // raises.
    std::unique_ptr<IConnection> impl = std::move(impl_);
    explicitTransaction_ = false;
    if (impl)
        impl->Close();
    explicitTransaction_ = false;
}

IConnection& TZConnection::Driver() const
{
    if (!impl_)
        throw EDatabaseError("Operation is not allowed on a closed connection");
    return *impl_;
}

void TZConnection::ExecuteDirect(const std::string& sql)
{
    Driver().ExecuteDirect(sql);
}

bool TZConnection::InTransaction() const
{
    // With AutoCommit off this is true without asking the driver, even on a closed connection.
    return !AutoCommit || Driver().InTransaction();
}

void TZConnection::StartTransaction()
{
    Driver().StartTransaction();
    explicitTransaction_ = true;
}

void TZConnection::Commit()
{
    Driver().Commit();
    explicitTransaction_ = false;
}

TZResultSet TZConnection::GetTables(const std::string&, const std::string&, const std::string& tablePattern,
                                    const std::vector<std::string>& types)
{
    // Catalog and schema are ignored; only the table pattern and the types reach the driver.
    return Driver().GetTables(tablePattern, types);
}

TZResultSet TZConnection::GetColumns(const std::string&, const std::string&, const std::string& tablePattern,
                                     const std::string& columnPattern)
{
    return Driver().GetColumns(tablePattern, columnPattern);
}

TZResultSet TZConnection::GetIndexInfo(const std::string&, const std::string&, const std::string& table,
                                       bool unique, bool)
{
    return Driver().GetIndexInfo(table, unique);
}

std::vector<std::string> TZConnection::GetUniqueKeyColumns(const std::string& table)
{
    return Driver().UniqueKeyColumns(table);
}
