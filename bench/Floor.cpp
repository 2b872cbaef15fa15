// bench_floor: the least any conversion into a Tessel map can cost.
//
//   bench_floor insert SOURCE.dbm DEST.dbm [CACHE_PAGES [HEAP_LIMIT_MB]]
//       For each table of SOURCE, 10 000 rows at a time: load them into memory
//       (not timed), then, timed, insert them into DEST with one prepared
//       statement, binding every value as it is stored, one transaction per
//       table, with the statements and pragmas a conversion sends (page_size
//       8192 and default_cache_size 8000 once; per table cache_size 40000 or
//       CACHE_PAGES, synchronous 0, BEGIN, ..., COMMIT, synchronous 2) and the
//       conversion's soft heap limit (or HEAP_LIMIT_MB; 0: none).  The same
//       indexes are then created (timed apart).  Also prints SQLite's own
//       memory high-water mark.
//   bench_floor read FILE
//       Reads FILE from start to end in 1 MB blocks (timed).
//
// Prints one line of "key=value" figures: rows, wall and CPU seconds.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr std::size_t kReadBlock = 1 << 20;
// Rows loaded into memory at a time: a table is never held whole.
constexpr std::size_t kBatchRows = 10000;
// SQLite's soft heap limit, as the conversion sets it (db/sqlite/SqliteConnection.h).
constexpr sqlite3_int64 kSqliteMemoryLimit = 32LL << 20;

double CpuNow()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Adds up timed stretches.
struct Clock {
    double wall = 0;
    double cpu = 0;
    double wallStart = 0;
    double cpuStart = 0;
    void Start()
    {
        wallStart = WallNow();
        cpuStart = CpuNow();
    }
    void Stop()
    {
        wall += WallNow() - wallStart;
        cpu += CpuNow() - cpuStart;
    }
};

[[noreturn]] void Fail(sqlite3* db, const std::string& what)
{
    std::fprintf(stderr, "bench_floor: %s: %s\n", what.c_str(), db ? sqlite3_errmsg(db) : "?");
    std::exit(1);
}

void Exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, sql);
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        Fail(db, sql);
    return s;
}

// One stored value, its text or bytes in the table's arena.
struct Cell {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::size_t offset = 0;
    int length = 0;
};

// A batch of a table's rows as they are stored, held in memory.
struct TableRows {
    int columns = 0;
    std::vector<Cell> cells;  // row after row
    std::string arena;
    std::size_t Rows() const { return columns ? cells.size() / static_cast<std::size_t>(columns) : 0; }
};

// Reads up to `limit` more rows of the source statement `s` into `rows` (replacing what it held);
// false when there were none left.  `done` is set once the statement has no more rows.
bool LoadBatch(sqlite3_stmt* s, std::size_t limit, TableRows& rows, bool& done)
{
    rows.columns = sqlite3_column_count(s);
    rows.cells.clear();
    rows.arena.clear();
    while (!done && rows.Rows() < limit) {
        if (sqlite3_step(s) != SQLITE_ROW) {
            done = true;
            break;
        }
        for (int c = 0; c < rows.columns; ++c) {
            Cell cell;
            cell.type = sqlite3_column_type(s, c);
            if (cell.type == SQLITE_INTEGER) {
                cell.integer = sqlite3_column_int64(s, c);
            } else if (cell.type == SQLITE_FLOAT) {
                cell.real = sqlite3_column_double(s, c);
            } else if (cell.type != SQLITE_NULL) {
                const void* p = cell.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, c))
                                                         : sqlite3_column_blob(s, c);
                cell.length = sqlite3_column_bytes(s, c);
                cell.offset = rows.arena.size();
                rows.arena.append(static_cast<const char*>(p), static_cast<std::size_t>(cell.length));
            }
            rows.cells.push_back(cell);
        }
    }
    return rows.Rows() > 0;
}

