#pragma once
// The "sqlite-3" driver.

#include "db/Driver.h"

// Opens (read-only: without creating) or opens-or-creates an SQLite 3 file.
std::unique_ptr<IConnection> OpenSqliteConnection(const std::string& path, bool readOnly);

// The most heap SQLite keeps in this process (its soft heap limit), in bytes.
inline constexpr long long kSqliteMemoryLimit = 32LL << 20;
// Sets that limit unless a lower one is in force; opening a connection does it.
void LimitSqliteMemory();
