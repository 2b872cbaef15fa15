// What the table-definition stage's look at the values costs (PlanTable:
// whether the first integer column may be the primary key, and how wide a
// Harrow map's character columns must be), against the conversion of the
// same table.
//
//   bench_key_decision [rows]        default: 200000
//
// The map has two tables of `rows` rooms each (an integer key, a zone, a
// VARCHAR(40) name, a VARCHAR(80) description, a TEXT note, a FLOAT):
// Keyed, whose key is an INTEGER PRIMARY KEY (the source vouches for it), and
// Loose, whose first column is a plain INTEGER holding one repeated value
// (the values must be read and sorted).  The Harrow map is the conversion of
// the Tessel one (Keyed has a primary key there, Loose none).  Each figure is
// the best of five (CPU seconds of the process; wall beside it).

#include "engine/DBConvert.h"
#include "engine/TablePlan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRepeats = 5;

void MakeTesselMap(const std::string& file, int rows)
{
    fs::remove(file);
    TZConnection map;
    map.Protocol = "sqlite-3";
    map.Database = file;
    map.Connect();
    const std::string columns = "Zone INTEGER, Name VARCHAR(40), Descr VARCHAR(80), Note TEXT, X FLOAT)";
    const std::string values = " WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                               std::to_string(rows) +
                               ") SELECT x, x % 97, 'Room number ' || x, 'A long description of room ' || x, "
                               "CASE WHEN x % 5 = 0 THEN 'a note' END, x * 0.37 FROM c";
    for (const std::string& sql :
         {std::string("PRAGMA synchronous=0"), "CREATE TABLE Keyed (Id INTEGER PRIMARY KEY, " + columns,
          "CREATE TABLE Loose (Id INTEGER, " + columns, "INSERT INTO Keyed" + values,
          "INSERT INTO Loose" + values,
          // The last row repeats the first one's key.
          "UPDATE Loose SET Id = 1 WHERE Id = " + std::to_string(rows)})
        map.ExecuteDirect(sql);
    map.Disconnect();
}

struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
};

// The best CPU and wall time of kRepeats runs of `work`.
Timing Best(const std::function<void()>& work)
{
    using Clock = std::chrono::steady_clock;
    Timing best;
    for (int i = 0; i < kRepeats; ++i) {
        Clock::time_point start = Clock::now();
        std::clock_t cpuStart = std::clock();
        work();
        best.cpu = std::min(best.cpu, static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        best.wall = std::min(best.wall, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// PlanTable on one table of a source, as the stage runs it.
Timing TimePlan(const std::string& file, MapFormat sourceFormat, MapFormat destFormat,
                const std::string& table, int& keyField)
{
    std::unique_ptr<TZConnection> source = CreateMapConnection(file, sourceFormat);
    source->ReadOnly = true;
    source->Connect();
    TZQuery query;
    query.Connection = source.get();
    query.SetSQL("SELECT * FROM " + table);
    query.Open();
    ConversionContext context;
    context.DestinationFormat = destFormat;
    context.SourceConnection = source.get();
    context.SourceQuery = &query;
    return Best([&] { keyField = PlanTable(context, table).KeyField; });
}

void Row(const char* what, const Timing& t, const Timing& whole)
{
    std::printf("  %-52s %8.3f %8.3f   %5.1f %%\n", what, t.cpu, t.wall, 100.0 * t.cpu / whole.cpu);
}

}  // namespace

int main(int argc, char** argv)
{
    int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    fs::path dir = fs::temp_directory_path() / ("qm-key-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string tessel = (dir / "map.dbm").string(), harrow = (dir / "map.mdb").string();
    MakeTesselMap(tessel, rows);

    Timing toHarrow = Best([&] {
        fs::remove(harrow);
        ConvertMap(tessel, harrow, kTesselFormat, kHarrowFormat, false);
    });
    Timing toTessel = Best([&] {
        fs::remove(dir / "back.dbm");
        ConvertMap(harrow, (dir / "back.dbm").string(), kHarrowFormat, kTesselFormat, false);
    });

    std::printf(
        "%d rooms in each of two tables (best of %d; CPU s, wall s, share of the whole conversion's CPU)\n",
        rows, kRepeats);
    std::printf("  %-52s %8.3f %8.3f\n", "whole conversion Tessel -> Harrow", toHarrow.cpu, toHarrow.wall);
    int key = 0;
    Row("Tessel, Keyed, to Harrow: key vouched, texts read",
        TimePlan(tessel, kTesselFormat, kHarrowFormat, "Keyed", key), toHarrow);
    Row("Tessel, Loose, to Harrow: key and texts read",
        TimePlan(tessel, kTesselFormat, kHarrowFormat, "Loose", key), toHarrow);
    if (key != -1)
        std::printf("  (Loose kept its key: wrong)\n");
    std::printf("  %-52s %8.3f %8.3f\n", "whole conversion Harrow -> Tessel", toTessel.cpu, toTessel.wall);
    Row("Harrow, Keyed, to Tessel: key vouched", TimePlan(harrow, kHarrowFormat, kTesselFormat, "Keyed", key),
        toTessel);
    Row("Harrow, Loose, to Tessel: key read", TimePlan(harrow, kHarrowFormat, kTesselFormat, "Loose", key),
        toTessel);
    Timing tesselToTessel = Best([&] {
        fs::remove(dir / "copy.dbm");
        ConvertMap(tessel, (dir / "copy.dbm").string(), kTesselFormat, kTesselFormat, false);
    });
    std::printf("  %-52s %8.3f %8.3f\n", "whole conversion Tessel -> Tessel", tesselToTessel.cpu,
                tesselToTessel.wall);
    Row("Tessel, Loose, to Tessel: key read", TimePlan(tessel, kTesselFormat, kTesselFormat, "Loose", key),
        tesselToTessel);
    fs::remove_all(dir);
    return 0;
}