void Bind(sqlite3_stmt* s, int index, const Cell& cell, const std::string& arena)
{
    switch (cell.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(s, index, cell.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(s, index, cell.real);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(s, index, arena.data() + cell.offset, cell.length, SQLITE_STATIC);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(s, index, arena.data() + cell.offset, cell.length, SQLITE_STATIC);
        break;
    default:
        sqlite3_bind_null(s, index);
    }
}

std::vector<std::pair<std::string, std::string>> Catalogue(sqlite3* db, const char* type)
{
    std::vector<std::pair<std::string, std::string>> entries;
    sqlite3_stmt* s = Prepare(db, std::string("SELECT name, sql FROM sqlite_master WHERE type = '") + type +
                                      "' AND sql IS NOT NULL ORDER BY rowid");
    while (sqlite3_step(s) == SQLITE_ROW)
        entries.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                             reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    return entries;
}

int Insert(const char* sourceFile, const char* destFile, const char* cachePages, sqlite3_int64 heapLimit)
{
    sqlite3_soft_heap_limit64(heapLimit);
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(sourceFile, &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        Fail(source, sourceFile);
    std::filesystem::remove(destFile);
    sqlite3* dest = nullptr;
    if (sqlite3_open(destFile, &dest) != SQLITE_OK)
        Fail(dest, destFile);

    Clock insert, index;
    std::size_t rows = 0;
    insert.Start();
    Exec(dest, "PRAGMA page_size=8192");
    Exec(dest, "PRAGMA default_cache_size=8000");
    insert.Stop();
    TableRows batch;
    for (const auto& [name, sql] : Catalogue(source, "table")) {
        sqlite3_stmt* read = Prepare(source, "SELECT * FROM \"" + name + "\"");
        insert.Start();
        Exec(dest, sql);
        Exec(dest, std::string("PRAGMA cache_size=") + cachePages);
        Exec(dest, "PRAGMA synchronous = 0");
        Exec(dest, "BEGIN TRANSACTION");
        std::string params;
        for (int c = 0; c < sqlite3_column_count(read); ++c)
            params += c ? ",?" : "?";
        sqlite3_stmt* s = Prepare(dest, "INSERT INTO \"" + name + "\" VALUES (" + params + ")");
        insert.Stop();
        bool done = false;
        while (LoadBatch(read, kBatchRows, batch, done)) {  // not timed
            insert.Start();
            for (std::size_t r = 0; r < batch.Rows(); ++r) {
                const Cell* row = &batch.cells[r * static_cast<std::size_t>(batch.columns)];
                for (int c = 0; c < batch.columns; ++c)
                    Bind(s, c + 1, row[c], batch.arena);
                if (sqlite3_step(s) != SQLITE_DONE)
                    Fail(dest, "insert into " + name);
                sqlite3_reset(s);
            }
            insert.Stop();
            rows += batch.Rows();
        }
        insert.Start();
        sqlite3_finalize(s);
        Exec(dest, "COMMIT TRANSACTION");
        Exec(dest, "PRAGMA synchronous = 2");
        insert.Stop();
        sqlite3_finalize(read);
    }
    index.Start();
    for (const auto& entry : Catalogue(source, "index"))
        Exec(dest, entry.second);
    index.Stop();
    sqlite3_close(dest);
    sqlite3_close(source);
    std::printf(
        "rows=%zu insert_wall=%.3f insert_cpu=%.3f index_wall=%.3f index_cpu=%.3f sqlite_peak_mb=%.1f\n",
        rows, insert.wall, insert.cpu, index.wall, index.cpu,
        static_cast<double>(sqlite3_memory_highwater(0)) / (1024.0 * 1024.0));
    return 0;
}

int Read(const char* file)
{
    std::FILE* f = std::fopen(file, "rb");
    if (!f) {
        std::perror(file);
        return 1;
    }
    std::vector<char> block(kReadBlock);
    std::size_t total = 0;
    unsigned checksum = 0;
    Clock clock;
    clock.Start();
    for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) {
        total += n;
        checksum += static_cast<unsigned char>(block[n - 1]);
    }
    clock.Stop();
    std::fclose(f);
    std::printf("bytes=%zu read_wall=%.3f read_cpu=%.3f check=%u\n", total, clock.wall, clock.cpu, checksum);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "insert" && argc >= 4 && argc <= 6)
        return Insert(argv[2], argv[3], argc >= 5 ? argv[4] : "40000",
                      argc == 6 ? std::atoll(argv[5]) << 20 : kSqliteMemoryLimit);
    if (mode == "read" && argc == 3)
        return Read(argv[2]);
    std::fprintf(stderr, "usage: bench_floor insert SOURCE.dbm DEST.dbm [CACHE_PAGES [HEAP_LIMIT_MB]] | "
                         "bench_floor read FILE\n");
    return 2;
}
