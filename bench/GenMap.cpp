// gen_map: writes a map-like Tessel map of any size for the benchmarks.
//
//   gen_map ROOMS FILE.dbm     a Tessel map
//   gen_map ROOMS FILE.mdb     a Harrow map of the same rows
//
// Three tables, written through our own access layer (TZQuery parameters on a
// Tessel map, the "ado" driver's write session on a Harrow map), so every
// value is in the form a conversion stores:
//
//   ZoneTbl    one zone per 250 rooms (at least one): five columns
//   ObjectTbl  ROOMS rooms, 25 columns of every kind the type map handles:
//              VARCHAR(n), TEXT (every 40th description longer than 4 KB,
//              longer than a Jet page), SMALLINT, INTEGER, BOOLEAN ('Y'/'N'),
//              FLOAT, TIMESTAMP text, BLOB (escaped text) and nulls
//   ExitTbl    two exits per room linking it to other rooms
//
// with non-unique indexes on the key columns and one on the room name.  The
// values come from a fixed pseudo-random sequence: the same ROOMS gives the
// same file.  A FILE that exists is replaced.

#include "db/TZConnection.h"
#include "db/TZQuery.h"
#include "db/jet/AdoWrite.h"
#include "util/Variant.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRoomsPerZone = 250;
constexpr int kExitsPerRoom = 2;
constexpr int kLongDescriptionEvery = 40;    // one room in 40 has a memo past a page
constexpr int kLongDescriptionChars = 5000;  // longer than a 4 KB Jet page

// A small deterministic generator (xorshift64*), so that runs are repeatable.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed ? seed : 1) {}
    std::uint64_t Next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

const char* const kWords[] = {
    "north", "south",    "dusty",  "corridor", "tavern", "gate",  "river", "bridge",    "forest", "cellar",
    "tower", "market",   "square", "narrow",   "wooden", "stone", "damp",  "bright",    "café",   "Müller's",
    "guard", "fountain", "temple", "ruined",   "hidden", "stair", "hall",  "O'Brien's", "smithy", "well",
};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

std::string Words(Random& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += kWords[random.Below(kWordCount)];
    }
    return text;
}

// Text of about `chars` characters, in sentences.
std::string Prose(Random& random, int chars)
{
    std::string text;
    while (static_cast<int>(text.size()) < chars) {
        std::string sentence = Words(random, 6 + random.Below(8));
        sentence[0] =
            static_cast<char>(sentence[0] >= 'a' && sentence[0] <= 'z' ? sentence[0] - 32 : sentence[0]);
        text += sentence + ". ";
    }
    return text;
}

// Bytes of an icon, zero bytes, "%" and "'" among them.
std::string IconBytes(Random& random)
{
    std::string bytes(16 + random.Below(48), '\0');
    for (char& b : bytes)
        b = static_cast<char>(random.Below(256));
    bytes[1] = '\0';
    bytes[2] = '%';
    bytes[3] = '\'';
    return bytes;
}

double SomeDate(Random& random)
{
    return EncodeDateTime(2001 + random.Below(24), 1 + random.Below(12), 1 + random.Below(28),
                          random.Below(24), random.Below(60), random.Below(60));
}

Variant OrNull(bool present, Variant value)
{
    return present ? std::move(value) : Variant::Null();
}

// The store being written: a Tessel map through TZConnection, or a Harrow
// map through the write session of the "ado" driver.
class MapStore {
public:
    explicit MapStore(const std::string& file) : harrow_(file.ends_with(".mdb"))
    {
        std::filesystem::remove(file);
        if (harrow_) {
            CreateEmptyHarrowMap(file);
            session_ = std::make_unique<AdoWriteSession>(file);
        } else {
            tessel_.Protocol = "sqlite-3";
            tessel_.Database = file;
            tessel_.Connect();
            tessel_.ExecuteDirect("PRAGMA page_size=8192");
            tessel_.ExecuteDirect("PRAGMA synchronous=OFF");
        }
    }

    bool Harrow() const { return harrow_; }
    void Execute(const std::string& sql)
    {
        harrow_ ? session_->ExecuteDirect(sql) : tessel_.ExecuteDirect(sql);
    }
    void Begin() { harrow_ ? session_->StartTransaction() : tessel_.StartTransaction(); }
    void Commit() { harrow_ ? session_->Commit() : tessel_.Commit(); }
    void Finish() { harrow_ ? session_->Finish() : tessel_.Disconnect(); }
    TZConnection& Tessel() { return tessel_; }
    AdoWriteSession& Session() { return *session_; }

private:
    bool harrow_;
    TZConnection tessel_;
    std::unique_ptr<AdoWriteSession> session_;
};

