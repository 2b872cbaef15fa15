#pragma once
// The write side of the "ado" driver.  A conversion writes a Harrow map from
// nothing: the session builds a fresh Jet database in a temporary file beside
// the map and, when finished, moves it into the map's place.  It accepts the
// Jet SQL of AdoWriteSql.h and nothing else.

#include <memory>
#include <string>
#include <vector>

#include "db/Driver.h"
#include "db/jet/AdoWriteSql.h"
#include "jet/format/Value.h"

namespace jet::write {
class DatabaseWriter;
class Table;
}  // namespace jet::write

// Creates an empty Harrow map at `path`, replacing a file there.  Raises
// EDatabaseError naming the reason when it fails (EStoreFault when the file
// cannot be written); what is left at `path` is then no usable map.
void CreateEmptyHarrowMap(const std::string& path);

class AdoWriteSession {
public:
    // `path`: the (new, empty) map file to be replaced by the written one;
    // `password`: the written map's password, empty for none.
    explicit AdoWriteSession(std::string path, const std::string& password = {});
    ~AdoWriteSession();  // without Finish() the temporary file is removed
    AdoWriteSession(const AdoWriteSession&) = delete;
    AdoWriteSession& operator=(const AdoWriteSession&) = delete;

    // CREATE TABLE, CREATE INDEX, BEGIN TRANSACTION, COMMIT TRANSACTION.
    void ExecuteDirect(const std::string& sql);
    // INSERT INTO t ([a],...) VALUES (:p0,...); `paramNames` in order of the parameter list.
    std::unique_ptr<IStatement> Prepare(const std::string& sql, const std::vector<std::string>& paramNames);

    void StartTransaction();
    void Commit();
    bool InTransaction() const { return inTransaction_; }

    // Completes the database (indexes, maps, catalogue) and moves it into
    // place.  Raises EDatabaseError when that fails; the map is then left as it was.
    void Finish();
    bool Finished() const { return finished_; }

private:
    // `table` and `columnNumbers` are looked up on the first row and kept by the statement.
    void Insert(const AdoInsert& insert, const jet::write::Table*& table, std::vector<int>& columnNumbers,
                const std::vector<const TParam*>& values);
    friend class AdoInsertStatement;

    std::string path_;
    std::string tempPath_;
    std::unique_ptr<jet::write::DatabaseWriter> writer_;
    bool inTransaction_ = false;
    bool finished_ = false;
    std::vector<jet::Value> row_;  // refilled for every row, its texts keeping their room
};
