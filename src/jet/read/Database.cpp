/*
 * Builds the public reading API on the catalogue, table-definition and scan layers. Database::Open
 * creates the Store, reads the catalogue once, and derives the table-name, linked-table and
 * catalogue lists from it. OpenTable and OpenAnyTable find an entry, and Load turns that entry's
 * definition and LvProp properties into Column and Index descriptions. Table and Cursor hold the
 * Store and the definition, which Load may have patched, through shared_ptr, so they outlive the
 * Database. Cursor decodes cells lazily and caches them per row by a generation counter.
 */
#include "jet/read/Database.h"

#include <algorithm>

#include "jet/read/Catalog.h"
#include "jet/format/ColumnTypes.h"
#include "jet/format/Format.h"
#include "jet/read/Properties.h"
#include "jet/read/Store.h"
#include "jet/read/TableDef.h"
#include "jet/read/TableScan.h"
#include "util/AsciiCase.h"

namespace jet {
namespace {

// A calculated column's values are of its "ResultType" property's type, not
// of the type its descriptor gives for the storage.  The definition is copied
// only for a table that has such a column.
std::shared_ptr<const TableDef> WithResultTypes(std::shared_ptr<const TableDef> def,
                                                const std::vector<PropertyBlock>& blocks)
{
    // The copy is created on the first ResultType hit, so a table without one shares the
    // definition ReadTableDef returned.
    std::shared_ptr<TableDef> changed;
    for (size_t i = 0; i < def->columns.size(); ++i) {
        const ColumnDef& c = def->columns[i];
        if (!c.Calculated())
            continue;
        for (const PropertyBlock& b : blocks) {
            if (!b.isColumn || !SameIgnoringCase(b.column, c.name))
                continue;
            for (const Property& p : b.properties) {
                // Only the first byte of the property value is used, as the type code, so an empty
                // value is skipped.
                if (p.name != "ResultType" || p.value.empty())
                    continue;
                if (!changed)
                    changed = std::make_shared<TableDef>(*def);
                ColumnDef& target = changed->columns[i];
                // If a column has several ResultType properties, the last one wins.
                target.type = JetType{uint8_t(p.value[0])};
                if (target.type == JetType::Decimal)
                    target.precision = kCalcDecimalMaxPrecision;
            }
        }
    }
    if (!changed)
        return def;
    return changed;
}

}  // namespace

// ---- Cursor ---------------------------------------------------------------

Cursor::Cursor(std::shared_ptr<Store> store, std::shared_ptr<const TableDef> def)
    : scan_(std::make_unique<TableScan>(store, def)), values_(def->columns.size()),
      decodedAt_(def->columns.size(), 0)
{}

Cursor::~Cursor() = default;

bool Cursor::Next()
{
    if (!scan_->Next())
        return false;
    // Bumping the generation invalidates every cached value at once without touching values_. Get
    // is meant for use after Next has returned true: at generation 0, every entry already counts
    // as decoded.
    ++generation_;
    return true;
}

size_t Cursor::ColumnCount() const
{
    return values_.size();
}

bool Cursor::IsNull(size_t column) const
{
    return scan_->Row().IsNull(column);
}

const Value& Cursor::Get(size_t column)
{
    // at() throws std::out_of_range for a bad column before decodedAt_ is indexed unchecked.
    Value& v = values_.at(column);
    // For example, Get(2) called twice on one row decodes once. After Next the generations differ,
    // so the cell is decoded again.
    if (decodedAt_[column] != generation_) {
        scan_->Row().Decode(column, v);
        decodedAt_[column] = generation_;
    }
    return v;
}

// ---- Table ----------------------------------------------------------------

Table::~Table() = default;

const std::string& Table::Name() const
{
    return def_->name;
}

uint32_t Table::RowCount() const
{
    return def_->rowCount;
}

int Table::FindColumn(const std::string& name) const
{
    // There are two passes so that an exact match beats a case-insensitive one. With columns "id"
    // then "ID", a lookup of "ID" returns 1.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name)
            return int(i);
    for (size_t i = 0; i < columns_.size(); ++i)
        if (SameIgnoringCase(columns_[i].name, name))
            return int(i);
    return -1;
}

std::unique_ptr<Cursor> Table::Scan() const
{
    // The constructor is private, so `new` is used here, where Table is a friend.
    return std::unique_ptr<Cursor>(new Cursor(store_, def_));
}

bool Table::LastRow(std::vector<Value>& out) const
{
    // This is a separate scan, independent of any Cursor the caller holds.
    TableScan scan(store_, def_);
    if (!scan.Last())
        return false;
    // resize keeps the Values the caller already has, so their buffers are reused by Decode.
    out.resize(def_->columns.size());
    for (size_t i = 0; i < out.size(); ++i)
        scan.Row().Decode(i, out[i]);
    return true;
}

// ---- Database -------------------------------------------------------------

Database::~Database() = default;

std::unique_ptr<Database> Database::Open(const std::string& path, const OpenOptions& options)
{
    std::unique_ptr<Database> db(new Database());
    // A missing password is passed as nullptr; the Store receives the password and the code-page
    // override.
    db->store_ =
        std::make_shared<Store>(path, options.jet3CodePage, options.password ? &*options.password : nullptr);
    db->entries_ = ReadCatalog(db->store_);
    for (const CatalogEntry& e : db->entries_) {
        CatalogObject o;
        o.id = e.id;
        o.parentId = e.parentId;
        o.name = e.name;
        o.type = e.type;
        o.flags = e.flags;
        // Linked tables and queries fail IsTable, and system tables fail the flag test, so neither
        // reaches tableNames_.
        o.userTable = e.IsTable() && !e.IsSystem();
        if (o.userTable)
            db->tableNames_.push_back(e.name);
        if (e.IsLinkedTable())
            db->linkedTables_.push_back(
                {e.name, e.type == kObjectLinkedOdbc, e.linkedDatabase, e.linkedConnect, e.foreignName});
        db->catalog_.push_back(std::move(o));
    }
    return db;
}

const std::string& Database::Path() const
{
    return store_->Path();
}
int Database::Version() const
{
    return store_->Head().version;
}
uint16_t Database::CodePage() const
{
    return store_->Head().codePage;
}
bool Database::HasPassword() const
{
    return store_->Head().hasPassword;
}
double Database::CreationDate() const
{
    return store_->Head().creationDate;
}
bool Database::Encoded() const
{
    return store_->Head().databaseKey != 0;
}

std::string Database::VersionName() const
{
    switch (Version()) {
    case kVersionJet3:
        return "Jet 3";
    case kVersionJet4:
        return "Jet 4";
    case kVersionAce12:
        return "ACE 12";
    case kVersionAce14:
        return "ACE 14";
    case 0x05:
        return "ACE 16";
    case 0x06:
        return "ACE 17";
    default:
        return "unknown";
    }
}

const CatalogEntry* Database::Find(const std::string& name, bool userOnly) const
{
    // The returned pointer points into entries_, and Load uses it at once.
    auto usable = [&](const CatalogEntry& e) { return e.IsTable() && (!userOnly || !e.IsSystem()); };
    for (const CatalogEntry& e : entries_)
        if (usable(e) && e.name == name)
            return &e;
    for (const CatalogEntry& e : entries_)
        if (usable(e) && SameIgnoringCase(e.name, name))
            return &e;
    return nullptr;
}

std::unique_ptr<Table> Database::OpenTable(const std::string& name) const
{
    const CatalogEntry* e = Find(name, true);
    if (!e)
        store_->Fail("no table named '" + name + "'", ErrorKind::Misuse);
    return Load(*e);
}

std::unique_ptr<Table> Database::OpenAnyTable(const std::string& name) const
{
    const CatalogEntry* e = Find(name, false);
    if (!e)
        store_->Fail("no table named '" + name + "'", ErrorKind::Misuse);
    return Load(*e);
}

std::unique_ptr<Table> Database::Load(const CatalogEntry& entry) const
{
    std::unique_ptr<Table> t(new Table());
    t->store_ = store_;
    // Properties are parsed before the definition is read, so WithResultTypes can patch calculated
    // columns before the Column list is built from them.
    std::vector<PropertyBlock> blocks =
        ParseProperties(*store_, entry.properties, "the properties of table '" + entry.name + "'");
    t->def_ = WithResultTypes(ReadTableDef(*store_, entry.TdefPage(), entry.name), blocks);
    const TableDef& def = *t->def_;
    const bool jet3 = store_->Fmt().jet3;

    for (size_t i = 0; i < def.columns.size(); ++i) {
        const ColumnDef& d = def.columns[i];
        Column c;
        c.name = d.name;
        c.type = d.type;
        c.size = d.length;
        // The ordinal is the 1-based position in def.columns.
        c.ordinal = int(i + 1);
        c.number = d.number;
        c.flags = d.flags;
        c.precision = d.precision;
        c.scale = d.scale;
        c.fixedLength = d.fixed();
        c.calculated = d.Calculated();
        // AutoNumber needs both the matching type and its flag. A Guid with the Long flag does not
        // count.
        c.autoNumber = (d.type == JetType::Long && (d.flags & kColAutoLong)) ||
                       (d.type == JetType::Guid && (d.flags & kColAutoGuid));
        if (TypeInfo(d.type).valueClass == JetValueClass::Text)
            c.characters = jet3 ? d.length : d.length / 2;
        // For calculated Text, the extra bytes come off before halving. With no Jet 3 branch, a
        // length below kCalcExtraBytes keeps the count set above.
        if (d.Calculated() && d.type == JetType::Text && d.length >= kCalcExtraBytes)
            c.characters = uint16_t((d.length - kCalcExtraBytes) / 2);
        t->columns_.push_back(std::move(c));
    }

    for (const PropertyBlock& b : blocks) {
        if (!b.isColumn)
            continue;
        // Property blocks match columns ignoring case. A block for a column the table lacks is
        // ignored.
        int ci = t->FindColumn(b.column);
        if (ci < 0)
            continue;
        Column& c = t->columns_[size_t(ci)];
        for (const Property& p : b.properties) {
            // Later duplicates overwrite earlier ones. Required is true only when its text is
            // exactly "True".
            if (p.name == "DefaultValue")
                c.defaultValue = PropertyText(*store_, p);
            else if (p.name == "Required")
                c.required = PropertyText(*store_, p) == "True";
        }
    }

    for (const LogicalIndexDef& li : def.logical) {
        // realNumber is checked before it indexes def.real.
        if (li.realNumber >= def.real.size())
            store_->Fail("table '" + entry.name + "': index '" + li.name + "' names real index " +
                             std::to_string(li.realNumber) + " of " + std::to_string(def.real.size()),
                         def.page, entry.name);
        const RealIndexDef& ri = def.real[li.realNumber];
        Index ix;
        ix.name = li.name;
        ix.primary = li.type == kLogicalPrimary;
        ix.foreign = li.type == kLogicalForeign;
        // A primary key counts as unique whatever the real index's flags say.
        ix.unique = (ri.flags & kIdxUnique) != 0 || ix.primary;
        ix.ignoreNulls = (ri.flags & kIdxIgnoreNulls) != 0;
        ix.required = (ri.flags & kIdxRequired) != 0;
        for (const IndexColumnDef& ic : ri.columns) {
            // ic.column is a column number, not a position, so it is resolved to the column's name
            // through the definition.
            int ci = def.FindColumn(ic.column);
            if (ci < 0)
                store_->Fail("table '" + entry.name + "': index '" + li.name + "' names column number " +
                                 std::to_string(ic.column) + ", which the table does not have",
                             def.page, entry.name);
            ix.columns.push_back({def.columns[size_t(ci)].name, ic.ascending});
        }
        t->indexes_.push_back(std::move(ix));
    }
    return t;
}

}  // namespace jet
