// gen_map: writes a map-like Tessel map of any size for the benchmarks.
//
//   gen_map ROOMS FILE.dbm
//
// Three tables, written through our own access layer (TZConnection and TZQuery
// parameters), so every value is in the form a conversion stores:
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
#include "util/Variant.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRoomsPerZone = 250;
constexpr int kExitsPerRoom = 2;
constexpr int kLongDescriptionEvery = 40;   // one room in 40 has a memo past a page
constexpr int kLongDescriptionChars = 5000; // longer than a 4 KB Jet page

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
    "north", "south", "dusty", "corridor", "tavern", "gate", "river", "bridge", "forest",
    "cellar", "tower", "market", "square", "narrow", "wooden", "stone", "damp", "bright",
    "café", "Müller's", "guard", "fountain", "temple", "ruined", "hidden", "stair", "hall",
    "O'Brien's", "smithy", "well",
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
        sentence[0] = static_cast<char>(sentence[0] >= 'a' && sentence[0] <= 'z' ? sentence[0] - 32 : sentence[0]);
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

// One prepared INSERT, its parameters set in column order.
class Inserter {
public:
    Inserter(TZConnection& connection, const std::string& table, const std::vector<std::string>& columns)
    {
        std::string names, params;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? "," : "") + std::string("[") + columns[i] + "]";
            params += (i ? "," : "") + std::string(":p") + std::to_string(i);
        }
        query_.Connection = &connection;
        query_.SetSQL("INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")");
    }

    Inserter& operator<<(const Variant& value)
    {
        query_.Params(next_++).SetValue(value);
        return *this;
    }
    Inserter& Blob(std::string bytes)
    {
        TParam& param = query_.Params(next_++);
        if (bytes.empty())
            param.SetValue(Variant::Null());
        else
            param.SetBlobData(std::move(bytes));
        return *this;
    }
    void Run()
    {
        query_.ExecSQL();
        next_ = 0;
    }

private:
    TZQuery query_;
    int next_ = 0;
};

const char* const kTables[] = {
    "CREATE TABLE ZoneTbl ([ZoneID] INTEGER PRIMARY KEY,[Name] VARCHAR(60),[Description] TEXT,"
    "[Created] TIMESTAMP,[Hidden] BOOLEAN DEFAULT FALSE)",

    "CREATE TABLE ObjectTbl ([ObjID] INTEGER PRIMARY KEY,[ZoneID] INTEGER,[Name] VARCHAR(80),"
    "[ShortName] VARCHAR(20),[Description] TEXT,[Notes] TEXT,[X] INTEGER,[Y] INTEGER,[Z] SMALLINT,"
    "[Terrain] SMALLINT,[Light] SMALLINT,[Weight] FLOAT,[MoveCost] FLOAT,[Dark] BOOLEAN DEFAULT FALSE,"
    "[Deleted] BOOLEAN DEFAULT FALSE,[Visited] BOOLEAN,[Safe] BOOLEAN,[Created] TIMESTAMP,"
    "[Modified] TIMESTAMP,[Icon] BLOB,[Tag] VARCHAR(30) DEFAULT 'none',[Color] INTEGER,"
    "[Flags] INTEGER DEFAULT 0,[Script] TEXT,[Owner] VARCHAR(40))",

    "CREATE TABLE ExitTbl ([ExitID] INTEGER PRIMARY KEY,[FromID] INTEGER,[ToID] INTEGER,"
    "[Direction] SMALLINT,[Keyword] VARCHAR(30),[Door] BOOLEAN,[Locked] BOOLEAN,[Cost] FLOAT)",
};

// Created once the rows are in.
const char* const kIndexes[] = {
    "CREATE INDEX ZoneName ON ZoneTbl ([Name])",
    "CREATE INDEX ObjZone ON ObjectTbl ([ZoneID])",
    "CREATE INDEX ObjName ON ObjectTbl ([Name])",
    "CREATE INDEX ExitFrom ON ExitTbl ([FromID])",
    "CREATE INDEX ExitTo ON ExitTbl ([ToID])",
};

void WriteZones(TZConnection& db, int zones, Random& random)
{
    Inserter insert(db, "ZoneTbl", {"ZoneID", "Name", "Description", "Created", "Hidden"});
    for (int z = 1; z <= zones; ++z) {
        insert << Variant(z) << Variant("Zone " + std::to_string(z) + " " + Words(random, 2))
               << OrNull(random.Chance(80), Variant(Prose(random, 200)))
               << Variant::FromDate(SomeDate(random)) << Variant(random.Chance(5));
        insert.Run();
    }
}

