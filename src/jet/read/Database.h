#pragma once
// Reading Microsoft Access databases: Jet 3 (Access 97), Jet 4 (Access
// 2000-2003) and, where they share the Jet 4 layout, ACE 12/14 files.
//
//   auto db = jet::Database::Open("map.mdb");        // throws jet::Error
//   for (const std::string& name : db->TableNames()) {
//     auto table = db->OpenTable(name);
//     for (const jet::Column& c : table->Columns()) ...
//     auto cursor = table->Scan();
//     while (cursor->Next())
//       const jet::Value& v = cursor->Get(0);        // decoded on demand
//   }
//
// The file is opened read-only and mapped; rows are decoded straight from
// the mapped pages, one page at a time, so reading a table takes memory that
// does not grow with the table.  Every failure (a missing file, a password,
// a damaged page) throws jet::Error with a message naming the file and, where
// it helps, the table, page and row.  Objects keep the database open: a
// Table or Cursor stays valid after its Database is destroyed.
//
// Not thread-safe: use one Database (and its tables and cursors) per thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/format/Error.h"
#include "jet/format/Format.h"
#include "jet/format/Value.h"

namespace jet {

class Store;
struct TableDef;
struct CatalogEntry;
class TableScan;

struct Column {
    std::string name;
    JetType type = JetType{};  // Jet type code
    uint16_t size = 0;         // stored length in bytes (Text: 2 x characters in Jet 4)
    uint16_t characters = 0;   // Text: its length in characters
    int ordinal = 0;           // position counted from 1, in column-number order
    uint16_t number = 0;       // Jet column number
    uint8_t flags = 0;         // descriptor flags
    uint8_t precision = 0;     // Decimal
    uint8_t scale = 0;         // Decimal
    bool fixedLength = false;
    bool autoNumber = false;                  // Long AutoNumber or GUID AutoNumber
    bool calculated = false;                  // an expression column: `type` is its result's
    std::optional<std::string> defaultValue;  // the DefaultValue property, as stored
    bool required = false;                    // the Required property
};

struct IndexColumn {
    std::string name;
    bool ascending = true;
};

struct Index {
    std::string name;
    bool unique = false;
    bool primary = false;
    bool foreign = false;  // the referencing side of a relationship
    bool ignoreNulls = false;
    bool required = false;
    std::vector<IndexColumn> columns;  // in index column order
};

// Forward-only walk over a table's rows, page by page.
class Cursor {
public:
    ~Cursor();
    // Moves to the next row; false after the last.
    bool Next();
    size_t ColumnCount() const;
    bool IsNull(size_t column) const;
    // The value of `column` (index into Table::Columns()) in the current row,
    // decoded on first use.  Valid until the next call to Next().
    const Value& Get(size_t column);

private:
    friend class Table;
    Cursor(std::shared_ptr<Store> store, std::shared_ptr<const TableDef> def);
    std::unique_ptr<TableScan> scan_;
    std::vector<Value> values_;
    std::vector<uint64_t> decodedAt_;
    uint64_t generation_ = 0;
};

class Table {
public:
    ~Table();
    const std::string& Name() const;
    const std::vector<Column>& Columns() const { return columns_; }
    const std::vector<Index>& Indexes() const { return indexes_; }
    // Index of the column named `name` (ASCII case ignored), or -1.
    int FindColumn(const std::string& name) const;
    // The live row count kept in the table definition (no scan).  A hint:
    // Access can leave it stale, and a scan returns the rows that are there.
    uint32_t RowCount() const;
    // A cursor over all rows in storage order: page by page, slot by slot.  A
    // row that an update moved to another page (an overflow row) comes at its
    // home slot, the slot index entries name.
    std::unique_ptr<Cursor> Scan() const;
    // The last row in storage order, all columns decoded; false when empty.
    bool LastRow(std::vector<Value>& out) const;
    // The raw definition (for the dump tool).
    const TableDef& Definition() const { return *def_; }

private:
    friend class Database;
    Table() = default;
    std::shared_ptr<Store> store_;
    std::shared_ptr<const TableDef> def_;
    std::vector<Column> columns_;
    std::vector<Index> indexes_;
};

struct CatalogObject {
    int32_t id = 0;
    int32_t parentId = 0;
    std::string name;
    int16_t type = 0;  // 1 table, 5 query, 4/6 linked table, 3 container ...
    uint32_t flags = 0;
    bool userTable = false;
};

// A table that links to one in another database, which a copy of this file
// does not hold.
struct LinkedTable {
    std::string name;
    bool odbc = false;        // an ODBC data source (type 4), else a file (type 6)
    std::string database;     // the linked file, as stored (may be empty for ODBC)
    std::string connect;      // the connection string, as stored; may hold a password
    std::string foreignName;  // the table's name there
};

struct OpenOptions {
    // Code page of Jet 3 text, overriding the one the header names (0 = the
    // header's).  Jet 3 files written on a system with another ANSI code page
    // can hold text in that code page while the header still says 1252.
    uint16_t jet3CodePage = 0;
    // The password of a protected database (UTF-8); unset when none is known.
    // A database without a password opens whatever is given here.
    std::optional<std::string> password;
};

class Database {
public:
    // Opens `path` read-only and reads its catalogue.  Throws Error.
    static std::unique_ptr<Database> Open(const std::string& path, const OpenOptions& options = {});
    ~Database();

    const std::string& Path() const;
    // Header version byte: 0 Jet 3, 1 Jet 4, 2 ACE 12, 3 ACE 14, ...
    int Version() const;
    std::string VersionName() const;
    uint16_t CodePage() const;
    double CreationDate() const;  // Jet date; 0 for Jet 3
    bool Encoded() const;         // pages were RC4-encoded on disk
    bool HasPassword() const;     // opened with the password it is protected by

    // User tables as the provider's "TABLE" list gives them: local tables that
    // are not system tables (no MSys*, no linked tables, no queries), in
    // catalogue order.
    const std::vector<std::string>& TableNames() const { return tableNames_; }
    // Linked tables, in catalogue order.
    const std::vector<LinkedTable>& LinkedTables() const { return linkedTables_; }
    // Every catalogue row (dump tool).
    const std::vector<CatalogObject>& Catalog() const { return catalog_; }
    // Opens a user table by name (exact match first, then ignoring ASCII case).
    // Throws Error when there is none.
    std::unique_ptr<Table> OpenTable(const std::string& name) const;
    // Opens any local table, system tables included (dump tool).
    std::unique_ptr<Table> OpenAnyTable(const std::string& name) const;

private:
    Database() = default;
    std::unique_ptr<Table> Load(const CatalogEntry& entry) const;
    const CatalogEntry* Find(const std::string& name, bool userOnly) const;

    std::shared_ptr<Store> store_;
    std::vector<CatalogEntry> entries_;
    std::vector<CatalogObject> catalog_;
    std::vector<std::string> tableNames_;
    std::vector<LinkedTable> linkedTables_;
};

}  // namespace jet
