// What the table-definition stage's look at the values costs (PlanTable:
// whether the first integer column may be the primary key, and how wide a
// Harrow map's character columns must be), against the conversion of the
// same table.
//
//   bench_key_decision [rows]        default: 200000
//
// Two maps, each of one table of `rows` rooms (an integer key, a zone, a
// VARCHAR(40) name, a VARCHAR(80) description, a TEXT note, a FLOAT):
// Keyed, whose key is an INTEGER PRIMARY KEY (the source vouches for it), and
// Loose, whose first column is a plain INTEGER holding one repeated value
// (the values must be read and sorted).  The Harrow map is the conversion of
// the Tessel one (Keyed has a primary key there, Loose none).  Each figure is
// the best of five (CPU seconds of the process; wall in brackets), and the
// share is the decision's part of the whole conversion of that map.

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

namespace fs = std::filesystem;

namespace {

constexpr int kRepeats = 5;

// A map of one rooms table: Keyed's key is an INTEGER PRIMARY KEY, Loose's
// first column a plain INTEGER whose last row repeats the first row's value.
void MakeTesselMap(const std::string& file, const std::string& table, int rows)
{
    fs::remove(file);
    TZConnection map;
    map.Protocol = "sqlite-3";
    map.Database = file;
    map.Connect();
    const std::string key = table == "Keyed" ? "Id INTEGER PRIMARY KEY" : "Id INTEGER";
    map.ExecuteDirect("CREATE TABLE " + table + " (" + key +
                      ", Zone INTEGER, Name VARCHAR(40), Descr VARCHAR(80), Note TEXT, X FLOAT)");
    // Loose's last row repeats the first row's key.
    const std::string last = table == "Keyed" ? "0" : std::to_string(rows);
    map.ExecuteDirect("INSERT INTO " + table +
                      " WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                      std::to_string(rows) + ") SELECT CASE WHEN x = " + last +
                      " THEN 1 ELSE x END, x % 97, 'Room number ' || x, 'A long description of room ' || x, "
                      "CASE WHEN x % 5 = 0 THEN 'a note' END, x * 0.37 FROM c");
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

struct Step {
    const char* table;
    MapFormat from, to;
    const char* reads;
};

const char* FormatName(MapFormat format)
{
    return format == kHarrowFormat ? "Harrow" : "Tessel";
}

}  // namespace

int main(int argc, char** argv)
{
    int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    fs::path dir = fs::temp_directory_path() / ("qm-key-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const Step steps[] = {
        {"Keyed", kTesselFormat, kHarrowFormat, "text byte lengths, one SQL query (rowid vouches)"},
        {"Keyed", kHarrowFormat, kTesselFormat, "nothing (the primary key vouches)"},
        {"Keyed", kTesselFormat, kTesselFormat, "nothing (the rowid vouches)"},
        {"Loose", kTesselFormat, kHarrowFormat, "the key, and text byte lengths by SQL"},
        {"Loose", kHarrowFormat, kTesselFormat, "the key"},
        {"Loose", kTesselFormat, kTesselFormat, "the key"},
    };
    std::printf("%d rows per table; best of %d; CPU seconds (wall in brackets)\n", rows, kRepeats);
    std::printf("%-6s %-17s %18s %18s %7s  %s\n", "table", "conversion", "whole", "decision", "share",
                "read");
    for (const char* table : {"Keyed", "Loose"}) {
        const std::string tessel = (dir / (std::string(table) + ".dbm")).string();
        const std::string harrow = (dir / (std::string(table) + ".mdb")).string();
        MakeTesselMap(tessel, table, rows);
        RunObserver quiet;
        ConvertMap({tessel, harrow, kTesselFormat, kHarrowFormat}, quiet);
        for (const Step& step : steps) {
            if (std::string(step.table) != table)
                continue;
            const std::string& source = step.from == kTesselFormat ? tessel : harrow;
            const std::string dest = (dir / (step.to == kTesselFormat ? "out.dbm" : "out.mdb")).string();
            Timing whole = Best([&] {
                fs::remove(dest);
                ConvertMap({source, dest, step.from, step.to}, quiet);
            });
            int key = 0;
            Timing plan = TimePlan(source, step.from, step.to, table, key);
            if ((key == 0) != (std::string(table) == "Keyed"))
                std::printf("  (the key decision is wrong for %s)\n", table);
            std::string conversion = std::string(FormatName(step.from)) + " -> " + FormatName(step.to);
            std::printf("%-6s %-17s %8.3f (%7.3f) %8.3f (%7.3f) %6.1f%%  %s\n", table, conversion.c_str(),
                        whole.cpu, whole.wall, plan.cpu, plan.wall, 100.0 * plan.cpu / whole.cpu, step.reads);
        }
    }
    fs::remove_all(dir);
    return 0;
}
