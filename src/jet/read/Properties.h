#pragma once
// Property blobs (the LvProp column of MSysObjects).
//
//   "MR2\0" (Jet 4) / "KKD\0" (Jet 3), then blocks:
//   block  u32 length (including these 6 bytes), u16 type, body
//   type 0x80  name pool: repeated u16 byte length + name
//   type 0x00  the object's own properties; 0x01 one column's properties:
//              u32 name-part length (6 + name bytes), u16 name length, name,
//              then entries up to the end of the block
//   entry  u16 length (including itself), u8 flags (1 = DDL), u8 Jet type,
//          u16 name index, u16 value length, value

#include <cstdint>
#include <string>
#include <vector>

#include "jet/format/Format.h"

namespace jet {

class Store;

struct Property {
    std::string name;
    JetType type = JetType{};  // Jet type code of the value
    uint8_t flags = 0;
    std::string value;  // raw bytes
};

struct PropertyBlock {
    std::string column;  // empty for the object's own properties
    bool isColumn = false;
    std::vector<Property> properties;
};

// Parses a blob; `where` names the object in messages.  Fails on a damaged blob.
std::vector<PropertyBlock> ParseProperties(Store& store, const std::string& blob, const std::string& where);

// The value of a property as text: Text/Memo decoded to UTF-8, Booleans as
// "True"/"False", integers in decimal, other types in hex.
std::string PropertyText(Store& store, const Property& p);

}  // namespace jet
