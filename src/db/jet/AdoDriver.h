#pragma once
// The "ado" driver: Access (Jet) files through our own Jet library.

#include "db/Driver.h"

// `connectionString` is an ADO connection string whose "Data Source=" names
// the file; `password` the map's password, empty for none (a map written
// through the connection gets it too).  Raises EDatabaseError when the file
// cannot be opened, EPasswordError when its password is missing or wrong.
std::unique_ptr<IConnection> OpenAdoConnection(const std::string& connectionString, bool readOnly,
                                               const std::string& password = {});

// The file named by "Data Source=" in a connection string ("" when none).
std::string AdoDataSource(const std::string& connectionString);
