// jetdump: prints what an Access database holds, for people debugging a map.
//
//   jetdump FILE                 header and catalogue
//   jetdump FILE --tables        table definitions (columns, indexes) of every user table
//   jetdump FILE --rows TABLE    the rows of one table, tab-separated
//   jetdump FILE --all           all of the above for every user table

#include <cstdio>
#include <cstring>
#include <string>

#include "db/jet/AdoTypes.h"
#include "jet/read/Database.h"
#include "jet/read/TableDef.h"

namespace {

// Prints the header fields, then one catalogue line per object with flags as 8-digit hex; the
// creation date is printed only when Version() is not 0.
void PrintHeader(const jet::Database& db)
{
    std::printf("file:      %s\n", db.Path().c_str());
    std::printf("version:   %s (%d)\n", db.VersionName().c_str(), db.Version());
    std::printf("code page: %u\n", db.CodePage());
    if (db.Version() != 0)
        std::printf("created:   %s\n", jet::FormatDateTime(db.CreationDate()).c_str());
    std::printf("encoded:   %s\n\n", db.Encoded() ? "yes" : "no");
    std::printf("catalogue:\n  %-11s %-11s %-7s %-10s %s\n", "id", "parent", "type", "flags", "name");
    for (const jet::CatalogObject& o : db.Catalog())
        std::printf("  %-11d %-11d %-7d 0x%08X %s%s\n", o.id, o.parentId, o.type, o.flags, o.name.c_str(),
                    o.userTable ? "  [user table]" : "");
    std::printf("\n");
}

void PrintTable(const jet::Table& t)
{
    const jet::TableDef& d = t.Definition();
    std::printf(
        "table '%s': TDEF page %u, %u rows, max columns %u, variable columns %u, last AutoNumber %u\n",
        t.Name().c_str(), d.page, t.RowCount(), d.maxCols, d.numVarCols, d.autoNumber);
    // Each column shows the raw Jet type in hex next to the ADO type and defined size from
    // AdoTypeOf; precision and scale are printed only for Decimal, and a default only when one is
    // set.
    for (const jet::Column& c : t.Columns()) {
        const AdoColumnType ado = AdoTypeOf(c);
        std::printf("  %2d %-24s type 0x%02X size %-4u number %-3u flags 0x%02X ado %d/%lld%s%s", c.ordinal,
                    c.name.c_str(), static_cast<unsigned>(c.type), c.size, c.number, c.flags, ado.type,
                    static_cast<long long>(ado.definedSize), c.autoNumber ? " autonumber" : "",
                    c.required ? " required" : "");
        if (c.type == jet::JetType::Decimal)
            std::printf(" precision %u scale %u", c.precision, c.scale);
        if (c.defaultValue)
            std::printf(" default %s", c.defaultValue->c_str());
        std::printf("\n");
    }
    // Each index lists its flags, then its columns in order, with descending ones marked DESC.
    for (const jet::Index& ix : t.Indexes()) {
        std::printf("  index '%s'%s%s%s%s:", ix.name.c_str(), ix.primary ? " primary" : "",
                    ix.unique ? " unique" : "", ix.foreign ? " foreign" : "",
                    ix.ignoreNulls ? " ignore-nulls" : "");
        for (const jet::IndexColumn& c : ix.columns)
            std::printf(" %s%s", c.name.c_str(), c.ascending ? "" : " DESC");
        std::printf("\n");
    }
}

// Prints a tab-separated header of column names, then one line per row with each value converted
// by ValueToText. The count at the end is of rows the scan actually returned, not RowCount.
void PrintRows(const jet::Table& t)
{
    const auto& cols = t.Columns();
    for (size_t i = 0; i < cols.size(); ++i)
        std::printf("%s%s", i ? "\t" : "", cols[i].name.c_str());
    std::printf("\n");
    auto cursor = t.Scan();
    size_t n = 0;
    while (cursor->Next()) {
        for (size_t i = 0; i < cols.size(); ++i)
            std::printf("%s%s", i ? "\t" : "", jet::ValueToText(cursor->Get(i)).c_str());
        std::printf("\n");
        ++n;
    }
    std::printf("(%zu rows)\n\n", n);
}

}  // namespace

int main(int argc, char** argv)
{
    // With no argument it prints usage and exits with 2; --help prints the same text and exits
    // with 0.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr,
                     "usage: jetdump FILE [--tables | --rows TABLE | --all]\n"
                     "  prints the header and catalogue, table definitions and rows of an Access database\n");
        return argc < 2 ? 2 : 0;
    }
    try {
        auto db = jet::Database::Open(argv[1]);
        std::string mode = argc > 2 ? argv[2] : "";
        // --rows prints only the rows of the named table, with no header or catalogue. A missing
        // name is thrown as jet::Error, so it reaches the same catch and exits with 1.
        if (mode == "--rows") {
            if (argc < 4)
                throw jet::Error("--rows needs a table name");
            auto t = db->OpenAnyTable(argv[3]);
            PrintRows(*t);
            return 0;
        }
        // Any other mode, or none, prints the header; an unrecognised mode acts like no mode.
        PrintHeader(*db);
        if (mode == "--tables" || mode == "--all") {
            for (const std::string& name : db->TableNames()) {
                auto t = db->OpenTable(name);
                PrintTable(*t);
                // PrintRows already ends with a blank line, so only --tables adds one between
                // tables.
                if (mode == "--all")
                    PrintRows(*t);
                else
                    std::printf("\n");
            }
        }
    } catch (const jet::Error& e) {
        // Errors from opening, reading or argument checks end up here: the message goes to stderr
        // and the exit status is 1.
        std::fprintf(stderr, "jetdump: %s\n", e.what());
        return 1;
    }
    return 0;
}
