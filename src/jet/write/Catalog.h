#pragma once
// The engine's system tables and the rows of a new database: what the Jet
// engine itself creates for an empty database.

#include <cstdint>
#include <memory>
#include <vector>

#include "jet/format/ByteString.h"
#include "jet/write/Table.h"

namespace jet::write {

// Pages of the engine's 16-page empty database.
constexpr std::uint32_t kMSysObjectsPage = kCatalogTdefPage;
constexpr std::uint32_t kMSysACEsPage = 3;
constexpr std::uint32_t kMSysQueriesPage = 4;
constexpr std::uint32_t kMSysRelationshipsPage = 5;
constexpr std::uint32_t kSystemMapHolderPage = 6;
constexpr std::uint32_t kFirstFreePage = 16;

// Creation date (header 0x72) and the catalogue's date for system objects, with
// the Owner/SID bytes that go with that date: a consistent set taken from an
// engine-made file (the masking of SIDs depends on the creation date in a way
// not known, so a fresh date cannot be used).
extern const double kCreationDate;
extern const double kSystemObjectDate;
constexpr std::uint32_t kEngineBuild = 0x261C;
// Masked SIDs: the Admin user (clear 03 01), and the group SIDs 02 01, 02 03, 02 04.
extern const Bytes kSidAdmin;
extern const Bytes kSid0201;
extern const Bytes kSid0203;
extern const Bytes kSid0204;

// ACM values of the new-table ACE rows.
constexpr std::int32_t kNewTableAcm = 0xFFEFF;

// Builds the four system tables with their engine rows in place.
void BuildSystemTables(PageFile& file, std::vector<std::unique_ptr<Table>>* tables);

// The MSysObjects row of a new user table; `props` is its LvProp blob (may be empty).
std::vector<Value> CatalogRowForTable(std::int32_t id, const std::string& name, double created,
                                      const Bytes& props);
// The MSysACEs row granting `sid` the new-table permissions on object `id`.
std::vector<Value> AceRow(std::int32_t id, const Bytes& sid, std::int32_t acm, bool inheritable);

}  // namespace jet::write
