#pragma once
// Page 0, the database header.

#include <array>
#include <cstdint>

#include "jet/write/Bytes.h"

namespace jet::write {

// RC4 keystream of `length` bytes for a 4-byte key.
Bytes Rc4Keystream(const std::array<std::uint8_t, 4>& key, std::size_t length);

// Builds the 4096-byte header page of a new Jet 4 database without a password.
// `creationDate` is the Jet date double stored at 0x72; `engineBuild` the value at 0x6A.
Bytes BuildHeaderPage(double creationDate, std::uint32_t engineBuild);

}  // namespace jet::write
