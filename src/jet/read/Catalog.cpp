/*
 * Reads the catalogue through the generic table reader. It loads the MSysObjects definition from
 * its fixed page, finds the columns it needs by exact name, then scans every row and turns each
 * one into a CatalogEntry. Only Id, Name and Type are required. Any other column that is absent is
 * simply not read. The entry predicates classify rows by type code and flags.
 */
#include "jet/read/Catalog.h"

#include "jet/read/Store.h"
#include "jet/read/TableDef.h"
#include "jet/read/TableScan.h"

namespace jet {
namespace {

// The mask is applied to the decoded Type value, so a stored type with the top bit set compares
// equal to the plain object-type constants.
constexpr int16_t kTypeMask = 0x7FFF;  // Jet 3 sets the top bit on some types

// This is a case-sensitive exact match. It returns -1 when the column is absent, and ReadCatalog
// then skips that optional column.
int FindByName(const TableDef& def, const char* name)
{
    for (size_t i = 0; i < def.columns.size(); ++i)
        if (def.columns[i].name == name)
            return int(i);
    return -1;
}

}  // namespace

bool CatalogEntry::IsTable() const
{
    return type == kObjectTable;
}

bool CatalogEntry::IsLinkedTable() const
{
    // Only entries of these two types get their link fields filled by ReadCatalog.
    return type == kObjectLinkedTable || type == kObjectLinkedOdbc;
}

bool CatalogEntry::IsSystem() const
{
    // By its flags, as the engine and Access mark system objects: a user
    // table may well be named "MSys...".
    return (flags & kObjectSystemFlags) != 0;
}

std::vector<CatalogEntry> ReadCatalog(const std::shared_ptr<Store>& store)
{
    auto def = ReadTableDef(*store, kCatalogTdefPage, "MSysObjects");
    int colId = FindByName(*def, "Id");
    int colParent = FindByName(*def, "ParentId");
    int colName = FindByName(*def, "Name");
    int colType = FindByName(*def, "Type");
    int colFlags = FindByName(*def, "Flags");
    int colProps = FindByName(*def, "LvProp");
    int colDatabase = FindByName(*def, "Database");
    int colConnect = FindByName(*def, "Connect");
    int colForeignName = FindByName(*def, "ForeignName");
    // The other column indexes may stay -1, and every read of them is guarded.
    if (colId < 0 || colName < 0 || colType < 0)
        store->Fail("the catalogue (MSysObjects) lacks its Id, Name or Type column", kCatalogTdefPage,
                    "MSysObjects");

    std::vector<CatalogEntry> entries;
    TableScan scan(store, def);
    // One Value is reused for every decode in every row, so its text buffer keeps its room between
    // rows.
    Value v;
    while (scan.Next()) {
        RowDecoder& row = scan.Row();
        CatalogEntry e;
        row.Decode(size_t(colId), v);
        // A NULL Id or ParentId becomes 0, and a NULL Name becomes the empty string.
        e.id = v.IsNull() ? 0 : int32_t(v.integer);
        if (colParent >= 0) {
            row.Decode(size_t(colParent), v);
            e.parentId = v.IsNull() ? 0 : int32_t(v.integer);
        }
        row.Decode(size_t(colName), v);
        e.name = v.IsNull() ? std::string() : v.text;
        row.Decode(size_t(colType), v);
        e.type = v.IsNull() ? 0 : int16_t(v.integer & kTypeMask);
        if (colFlags >= 0) {
            row.Decode(size_t(colFlags), v);
            e.flags = v.IsNull() ? 0 : uint32_t(v.integer);
        }
        // The LvProp blob is kept only for local tables, which are the only entries Database::Load
        // reads properties from.
        if (colProps >= 0 && e.type == kObjectTable) {
            row.Decode(size_t(colProps), v);
            if (!v.IsNull())
                e.properties = v.text;
        }
        if (e.IsLinkedTable()) {
            // The lambda yields an empty string both for a column the catalogue lacks and for a
            // NULL cell.
            auto text = [&](int column) {
                if (column < 0)
                    return std::string();
                row.Decode(size_t(column), v);
                return v.IsNull() ? std::string() : v.text;
            };
            e.linkedDatabase = text(colDatabase);
            e.linkedConnect = text(colConnect);
            e.foreignName = text(colForeignName);
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace jet
