#pragma once
// A value handed to the writer for one column of a row.

#include <cstdint>
#include <string>

namespace jet::write {

struct Value {
    enum class Kind { Null, Bool, Int, Double, Currency, Date, Text, Binary };

    Kind kind = Kind::Null;
    bool b = false;
    std::int64_t i = 0;  // Int; Currency scaled by 10 000
    double d = 0;        // Double; Date as days since 1899-12-30
    std::string s;       // Text (UTF-8) or Binary (raw bytes)

    static Value Null() { return {}; }
    static Value Bool(bool v)
    {
        Value x;
        x.kind = Kind::Bool;
        x.b = v;
        return x;
    }
    static Value Int(std::int64_t v)
    {
        Value x;
        x.kind = Kind::Int;
        x.i = v;
        return x;
    }
    static Value Double(double v)
    {
        Value x;
        x.kind = Kind::Double;
        x.d = v;
        return x;
    }
    static Value Currency(std::int64_t scaled)
    {
        Value x;
        x.kind = Kind::Currency;
        x.i = scaled;
        return x;
    }
    static Value Date(double days)
    {
        Value x;
        x.kind = Kind::Date;
        x.d = days;
        return x;
    }
    static Value Text(std::string utf8)
    {
        Value x;
        x.kind = Kind::Text;
        x.s = std::move(utf8);
        return x;
    }
    static Value Binary(std::string bytes)
    {
        Value x;
        x.kind = Kind::Binary;
        x.s = std::move(bytes);
        return x;
    }

    bool isNull() const { return kind == Kind::Null; }
};

__extension__ typedef unsigned __int128 Uint128;

// A value converted to the column's own type.
struct TypedValue {
    bool null = true;
    bool b = false;       // Boolean; Decimal: negative
    Uint128 decimal = 0;  // Decimal: the magnitude x 10^scale
    std::int64_t i = 0;   // Byte, Integer, Long, Currency (scaled)
    double d = 0;         // Single, Double, Date/Time
    std::u16string text;  // Text, Memo
    std::string bytes;    // Binary, OLE
};

}  // namespace jet::write
