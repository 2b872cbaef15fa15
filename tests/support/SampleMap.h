#pragma once
// Small SQLite maps built for a test.

#include <string>
#include <vector>

namespace qmtest {

// Runs SQL statements on an SQLite file, creating it when missing.
void RunSqlite(const std::string& file, const std::vector<std::string>& statements);
// The first column of every row of a query, as text ("<null>" for null).
std::vector<std::string> QuerySqlite(const std::string& file, const std::string& sql);
// A map with ZoneTbl and ObjectTbl and a few rows.
void MakeSampleMap(const std::string& file);

}  // namespace qmtest