// One prepared INSERT, its parameters set in column order.  Booleans go to a
// Harrow map as 1 and 0, as a conversion binds them.
class Inserter {
public:
    Inserter(MapStore& store, const std::string& table, const std::vector<std::string>& columns)
        : harrow_(store.Harrow())
    {
        std::string names, params;
        std::vector<std::string> paramNames;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? "," : "") + std::string("[") + columns[i] + "]";
            params += (i ? "," : "") + std::string(":p") + std::to_string(i);
            paramNames.push_back("p" + std::to_string(i));
        }
        std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")";
        if (harrow_) {
            statement_ = store.Session().Prepare(sql, paramNames);
            params_.resize(columns.size());
        } else {
            query_.Connection = &store.Tessel();
            query_.SetSQL(sql);
        }
    }

    Inserter& operator<<(const Variant& value)
    {
        if (harrow_ && value.Type() == varBoolean)
            Param().SetValue(Variant(static_cast<std::int32_t>(value.ToBool() ? 1 : 0)));
        else
            Param().SetValue(value);
        ++next_;
        return *this;
    }
    Inserter& Blob(std::string bytes)
    {
        if (bytes.empty())
            Param().SetValue(Variant::Null());
        else
            Param().SetBlobData(std::move(bytes));
        ++next_;
        return *this;
    }
    void Run()
    {
        harrow_ ? statement_->Execute(params_) : query_.ExecSQL();
        next_ = 0;
    }

private:
    TParam& Param() { return harrow_ ? params_.at(next_) : query_.Params(next_); }

    bool harrow_;
    TZQuery query_;
    std::unique_ptr<IStatement> statement_;
    std::vector<TParam> params_;
    int next_ = 0;
};

// Column types in the two dialects, as a conversion writes them.
struct Dialect {
    const char* text;     // TEXT / MEMO
    const char* boolean;  // BOOLEAN / BIT
    const char* real;     // FLOAT / DOUBLE
    const char* blob;     // BLOB / LONGBINARY
    const char* no;       // FALSE / 0
};
constexpr Dialect kTesselDialect{"TEXT", "BOOLEAN", "FLOAT", "BLOB", "FALSE"};
constexpr Dialect kHarrowDialect{"MEMO", "BIT", "DOUBLE", "LONGBINARY", "0"};

// `T`, `B`, `F`, `L` and `N` in a template stand for the dialect's memo,
// Boolean, float and binary types and its false.
std::string InDialect(const std::string& sql, const Dialect& d)
{
    std::string out;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '$' && i + 1 < sql.size()) {
            char c = sql[++i];
            out += c == 'T' ? d.text : c == 'B' ? d.boolean : c == 'F' ? d.real : c == 'L' ? d.blob : d.no;
        } else {
            out += sql[i];
        }
    }
    return out;
}

const char* const kTables[] = {
    "CREATE TABLE ZoneTbl ([ZoneID] INTEGER PRIMARY KEY,[Name] VARCHAR(60),[Description] $T,"
    "[Created] TIMESTAMP,[Hidden] $B DEFAULT $N)",

    "CREATE TABLE ObjectTbl ([ObjID] INTEGER PRIMARY KEY,[ZoneID] INTEGER,[Name] VARCHAR(80),"
    "[ShortName] VARCHAR(20),[Description] $T,[Notes] $T,[X] INTEGER,[Y] INTEGER,[Z] SMALLINT,"
    "[Terrain] SMALLINT,[Light] SMALLINT,[Weight] $F,[MoveCost] $F,[Dark] $B DEFAULT $N,"
    "[Deleted] $B DEFAULT $N,[Visited] $B,[Safe] $B,[Created] TIMESTAMP,"
    "[Modified] TIMESTAMP,[Icon] $L,[Tag] VARCHAR(30) DEFAULT 'none',[Color] INTEGER,"
    "[Flags] INTEGER DEFAULT 0,[Script] $T,[Owner] VARCHAR(40))",

    "CREATE TABLE ExitTbl ([ExitID] INTEGER PRIMARY KEY,[FromID] INTEGER,[ToID] INTEGER,"
    "[Direction] SMALLINT,[Keyword] VARCHAR(30),[Door] $B,[Locked] $B,[Cost] $F)",
};

// Created once the rows are in.
const char* const kIndexes[] = {
    "CREATE INDEX ZoneName ON ZoneTbl ([Name])",  "CREATE INDEX ObjZone ON ObjectTbl ([ZoneID])",
    "CREATE INDEX ObjName ON ObjectTbl ([Name])", "CREATE INDEX ExitFrom ON ExitTbl ([FromID])",
    "CREATE INDEX ExitTo ON ExitTbl ([ToID])",
};

