#pragma once
// What each Jet column type is, as data: one row per type code, read by the
// reader (value widths), the writer (which types it stores and how a value is
// converted) and the layers above (the type's name).  Decoding and encoding
// stay in code; which type is which, and its sizes, come from here.

#include <cstdint>

#include "jet/format/Format.h"

namespace jet {

// How a type's values are held, which decides how a value is converted.
enum class JetValueClass : uint8_t {
    Boolean,   // in the null mask only
    Integer,   // whole numbers between `min` and `max`
    Currency,  // int64 = value x 10 000
    Real,      // IEEE single or double
    DateTime,  // double days since 1899-12-30
    Text,      // UTF-16LE (Jet 3: code page bytes), possibly compressed
    Binary,    // raw bytes
    Guid,      // 16 bytes
    Decimal,   // sign byte and a 128-bit magnitude
    Other,     // types this library keeps as raw bytes
};

struct JetTypeInfo {
    JetType type;
    const char* name;  // the provider's type name, "UNKNOWN" for codes it does not name
    JetValueClass valueClass;
    uint8_t fixedSize;  // bytes of a fixed-width value; 0 when the width is not fixed or not checked
    bool longValue;     // stored through a long-value descriptor (Memo, OLE)
    bool writable;      // a type our writer creates columns of
    int64_t min = 0;    // Integer class: the range of values
    int64_t max = 0;
};

// The row of `type`; codes without one get a row named "UNKNOWN" of class Other.
const JetTypeInfo& TypeInfo(JetType type);

}  // namespace jet
