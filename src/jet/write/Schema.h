#pragma once
// What a caller asks for when creating tables and indexes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/format/Format.h"

namespace jet::write {

struct NewColumn {
    std::string name;
    JetType type = JetType::Long;
    std::uint16_t textLength = 255;  // characters, Text only (1..255)
    bool fixedText = false;          // CHAR(n): fixed-length Text
    std::uint8_t precision = 18;     // Decimal only: digits in all (1..28)
    std::uint8_t scale = 0;          // Decimal only: digits after the point (0..precision)
    bool autoNumber = false;         // Long only: IDENTITY(seed, 1)
    std::int32_t autoSeed = 1;
    bool required = false;                    // NOT NULL: stored as the Required property
    std::optional<std::string> defaultValue;  // Jet expression text, stored as DefaultValue
    bool unicodeCompression = true;           // Text only: the column allows compressed storage
};

struct NewIndexKey {
    std::string column;
    bool ascending = true;
};

struct NewIndex {
    std::string name;
    std::vector<NewIndexKey> columns;  // 1..10
    bool primaryKey = false;           // unique, required, named as given (Access uses "PrimaryKey")
    bool unique = false;
};

struct NewTable {
    std::string name;
    std::vector<NewColumn> columns;
};

// The name Access gives a primary-key index.
inline constexpr const char* kPrimaryKeyName = "PrimaryKey";

}  // namespace jet::write