void WriteZones(MapStore& db, int zones, Random& random)
{
    Inserter insert(db, "ZoneTbl", {"ZoneID", "Name", "Description", "Created", "Hidden"});
    for (int z = 1; z <= zones; ++z) {
        insert << Variant(z) << Variant("Zone " + std::to_string(z) + " " + Words(random, 2))
               << OrNull(random.Chance(80), Variant(Prose(random, 200)))
               << Variant::FromDate(SomeDate(random)) << Variant(random.Chance(5));
        insert.Run();
    }
}

void WriteRooms(MapStore& db, int rooms, Random& random)
{
    Inserter insert(db, "ObjectTbl",
                    {"ObjID",   "ZoneID",  "Name",    "ShortName", "Description", "Notes",    "X",
                     "Y",       "Z",       "Terrain", "Light",     "Weight",      "MoveCost", "Dark",
                     "Deleted", "Visited", "Safe",    "Created",   "Modified",    "Icon",     "Tag",
                     "Color",   "Flags",   "Script",  "Owner"});
    for (int r = 1; r <= rooms; ++r) {
        int descriptionChars =
            r % kLongDescriptionEvery == 0 ? kLongDescriptionChars : 80 + random.Below(400);
        insert << Variant(r) << Variant(1 + (r - 1) / kRoomsPerZone)
               << Variant("The " + Words(random, 3) + " " + std::to_string(r))
               << Variant(std::string(kWords[random.Below(kWordCount)]).substr(0, 20))
               << Variant(Prose(random, descriptionChars))
               << OrNull(random.Chance(30), Variant(Prose(random, 60))) << Variant(random.Below(2000) - 1000)
               << Variant(random.Below(2000) - 1000) << Variant::FromInt(random.Below(20) - 10, varSmallint)
               << Variant::FromInt(random.Below(12), varSmallint)
               << OrNull(random.Chance(90), Variant::FromInt(random.Below(100), varSmallint))
               << Variant(random.Below(100000) / 7.0)
               << OrNull(random.Chance(95), Variant(1.0 + random.Below(40) / 8.0))
               << Variant(random.Chance(10)) << Variant(random.Chance(3)) << Variant(random.Chance(60))
               << OrNull(random.Chance(80), Variant(random.Chance(20))) << Variant::FromDate(SomeDate(random))
               << OrNull(random.Chance(50), Variant::FromDate(SomeDate(random)));
        insert.Blob(random.Chance(40) ? IconBytes(random) : std::string());
        insert << OrNull(random.Chance(25), Variant(Words(random, 2).substr(0, 30)))
               << Variant(random.Below(0x1000000)) << Variant(random.Below(65536))
               << OrNull(random.Chance(10), Variant(Prose(random, 300)))
               << OrNull(random.Chance(70), Variant("player" + std::to_string(random.Below(500))));
        insert.Run();
    }
}

void WriteExits(MapStore& db, int rooms, Random& random)
{
    Inserter insert(db, "ExitTbl",
                    {"ExitID", "FromID", "ToID", "Direction", "Keyword", "Door", "Locked", "Cost"});
    int id = 0;
    for (int r = 1; r <= rooms; ++r) {
        for (int e = 0; e < kExitsPerRoom; ++e) {
            int to = r + 1 + random.Below(20);
            if (to > rooms)
                to = 1 + random.Below(rooms);
            bool door = random.Chance(15);
            insert << Variant(++id) << Variant(r) << Variant(to)
                   << Variant::FromInt(random.Below(10), varSmallint)
                   << OrNull(door, Variant(std::string(door ? "door" : ""))) << Variant(door)
                   << Variant(door && random.Chance(30)) << Variant(1.0 + random.Below(5));
            insert.Run();
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string file = argc == 3 ? argv[2] : "";
    if (argc != 3 || std::atoi(argv[1]) < 1 || !(file.ends_with(".dbm") || file.ends_with(".mdb"))) {
        std::fprintf(stderr, "usage: gen_map ROOMS FILE.dbm|FILE.mdb\n");
        return 2;
    }
    int rooms = std::atoi(argv[1]);
    int zones = (rooms + kRoomsPerZone - 1) / kRoomsPerZone;
    try {
        MapStore db(file);
        const Dialect& dialect = db.Harrow() ? kHarrowDialect : kTesselDialect;
        for (const char* sql : kTables)
            db.Execute(InDialect(sql, dialect));
        Random random(0x9E3779B97F4A7C15ULL);
        db.Begin();
        WriteZones(db, zones, random);
        WriteRooms(db, rooms, random);
        WriteExits(db, rooms, random);
        db.Commit();
        for (const char* sql : kIndexes)
            db.Execute(sql);
        db.Finish();
        std::printf("%s: %d zones, %d rooms, %d exits\n", file.c_str(), zones, rooms, rooms * kExitsPerRoom);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_map: %s\n", e.what());
        return 1;
    }
    return 0;
}
