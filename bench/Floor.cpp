// bench_floor: the least any conversion into a Tessel map can cost.
//
//   bench_floor insert SOURCE.dbm DEST.dbm [CACHE_PAGES]
//       For each table of SOURCE: load its rows into memory (not timed), then,
//       timed, insert them into DEST with one prepared statement, binding every
//       value as it is stored, all tables in one transaction, with the pragmas a
//       conversion uses (page_size 8192, cache_size 40000 or CACHE_PAGES,
//       synchronous off).  The same non-unique indexes are then created (timed
//       apart).  Also prints SQLite's own memory high-water mark.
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

// A table's rows as they are stored, held in memory.
struct TableRows {
    int columns = 0;
    std::vector<Cell> cells;  // row after row
    std::string arena;
    std::size_t Rows() const { return columns ? cells.size() / static_cast<std::size_t>(columns) : 0; }
};

TableRows Load(sqlite3* db, const std::string& table)
{
    TableRows rows;
    sqlite3_stmt* s = Prepare(db, "SELECT * FROM \"" + table + "\"");
    rows.columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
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
    sqlite3_finalize(s);
    return rows;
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

int Insert(const char* sourceFile, const char* destFile, const char* cachePages)
{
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
    Exec(dest, std::string("PRAGMA cache_size=") + cachePages);
    Exec(dest, "PRAGMA synchronous=OFF");
    Exec(dest, "BEGIN");
    insert.Stop();
    for (const auto& [name, sql] : Catalogue(source, "table")) {
        TableRows table = Load(source, name);
        insert.Start();
        Exec(dest, sql);
        std::string params;
        for (int c = 0; c < table.columns; ++c)
            params += c ? ",?" : "?";
        sqlite3_stmt* s = Prepare(dest, "INSERT INTO \"" + name + "\" VALUES (" + params + ")");
        for (std::size_t r = 0; r < table.Rows(); ++r) {
            const Cell* row = &table.cells[r * static_cast<std::size_t>(table.columns)];
            for (int c = 0; c < table.columns; ++c)
                Bind(s, c + 1, row[c], table.arena);
            if (sqlite3_step(s) != SQLITE_DONE)
                Fail(dest, "insert into " + name);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        insert.Stop();
        rows += table.Rows();
    }
    insert.Start();
    Exec(dest, "COMMIT");
    insert.Stop();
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
    if (mode == "insert" && (argc == 4 || argc == 5))
        return Insert(argv[2], argv[3], argc == 5 ? argv[4] : "40000");
    if (mode == "read" && argc == 3)
        return Read(argv[2]);
    std::fprintf(stderr,
                 "usage: bench_floor insert SOURCE.dbm DEST.dbm [CACHE_PAGES] | bench_floor read FILE\n");
    return 2;
}
