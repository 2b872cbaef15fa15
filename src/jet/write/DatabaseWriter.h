#pragma once
// Writes a new Jet 4 (Access 2000-2003) database from nothing.
//
//   std::unique_ptr<DatabaseWriter> db;
//   DatabaseWriter::Create(path, &db);
//   db->CreateTable(wanted);            // catalogue row, properties, permissions
//   db->Insert("Rooms", values);        // rows stream to disk
//   db->CreateIndex("Rooms", index);    // over the rows so far and the rows to come
//   db->Close();                        // indexes, maps, counters, catalogue
//
// Each step throws jet::Error when it fails: Misuse for what the caller asked
// (a bad name, a value that does not fit, a duplicate key, the 2 GB limit),
// Fault when the file cannot be written or read back.  After a Fault nothing
// more can be written; after a Misuse the writer takes further steps (a row
// refused is not written).  Nothing is valid on disk until Close() succeeds.  Memory holds the data page
// being filled per table and, up to a budget, the index keys, not the rows;
// keys past the budget go in sorted runs to a nameless scratch file beside the
// database, merged when the indexes are written.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/write/CreateDatabase.h"
#include "jet/format/Format.h"
#include "jet/write/PageFile.h"
#include "jet/write/Schema.h"
#include "jet/write/SpillFile.h"
#include "jet/format/Error.h"
#include "jet/write/Table.h"
#include "jet/format/Value.h"

namespace jet::write {

class DatabaseWriter {
public:
    ~DatabaseWriter();

    // `pageLimit`: the most pages the file may have (the format's 2 GB by default).
    static void Create(const std::string& path, std::unique_ptr<DatabaseWriter>* out,
                       std::uint32_t pageLimit = kMaxPages);

    void CreateTable(const NewTable& wanted);
    void CreateIndex(const std::string& table, const NewIndex& wanted);
    // `values` in the table's column order (as created).
    void Insert(const std::string& table, const std::vector<Value>& values);
    // The same for a table found before (FindTable), without looking it up again.
    void Insert(const Table& table, const std::vector<Value>& values);
    void Close();
    // Protects the database with `password` (UTF-8, at most 20 UTF-16 code
    // units); Access then asks for it on open.
    void SetPassword(const std::string& password);

    // The most memory the index keys may take before they go to the scratch file.
    void SetKeyMemory(std::size_t bytes);
    static constexpr std::size_t kDefaultKeyMemory = 16 << 20;
    // How many times the keys went to the scratch file so far.
    std::size_t keySpills() const { return keySpills_; }

    // The user table with this name (case-insensitive), or nullptr.
    const Table* FindTable(const std::string& name) const;

private:
    DatabaseWriter() = default;
    Table* FindUserTable(const std::string& name);
    Table& Catalog() { return *systemTables_[0]; }
    Table& Aces() { return *systemTables_[1]; }
    std::uint32_t Reserve() const;
    void WriteMaps();
    void WriteTableDefinitions();
    void WriteGlobalMap();
    void KeepKeysInBudget(std::size_t heldBefore, Table& table);

    PageFile file_;
    std::vector<std::unique_ptr<Table>>
        systemTables_;  // MSysObjects, MSysACEs, MSysQueries, MSysRelationships
    std::vector<std::unique_ptr<Table>> userTables_;
    std::vector<std::uint32_t> holderPages_;  // per user table
    std::size_t keyBytes_ = 0;
    std::unique_ptr<SpillFile> spill_;
    std::size_t keyMemory_ = kDefaultKeyMemory;
    std::size_t heldKeyBytes_ = 0;
    std::size_t keySpills_ = 0;  // memory the user tables' index keys take now
    bool closed_ = false;
};

}  // namespace jet::write
