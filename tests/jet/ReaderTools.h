#pragma once
// Runs the independent Access readers (mdbtools, the npm package mdb-reader)
// for the Jet tests and splits their output.  Header-only: the test folder
// builds only its *_test.cpp files.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"

namespace jettest {

// Runs a shell command; returns its standard output.
std::string Run(const std::string& command, int* exitCode = nullptr);
std::string Quote(const std::string& s);

std::vector<std::string> Split(const std::string& s, const std::string& separator);

// Separators in both readers' output are bytes that never occur in UTF-8
// text (values may hold any character, control characters included).
// The byte marking NULL:
constexpr char kNullMark = '\xfd';

// mdb-export of one table: header and rows, fields split.
struct Export {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
Export MdbExport(const std::string& file, const std::string& table);
std::vector<std::string> MdbTables(const std::string& file);
long MdbCount(const std::string& file, const std::string& table);
// mdb-prop: per column name, its property lines "Key" -> "value".
struct ColumnProps {
    std::string column;
    std::vector<std::pair<std::string, std::string>> props;
};
std::vector<ColumnProps> MdbProp(const std::string& file, const std::string& table);

// mdb-reader (through node): every user table.
struct ReaderTable {
    std::string name;
    long rowCount = 0;
    std::vector<std::pair<std::string, std::string>> columns;  // name, type
    std::vector<std::vector<std::string>> rows;
};
// A table named "<mdb-reader failed: ...>" when node or the package
// (tests/jet/js, installed by scripts/install-deps.sh) cannot run.
std::vector<ReaderTable> MdbReader(const std::string& file);
// The database password mdb-reader decodes from the header, "<none>" for none.
std::string MdbReaderPassword(const std::string& file);

namespace detail {

// mdb-reader's dump writes raw bytes that never occur in UTF-8.
const std::string kRecord = "\xfe";
const std::string kField = "\xff";
// mdb-export takes only valid UTF-8 separators: private-use characters,
// which no fixture holds.
const std::string kExportRecord = "\xee\x80\x82";
const std::string kExportField = "\xee\x80\x81";
const std::string kExportNull = "\xee\x80\x83";

// tests/jet/js, next to this header (__FILE__ may be relative to the build
// folder, which is not where the tests run).
inline std::string JsDir()
{
    return std::string(QM_TESTS_DIR) + "/jet/js";
}

}  // namespace detail

inline std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

inline std::string Run(const std::string& command, int* exitCode)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 65536> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    int status = ::pclose(pipe);
    if (exitCode)
        *exitCode = platform::ExitStatusOf(status);
    return out;
}

inline std::vector<std::string> Split(const std::string& s, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + separator.size();
    }
}

inline Export MdbExport(const std::string& file, const std::string& table)
{
    std::string cmd = "mdb-export -Q -d " + Quote(detail::kExportField) + " -R " +
                      Quote(detail::kExportRecord) + " -0 " + Quote(detail::kExportNull) +
                      " -b hex -T '%Y-%m-%d %H:%M:%S' " + Quote(file) + " " + Quote(table) + " 2>/dev/null";
    std::string out = Run(cmd);
    Export e;
    std::vector<std::string> records = Split(out, detail::kExportRecord);
    if (!records.empty() && records.back().empty())
        records.pop_back();
    for (size_t i = 0; i < records.size(); ++i) {
        std::vector<std::string> fields = Split(records[i], detail::kExportField);
        for (std::string& f : fields)
            if (f == detail::kExportNull)
                f = std::string(1, kNullMark);
        if (i == 0)
            e.header = std::move(fields);
        else
            e.rows.push_back(std::move(fields));
    }
    return e;
}

inline std::vector<std::string> MdbTables(const std::string& file)
{
    std::vector<std::string> names = Split(Run("mdb-tables -1 " + Quote(file) + " 2>/dev/null"), "\n");
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    return names;
}

inline long MdbCount(const std::string& file, const std::string& table)
{
    return std::stol("0" + Run("mdb-count " + Quote(file) + " " + Quote(table) + " 2>/dev/null"));
}

inline std::vector<ColumnProps> MdbProp(const std::string& file, const std::string& table)
{
    std::vector<ColumnProps> result;
    for (const std::string& line :
         Split(Run("mdb-prop " + Quote(file) + " " + Quote(table) + " 2>/dev/null"), "\n")) {
        if (line.rfind("name: ", 0) == 0) {
            result.push_back({line.substr(6), {}});
        } else if (!line.empty() && line[0] == '\t' && !result.empty()) {
            size_t colon = line.find(": ");
            if (colon != std::string::npos)
                result.back().props.emplace_back(line.substr(1, colon - 1), line.substr(colon + 2));
        }
    }
    return result;
}

inline std::vector<ReaderTable> MdbReader(const std::string& file)
{
    std::vector<ReaderTable> tables;
    std::string out = Run("node " + Quote(detail::JsDir() + "/dump.mjs") + " " + Quote(file) + " 2>&1");
    std::vector<std::string> records = Split(out, detail::kRecord);
    if (!records.empty() && records.back().empty())
        records.pop_back();
    for (const std::string& rec : records) {
        std::vector<std::string> f = Split(rec, detail::kField);
        if (f[0] == "T" && f.size() == 3) {
            tables.push_back({f[1], std::stol(f[2]), {}, {}});
        } else if (f[0] == "C" && f.size() == 3 && !tables.empty()) {
            tables.back().columns.emplace_back(f[1], f[2]);
        } else if (f[0] == "R" && !tables.empty()) {
            tables.back().rows.emplace_back(f.begin() + 1, f.end());
        } else {
            tables.push_back({"<mdb-reader failed: " + out.substr(0, 300) + ">", -1, {}, {}});
            break;
        }
    }
    return tables;
}

inline std::string MdbReaderPassword(const std::string& file)
{
    return Run("node " + Quote(detail::JsDir() + "/password.mjs") + " " + Quote(file) + " 2>&1");
}

}  // namespace jettest
