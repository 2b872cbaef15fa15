#pragma once
// Page 0, the database header.

#include <cstdint>
#include <string>

#include "jet/format/ByteString.h"

namespace jet::write {

// The most UTF-16 code units a database password holds.
constexpr std::size_t kMaxPasswordUnits = 20;

// Builds the 4096-byte header page of a new Jet 4 database.  `creationDate` is
// the Jet date double stored at 0x72; `engineBuild` the value at 0x6A;
// `password` the database password (at most kMaxPasswordUnits), empty for none.
Bytes BuildHeaderPage(double creationDate, std::uint32_t engineBuild, const std::u16string& password = {});

}  // namespace jet::write