void WriteRooms(TZConnection& db, int rooms, Random& random)
{
    Inserter insert(db, "ObjectTbl",
                    {"ObjID", "ZoneID", "Name", "ShortName", "Description", "Notes", "X", "Y", "Z",
                     "Terrain", "Light", "Weight", "MoveCost", "Dark", "Deleted", "Visited", "Safe",
                     "Created", "Modified", "Icon", "Tag", "Color", "Flags", "Script", "Owner"});
    for (int r = 1; r <= rooms; ++r) {
        int descriptionChars = r % kLongDescriptionEvery == 0 ? kLongDescriptionChars : 80 + random.Below(400);
        insert << Variant(r) << Variant(1 + (r - 1) / kRoomsPerZone)
               << Variant("The " + Words(random, 3) + " " + std::to_string(r))
               << Variant(std::string(kWords[random.Below(kWordCount)]).substr(0, 20))
               << Variant(Prose(random, descriptionChars))
               << OrNull(random.Chance(30), Variant(Prose(random, 60)))
               << Variant(random.Below(2000) - 1000) << Variant(random.Below(2000) - 1000)
               << Variant::FromInt(random.Below(20) - 10, varSmallint)
               << Variant::FromInt(random.Below(12), varSmallint)
               << OrNull(random.Chance(90), Variant::FromInt(random.Below(100), varSmallint))
               << Variant(random.Below(100000) / 7.0) << OrNull(random.Chance(95), Variant(1.0 + random.Below(40) / 8.0))
               << Variant(random.Chance(10)) << Variant(random.Chance(3)) << Variant(random.Chance(60))
               << OrNull(random.Chance(80), Variant(random.Chance(20)))
               << Variant::FromDate(SomeDate(random))
               << OrNull(random.Chance(50), Variant::FromDate(SomeDate(random)));
        insert.Blob(random.Chance(40) ? IconBytes(random) : std::string());
        insert << OrNull(random.Chance(25), Variant(Words(random, 2).substr(0, 30)))
               << Variant(random.Below(0x1000000)) << Variant(random.Below(65536))
               << OrNull(random.Chance(10), Variant(Prose(random, 300)))
               << OrNull(random.Chance(70), Variant("player" + std::to_string(random.Below(500))));
        insert.Run();
    }
}

void WriteExits(TZConnection& db, int rooms, Random& random)
{
    Inserter insert(db, "ExitTbl", {"ExitID", "FromID", "ToID", "Direction", "Keyword", "Door", "Locked", "Cost"});
    int id = 0;
    for (int r = 1; r <= rooms; ++r) {
        for (int e = 0; e < kExitsPerRoom; ++e) {
            int to = r + 1 + random.Below(20);
            if (to > rooms)
                to = 1 + random.Below(rooms);
            bool door = random.Chance(15);
            insert << Variant(++id) << Variant(r) << Variant(to)
                   << Variant::FromInt(random.Below(10), varSmallint)
                   << OrNull(door, Variant(std::string(door ? "door" : "")))
                   << Variant(door) << Variant(door && random.Chance(30)) << Variant(1.0 + random.Below(5));
            insert.Run();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: gen_map ROOMS FILE.dbm\n");
        return 2;
    }
    int rooms = std::atoi(argv[1]);
    std::string file = argv[2];
    int zones = (rooms + kRoomsPerZone - 1) / kRoomsPerZone;
    try {
        std::filesystem::remove(file);
        TZConnection db;
        db.Protocol = "sqlite-3";
        db.Database = file;
        db.Connect();
        db.ExecuteDirect("PRAGMA page_size=8192");
        db.ExecuteDirect("PRAGMA synchronous=OFF");
        for (const char* sql : kTables)
            db.ExecuteDirect(sql);
        Random random(0x9E3779B97F4A7C15ULL);
        db.StartTransaction();
        WriteZones(db, zones, random);
        WriteRooms(db, rooms, random);
        WriteExits(db, rooms, random);
        db.Commit();
        for (const char* sql : kIndexes)
            db.ExecuteDirect(sql);
        db.Disconnect();
        std::printf("%s: %d zones, %d rooms, %d exits\n", file.c_str(), zones, rooms, rooms * kExitsPerRoom);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_map: %s\n", e.what());
        return 1;
    }
    return 0;
}
