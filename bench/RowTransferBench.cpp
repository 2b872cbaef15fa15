// Row transfer into a Tessel map, against the bare minimum: a loop that
// steps the same SELECT on the source and binds every value of the row
// straight into one prepared INSERT (sqlite3_bind_value), with the same
// pragmas and one transaction.
//
//   bench_row_transfer [rows...]      default: 50000 200000 800000
//
// For each row count it prints the best of five timings of each side (CPU
// time of the process, so that other work on a shared machine counts less;
// wall time beside it) and their ratio.  From a separate run it prints how
// far the C++ heap (engine and access layer: every operator new) rose above
// its level at the start of the transfer, and SQLite's own peak, which its
// page cache (cache_size pages) bounds.

#include "engine/DBConvert.h"
#include "engine/SQLiteUtils.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <time.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::size_t& Live();
std::size_t& Peak();
}  // namespace

// Counting replacements of the global allocation functions (the array and
// sized forms forward to these).
void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    Live() += malloc_usable_size(p);
    Peak() = std::max(Peak(), Live());
    return p;
}

void operator delete(void* p) noexcept
{
    if (p) {
        Live() -= malloc_usable_size(p);
        std::free(p);
    }
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

constexpr int kRepeats = 5;

// Live bytes of the C++ heap, and their peak since the last reset.
std::size_t gLive = 0;
std::size_t gPeak = 0;

void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "?");
        std::exit(1);
    }
}

// A rooms table as a client keeps it: numbers, short and long text, floats,
// a flag, a date and a few bytes, in their Tessel stored forms.
void MakeSource(const std::string& file, int rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Exec(db, "PRAGMA synchronous=0");
    Exec(db, "CREATE TABLE ObjectTbl (ObjID INTEGER, ZoneID INTEGER, Name VARCHAR(40), Notes TEXT, "
             "X FLOAT, Y FLOAT, Dark BOOLEAN, Seen TIMESTAMP, Icon BLOB)");
    Exec(db, "INSERT INTO ObjectTbl WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
             "WHERE x < " +
                 std::to_string(rows) +
                 ") SELECT x, x % 97, 'Room number ' || x, "
                 "'A long description of room ' || x || ' with exits north, east and a locked door.', "
                 "x * 0.37, x / 7.0, CASE WHEN x % 3 = 0 THEN 'Y' ELSE 'N' END, "
                 "'2009-03-05 14:30:' || printf('%02d', x % 60), 'icon%0%%' || (x % 13) FROM c");
    sqlite3_close(db);
}

std::size_t& Live()
{
    return gLive;
}

std::size_t& Peak()
{
    return gPeak;
}

// Wall and CPU seconds of one timed stretch.
struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
};

double CpuNow()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Stopwatch {
public:
    Timing Stop() const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                CpuNow() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = CpuNow();
};

void KeepBest(Timing& best, const Timing& t)
{
    best.wall = std::min(best.wall, t.wall);
    best.cpu = std::min(best.cpu, t.cpu);
}

// The CREATE TABLE the engine wrote, so that both sides fill the same table.
std::string TableDefinition(const std::string& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'ObjectTbl'", -1, &s, nullptr);
    std::string sql;
    if (sqlite3_step(s) == SQLITE_ROW)
        sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return sql;
}

struct EngineRun {
    Timing time;
    long long heapGrowth = 0;  // bytes of C++ heap above the start, at peak
    long long sqlitePeak = 0;  // bytes
};

// One table through the engine's stages; only TransferRows is measured.
EngineRun RunEngine(const std::string& source, const std::string& dest)
{
    fs::remove(dest);
    TZConnection src, dst;
    src.Protocol = dst.Protocol = "sqlite-3";
    src.Database = source;
    src.ReadOnly = true;
    dst.Database = dest;
    src.Connect();
    dst.Connect();
    TZQuery query;
    query.Connection = &src;
    query.SetSQL("SELECT * FROM ObjectTbl");
    query.Open();
    ConversionContext context;
    context.SourceConnection = &src;
    context.DestinationConnection = &dst;
    context.SourceQuery = &query;
    CreateTableFromSource(context, "ObjectTbl");

    EngineRun run;
    sqlite3_memory_highwater(1);
    std::size_t base = Live();
    Peak() = base;
    Stopwatch watch;
    TransferRows(context, "ObjectTbl");
    run.time = watch.Stop();
    run.heapGrowth = static_cast<long long>(Peak() - base);
    run.sqlitePeak = sqlite3_memory_highwater(0);
    return run;
}

// The same rows copied with nothing in between.
Timing RunBare(const std::string& source, const std::string& dest, const std::string& createTable)
{
    fs::remove(dest);
    sqlite3 *in = nullptr, *out = nullptr;
    sqlite3_open_v2(source.c_str(), &in, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(dest.c_str(), &out);
    Exec(out, "PRAGMA page_size=8192");
    Exec(out, "PRAGMA default_cache_size=8000");
    Exec(out, createTable);

    Stopwatch watch;
    Exec(out, "PRAGMA cache_size=40000");
    Exec(out, "PRAGMA synchronous=0");
    Exec(out, "BEGIN TRANSACTION");
    sqlite3_stmt *select = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(in, "SELECT * FROM ObjectTbl", -1, &select, nullptr);
    int columns = sqlite3_column_count(select);
    std::string sql = "INSERT INTO ObjectTbl VALUES (?";
    for (int i = 1; i < columns; ++i)
        sql += ",?";
    sqlite3_prepare_v2(out, (sql + ")").c_str(), -1, &insert, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(select, i));
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(out));
            std::exit(1);
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    Exec(out, "COMMIT TRANSACTION");
    Exec(out, "PRAGMA synchronous=2");
    Timing time = watch.Stop();
    sqlite3_close(in);
    sqlite3_close(out);
    return time;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {50000, 200000, 800000};

    fs::path dir = fs::temp_directory_path() / ("qm-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string source = (dir / "src.dbm").string();
    std::string engineDest = (dir / "engine.dbm").string();
    std::string bareDest = (dir / "bare.dbm").string();

    std::printf("%9s %11s %11s %6s %11s %11s %11s %11s\n", "rows", "engine cpu", "bare cpu", "ratio",
                "engine wall", "bare wall", "C++ heap", "SQLite");
    for (int rows : counts) {
        fs::remove(source);
        MakeSource(source, rows);
        EngineRun first = RunEngine(source, engineDest);  // also warms the file cache
        std::string createTable = TableDefinition(engineDest);
        Timing engine, bare;
        for (int r = 0; r < kRepeats; ++r) {
            KeepBest(bare, RunBare(source, bareDest, createTable));
            KeepBest(engine, RunEngine(source, engineDest).time);
        }
        std::printf("%9d %10.3fs %10.3fs %6.2f %10.3fs %10.3fs %8lld KB %8lld KB\n", rows, engine.cpu,
                    bare.cpu, engine.cpu / bare.cpu, engine.wall, bare.wall, first.heapGrowth / 1024,
                    first.sqlitePeak / 1024);
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return 0;
}
