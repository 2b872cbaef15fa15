#pragma once
// The "ado" driver: Access (Jet) files through our own Jet library.

#include "db/Driver.h"

// `connectionString` is an ADO connection string whose "Data Source=" names
// the file.  Raises EDatabaseError when the file cannot be opened.
std::unique_ptr<IConnection> OpenAdoConnection(const std::string& connectionString, bool readOnly);

// The file named by "Data Source=" in a connection string ("" when none).
std::string AdoDataSource(const std::string& connectionString);
