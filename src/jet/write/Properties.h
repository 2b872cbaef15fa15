#pragma once
// The property blob of a catalogue row (MSysObjects.LvProp).

#include <cstdint>
#include <string>
#include <vector>

#include "jet/format/ByteString.h"
#include "jet/format/Format.h"

namespace jet::write {

struct Property {
    std::string name;
    JetType type;
    Bytes value;  // stored bytes
};

struct ColumnProperties {
    std::string column;
    std::vector<Property> properties;
};

// A blob with an empty block for the table itself and one block per column
// that has properties; empty when no column has any.
Bytes BuildPropertyBlob(const std::vector<ColumnProperties>& columns);

}  // namespace jet::write
