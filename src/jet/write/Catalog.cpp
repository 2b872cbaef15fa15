// The engine's empty database (what ADOX / DBEngine.CreateDatabase writes):
//   MSysObjects (TDEF 2), MSysACEs (3), MSysQueries (4), MSysRelationships (5);
//   catalogue rows for the containers Tables, Databases, Relationships, the
//   database object MSysDb and the four system tables; 16 permission rows.
// The engine stores the descriptors of its system tables sorted by name and
// numbers the columns in the order listed below.

#include "jet/write/Catalog.h"

#include <cstring>

#include "jet/write/Layout.h"

namespace jet::write {
namespace {

// Reinterprets the 64 bits as a double through memcpy, keeping the bit pattern exactly.
double DoubleFromBits(std::uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Column flag sets of the system tables: fixed-length columns, variable-length columns, and the
// SID columns.
constexpr std::uint8_t kSysFixed = kColSystem | kColFixed;
constexpr std::uint8_t kSysVar = kColSystem;
constexpr std::uint8_t kSysSid = kColSid | kColSystem;
// The length given to every Text, Binary and SID column of the system tables below.
constexpr std::uint16_t kSysTextLength = 510;
// Only the top bit set, stored in the signed Flags column. Each engine object row written by
// InsertSystemObjects carries it, while CatalogRowForTable writes 0.
constexpr std::int32_t kSystemFlags = static_cast<std::int32_t>(0x80000000u);

// A real index over `columns`, each column paired with true, carrying `flags`.
RealIndexDef Real(std::vector<std::uint16_t> columns, std::uint8_t flags)
{
    RealIndexDef r;
    for (std::uint16_t c : columns)
        r.columns.push_back({c, true});
    r.flags = flags;
    return r;
}

// A table of type 'S' at TDEF page `page`; its columns are laid out from `shapes` and its
// descriptors are then sorted by name.
std::unique_ptr<Table> SystemTable(std::uint32_t page, const char* name,
                                   const std::vector<ColumnShape>& shapes)
{
    TableDef def;
    def.tableType = 'S';
    LayOutColumns(def, shapes, false);
    SortDescriptorsByName(def);
    return std::make_unique<Table>(name, def, page);
}

// Appends an index whose root is fixed at page `root`. The system tables use pages 7 to 13, all
// below kFirstFreePage.
void AddSystemIndex(Table& t, const char* name, RealIndexDef real, std::uint8_t type, std::uint32_t root)
{
    IndexState idx;
    idx.name = name;
    idx.def = std::move(real);
    idx.logicalType = type;
    idx.fixedRoot = root;
    t.indexes().push_back(std::move(idx));
}

// Two raw bytes as a Bytes value.
Bytes Sid(std::uint8_t a, std::uint8_t b)
{
    return Bytes{static_cast<char>(a), static_cast<char>(b)};
}

}  // namespace

const double kCreationDate = DoubleFromBits(0x40E4AB3E3BD3853Eull);
const double kSystemObjectDate = DoubleFromBits(0x40E4AB3E3BD3FB4Eull);
const Bytes kSidAdmin = Sid(0x64, 0x8B);
const Bytes kSid0201 = Sid(0x65, 0x8B);
const Bytes kSid0203 = Sid(0x65, 0x89);
const Bytes kSid0204 = Sid(0x65, 0x8E);

// Fills the 17 MSysObjects values in column-list order: Id, ParentId under the Tables container,
// Name, type table, both dates set to `created`, the Admin owner and Flags 0. LvProp (index 14) is
// set only when `props` is not empty; every other column stays null.
std::vector<Value> CatalogRowForTable(std::int32_t id, const std::string& name, double created,
                                      const Bytes& props)
{
    std::vector<Value> v(17, Value::Null());
    v[0] = Value::Int(id);
    v[1] = Value::Int(kTablesContainerId);
    v[2] = Value::Text(name);
    v[3] = Value::Int(kObjectTable);
    v[4] = Value::DateTime(created);
    v[5] = Value::DateTime(created);
    v[6] = Value::Bytes(kSidAdmin);
    v[7] = Value::Int(0);
    if (!props.empty())
        v[14] = Value::Bytes(props);
    return v;
}

// Values in MSysACEs column order: ObjectId, SID, ACM, FInheritable.
std::vector<Value> AceRow(std::int32_t id, const Bytes& sid, std::int32_t acm, bool inheritable)
{
    return {Value::Int(id), Value::Bytes(sid), Value::Int(acm), Value::Bool(inheritable)};
}

namespace {

// The value vectors built by CatalogRowForTable and InsertSystemObjects index these 17 columns in
// the order listed here.
std::unique_ptr<Table> MSysObjects()
{
    using T = JetType;
    auto objects = SystemTable(kMSysObjectsPage, "MSysObjects",
                               {{"Id", T::Long, 4, kSysFixed},
                                {"ParentId", T::Long, 4, kSysFixed},
                                {"Name", T::Text, kSysTextLength, kSysVar},
                                {"Type", T::Integer, 2, kSysFixed},
                                {"DateCreate", T::DateTime, 8, kSysFixed},
                                {"DateUpdate", T::DateTime, 8, kSysFixed},
                                {"Owner", T::Binary, kSysTextLength, kSysSid},
                                {"Flags", T::Long, 4, kSysFixed},
                                {"Database", T::Memo, 0, kSysVar},
                                {"Connect", T::Memo, 0, kSysVar},
                                {"ForeignName", T::Text, kSysTextLength, kSysVar},
                                {"RmtInfoShort", T::Binary, kSysTextLength, kSysVar},
                                {"RmtInfoLong", T::Ole, 0, kSysVar},
                                {"Lv", T::Ole, 0, kSysVar},
                                {"LvProp", T::Ole, 0, kSysVar},
                                {"LvModule", T::Ole, 0, kSysVar},
                                {"LvExtra", T::Ole, 0, kSysVar}});
    // ParentIdName keys on columns 1 and 2 (ParentId, Name) and is unique; Id keys on column 0 and
    // is the primary index. Their roots are pages 7 and 8.
    AddSystemIndex(*objects, "ParentIdName", Real({1, 2}, kIdxJet4 | kIdxUnique), kLogicalNormal, 7);
    AddSystemIndex(*objects, "Id", Real({0}, kIdxJet4 | kIdxUnique), kLogicalPrimary, 8);
    // Rows of MSysObjects start on page 14 and those of MSysACEs on page 15, both below
    // kFirstFreePage.
    objects->SetFirstDataPage(14);
    return objects;
}

std::unique_ptr<Table> MSysACEs()
{
    using T = JetType;
    auto aces = SystemTable(kMSysACEsPage, "MSysACEs",
                            {{"ObjectId", T::Long, 4, kSysFixed},
                             {"SID", T::Binary, kSysTextLength, kSysSid},
                             {"ACM", T::Long, 4, kSysFixed},
                             {"FInheritable", T::Boolean, 1, kSysFixed}});
    // Not unique: InsertSystemAces writes several rows for the same object id.
    AddSystemIndex(*aces, "ObjectId", Real({0}, kIdxJet4 | kIdxRequired), kLogicalNormal, 9);
    aces->SetFirstDataPage(15);
    return aces;
}

// Neither MSysQueries nor MSysRelationships gets a first data page, and BuildSystemTables inserts
// no rows into them.
std::unique_ptr<Table> MSysQueries()
{
    using T = JetType;
    auto queries = SystemTable(kMSysQueriesPage, "MSysQueries",
                               {{"ObjectId", T::Long, 4, kSysFixed},
                                {"Attribute", T::Byte, 1, kSysFixed},
                                {"Order", T::Binary, kSysTextLength, kSysVar},
                                {"Name1", T::Text, kSysTextLength, kSysVar},
                                {"Name2", T::Text, kSysTextLength, kSysVar},
                                {"Expression", T::Memo, 0, kSysVar},
                                {"Flag", T::Integer, 2, kSysFixed},
                                {"LvExtra", T::Long, 4, kSysFixed}});
    // The primary key is over ObjectId, Attribute and Order, and is unique.
    AddSystemIndex(*queries, "ObjectIdAttribute", Real({0, 1, 2}, kIdxJet4 | kIdxUnique), kLogicalPrimary,
                   10);
    return queries;
}

std::unique_ptr<Table> MSysRelationships()
{
    using T = JetType;
    auto relationships = SystemTable(kMSysRelationshipsPage, "MSysRelationships",
                                     {{"szRelationship", T::Text, kSysTextLength, kSysVar},
                                      {"grbit", T::Long, 4, kSysFixed},
                                      {"ccolumn", T::Long, 4, kSysFixed},
                                      {"icolumn", T::Long, 4, kSysFixed},
                                      {"szObject", T::Text, kSysTextLength, kSysVar},
                                      {"szColumn", T::Text, kSysTextLength, kSysVar},
                                      {"szReferencedObject", T::Text, kSysTextLength, kSysVar},
                                      {"szReferencedColumn", T::Text, kSysTextLength, kSysVar}});
    // Three lookup indexes, on szRelationship, szObject and szReferencedObject, each ignoring
    // nulls and rooted at pages 11 to 13.
    AddSystemIndex(*relationships, "szRelationship", Real({0}, kIdxJet4 | kIdxIgnoreNulls), kLogicalNormal,
                   11);
    AddSystemIndex(*relationships, "szObject", Real({4}, kIdxJet4 | kIdxIgnoreNulls), kLogicalNormal, 12);
    AddSystemIndex(*relationships, "szReferencedObject", Real({6}, kIdxJet4 | kIdxIgnoreNulls),
                   kLogicalNormal, 13);
    return relationships;
}

// The catalogue rows of the containers, the database object and the system
// tables, in the engine's order.
void InsertSystemObjects(PageFile& file, Table& objects)
{
    // One catalogue row per entry; the columns after Flags stay null.
    struct ObjectRow {
        std::int32_t id, parent;
        const char* name;
        std::int16_t type;
        const Bytes* owner;
    };
    // System tables take their TDEF page as their Id, so object ids match table pages. MSysDb
    // hangs under the Databases container and is owned by Admin; every other entry is owned by
    // kSid0203.
    const ObjectRow rows[] = {
        {kTablesContainerId, kRootParentId, "Tables", kObjectContainer, &kSid0203},
        {kDatabasesContainerId, kRootParentId, "Databases", kObjectContainer, &kSid0203},
        {kRelationshipsContainerId, kRootParentId, "Relationships", kObjectContainer, &kSid0203},
        {kMSysDbId, kDatabasesContainerId, "MSysDb", kObjectDatabase, &kSidAdmin},
        {static_cast<std::int32_t>(kMSysObjectsPage), kTablesContainerId, "MSysObjects", kObjectTable,
         &kSid0203},
        {static_cast<std::int32_t>(kMSysACEsPage), kTablesContainerId, "MSysACEs", kObjectTable, &kSid0203},
        {static_cast<std::int32_t>(kMSysQueriesPage), kTablesContainerId, "MSysQueries", kObjectTable,
         &kSid0203},
        {static_cast<std::int32_t>(kMSysRelationshipsPage), kTablesContainerId, "MSysRelationships",
         kObjectTable, &kSid0203},
    };
    for (const ObjectRow& r : rows) {
        // Built like CatalogRowForTable, but with the fixed system date, a per-row owner and
        // kSystemFlags.
        std::vector<Value> v(17, Value::Null());
        v[0] = Value::Int(r.id);
        v[1] = Value::Int(r.parent);
        v[2] = Value::Text(r.name);
        v[3] = Value::Int(r.type);
        v[4] = Value::DateTime(kSystemObjectDate);
        v[5] = Value::DateTime(kSystemObjectDate);
        v[6] = Value::Bytes(*r.owner);
        v[7] = Value::Int(kSystemFlags);
        // Each Insert writes into `file`, so the rows are stored in the array's order.
        objects.Insert(file, /*reserve=*/0, v);
    }
}

// The engine's permission rows.
void InsertSystemAces(PageFile& file, Table& aces)
{
    struct AceRowValues {
        std::int32_t id;
        const Bytes* sid;
        std::int32_t acm;
        bool inheritable;
    };
    // Ids 2 to 5 are the system tables' ids (their TDEF pages); the others name the containers and
    // MSysDb. Several ids receive more than one row, one per SID.
    const AceRowValues aceRows[] = {
        {2, &kSidAdmin, 0x60000, false},
        {3, &kSidAdmin, 0x60000, false},
        {4, &kSidAdmin, 0x60000, false},
        {5, &kSidAdmin, 0xE0000, false},
        {kTablesContainerId, &kSid0204, 0xF00FE, true},
        {kTablesContainerId, &kSidAdmin, 0x60001, false},
        {kRelationshipsContainerId, &kSid0204, 0xF00FE, true},
        {kRelationshipsContainerId, &kSidAdmin, 0x60001, false},
        {kDatabasesContainerId, &kSidAdmin, 0x60000, false},
        {kMSysDbId, &kSidAdmin, 0x6000E, false},
        {kMSysDbId, &kSid0201, 0x0000E, false},
        {4, &kSid0201, 0x14, false},
        {5, &kSid0201, 0x14, false},
        {2, &kSid0201, 0x14, false},
        {kTablesContainerId, &kSid0201, 0xFFEFF, true},
        {kRelationshipsContainerId, &kSid0201, 0xFFFFF, true},
    };
    // Inserted in the listed order, with no reserved space.
    for (const AceRowValues& a : aceRows)
        aces.Insert(file, /*reserve=*/0, AceRow(a.id, *a.sid, a.acm, a.inheritable));
}

}  // namespace

void BuildSystemTables(PageFile& file, std::vector<std::unique_ptr<Table>>* tables)
{
    // Only MSysObjects and MSysACEs receive rows, and both are filled before any table is handed
    // to `tables`.
    auto objects = MSysObjects();
    auto aces = MSysACEs();
    InsertSystemObjects(file, *objects);
    InsertSystemAces(file, *aces);
    // Appended after any existing entries, in the order MSysObjects, MSysACEs, MSysQueries,
    // MSysRelationships.
    tables->push_back(std::move(objects));
    tables->push_back(std::move(aces));
    tables->push_back(MSysQueries());
    tables->push_back(MSysRelationships());
}

}  // namespace jet::write
