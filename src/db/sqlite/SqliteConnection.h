#pragma once
// The "sqlite-3" driver.

#include "db/Driver.h"

// Opens (read-only: without creating) or opens-or-creates an SQLite 3 file.
std::unique_ptr<IConnection> OpenSqliteConnection(const std::string& path, bool readOnly);
