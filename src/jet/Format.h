#pragma once
// Offsets and sizes that differ between Jet 3 (Access 97) and Jet 4 (Access
// 2000-2003; ACE 12/14 share the Jet 4 layout).  One const table per version,
// chosen once when the file is opened.  Offsets are in bytes from the start of
// the structure named in the field's prefix.

#include <cstddef>
#include <cstdint>

namespace jet {

struct Format {
    bool jet3;
    uint32_t pageSize;

    // Data pages (type 0x01): header, then a u16 row-offset table.
    size_t dataRowCount;  // u16 number of slots
    size_t dataRowTable;  // first slot entry

    // Rows: width of the column count, var count and var offsets (1 or 2).
    size_t rowCountWidth;

    // TDEF header (first page of a table definition).
    size_t tdefLength;      // u32 logical length of the definition
    size_t tdefRowCount;    // u32 live rows
    size_t tdefAutoNumber;  // u32 last AutoNumber handed out
    size_t tdefTableType;   // u8 'N' user / 'S' system
    size_t tdefMaxCols;     // u16
    size_t tdefNumVarCols;  // u16
    size_t tdefNumCols;     // u16
    size_t tdefNumLogIdx;   // u32
    size_t tdefNumRealIdx;  // u32
    size_t tdefOwnedMap;    // row pointer to the owned-pages usage map
    size_t tdefFreeMap;     // row pointer to the free-space usage map
    size_t tdefHeaderSize;
    size_t realIdxCounterSize;  // per real index, right after the header

    // Column descriptor.
    size_t colSize;
    size_t colType;         // u8
    size_t colNumber;       // u16
    size_t colVarIndex;     // u16
    size_t colPrecision;    // u8 (Decimal)
    size_t colScale;        // u8 (Decimal)
    size_t colCodePage;     // u16 (Jet 3 text), 0 = none
    size_t colFlags;        // u8
    size_t colFixedOffset;  // u16
    size_t colLength;       // u16

    size_t nameLengthWidth;  // u8 (Jet 3) or u16 (Jet 4) before each name

    // Real index block.
    size_t realIdxSize;
    size_t realIdxColumns;  // 10 x (u16 column number, u8 order)
    size_t realIdxRoot;     // u32 root page
    size_t realIdxFlags;    // u8

    // Logical index block.
    size_t logIdxSize;
    size_t logIdxNumber;     // u32
    size_t logIdxRealIndex;  // u32
    size_t logIdxType;       // u8: 1 primary key, 2 foreign key

    static const Format& Jet3();
    static const Format& Jet4();
};

// Page types (byte 0 of every page).
enum PageType : uint8_t {
    kPageHeader = 0x00,
    kPageData = 0x01,
    kPageTableDef = 0x02,
    kPageIndexNode = 0x03,
    kPageIndexLeaf = 0x04,
    kPageUsageBitmap = 0x05,
};

// Jet type codes (byte 0 of a column descriptor).
enum ColumnType : uint8_t {
    kTypeBoolean = 0x01,
    kTypeByte = 0x02,
    kTypeInteger = 0x03,
    kTypeLong = 0x04,
    kTypeCurrency = 0x05,
    kTypeSingle = 0x06,
    kTypeDouble = 0x07,
    kTypeDateTime = 0x08,
    kTypeBinary = 0x09,
    kTypeText = 0x0A,
    kTypeOle = 0x0B,
    kTypeMemo = 0x0C,
    kTypeUnknown0D = 0x0D,
    kTypeGuid = 0x0F,
    kTypeDecimal = 0x10,
    kTypeUnknown11 = 0x11,
    kTypeComplex = 0x12,
    kTypeBigInt = 0x13,
    kTypeExtDateTime = 0x14,
};

// Column descriptor flag bits.
enum ColumnFlag : uint8_t {
    kColFixed = 0x01,
    kColAutoLong = 0x04,
    kColAutoGuid = 0x40,
    kColHyperlink = 0x80,
};

// Row-offset table entry bits.
constexpr uint16_t kRowOffsetMask = 0x1FFF;
constexpr uint16_t kRowNotLive = 0x8000;   // deleted (with 0x4000) or overflow target
constexpr uint16_t kRowOverflow = 0x4000;  // alone: the row is a pointer to the real row

}  // namespace jet
