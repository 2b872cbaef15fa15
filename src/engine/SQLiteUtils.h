#pragma once
// Recognising an SQLite file by its header, and the settings that bracket a
// long run of inserts into one.

#include "db/TZConnection.h"

#include <string>

// The protocol for an SQLite file: "sqlite-2.8" or "sqlite-3" from the text in
// its first 64 bytes.  A missing file (or an empty name) gives
// `DefaultProtocol`.  Unless `Quiet`, raises "Error reading file: ..." for an
// unreadable file and "<name> is not a valid SQLite database" for any other.
std::string DetectSQLiteProtocol(const std::string& FileName, bool Quiet, const std::string& DefaultProtocol);

// Gives a new SQLite database that received no table its header page: a
// database file of no bytes is no map (DetectSQLiteProtocol refuses it).
void WriteEmptyTesselMap(TZConnection& Connection);

// One transaction with synchronous writing off, and its end.
void BeginBulkWrite(TZConnection& Connection, bool ViaStatements);
void EndBulkWrite(TZConnection& Connection, bool ViaStatements);
