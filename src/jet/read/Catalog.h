#pragma once
// The catalogue: the rows of MSysObjects (TDEF on page 2).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/format/Format.h"

namespace jet {

class Store;

struct CatalogEntry {
    int32_t id = 0;
    int32_t parentId = 0;
    std::string name;
    int16_t type = 0;
    uint32_t flags = 0;
    std::string properties;  // the LvProp blob (tables only)
    // A linked table (types 4 and 6): the file it links to, the connection
    // string, and its name there.
    std::string linkedDatabase;
    std::string linkedConnect;
    std::string foreignName;
    // A local table: type 1.  System: flags with 0x80000002 or a name starting
    // with "MSys".
    bool IsTable() const;
    bool IsLinkedTable() const;
    bool IsSystem() const;
    uint32_t TdefPage() const { return uint32_t(id) & kObjectIdPageMask; }
};

// Reads every row of MSysObjects, in stored order.
std::vector<CatalogEntry> ReadCatalog(const std::shared_ptr<Store>& store);

}  // namespace jet
