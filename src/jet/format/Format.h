#pragma once
// The Jet file format in one place: the offsets, sizes and codes that the
// reader, the writer and the consistency checker all work from.
//
// Offsets that differ between Jet 3 (Access 97) and Jet 4 (Access 2000-2003;
// ACE 12/14 share the Jet 4 layout) are fields of `Format`, one constant table
// per version; the reader picks one when it opens a file, the writer and the
// checker use `kJet4`.  Everything the versions share, and what exists in
// Jet 4 only, is a named constant below.  Offsets are in bytes from the start
// of the structure named in the field's prefix.

#include <array>
#include <cstddef>
#include <cstdint>

namespace jet {

struct Format {
    bool jet3;
    uint32_t pageSize;

    // Data pages (type 0x01): header, then a u16 row-offset table.
    size_t dataRowCount;  // u16 number of slots
    size_t dataRowTable;  // first slot entry; also the size of the header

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
    size_t colOrdinal;      // u16, another ordinal that readers ignore
    size_t colPrecision;    // u8 (Decimal)
    size_t colScale;        // u8 (Decimal)
    size_t colCodePage;     // u16 (Jet 3 text), 0 = none
    size_t colFlags;        // u8
    size_t colExtFlags;     // u8 (Jet 4), 0 = none
    size_t colFixedOffset;  // u16
    size_t colLength;       // u16

    size_t nameLengthWidth;  // u8 (Jet 3) or u16 (Jet 4) before each name

    // Real index block.
    size_t realIdxSize;
    size_t realIdxColumns;  // kIndexColumnSlots x (u16 column number, u8 order)
    size_t realIdxMap;      // row pointer to the index's owned-pages map
    size_t realIdxRoot;     // u32 root page
    size_t realIdxFlags;    // u8

    // Logical index block.
    size_t logIdxSize;
    size_t logIdxNumber;     // u32
    size_t logIdxRealIndex;  // u32
    size_t logIdxType;       // u8: kLogicalNormal, kLogicalPrimary, kLogicalForeign

    static const Format& Jet3();
    static const Format& Jet4();
};

inline constexpr Format kJet3{
    .jet3 = true,
    .pageSize = 2048,
    .dataRowCount = 8,
    .dataRowTable = 10,
    .rowCountWidth = 1,
    .tdefLength = 8,
    .tdefRowCount = 12,
    .tdefAutoNumber = 16,
    .tdefTableType = 20,
    .tdefMaxCols = 21,
    .tdefNumVarCols = 23,
    .tdefNumCols = 25,
    .tdefNumLogIdx = 27,
    .tdefNumRealIdx = 31,
    .tdefOwnedMap = 35,
    .tdefFreeMap = 39,
    .tdefHeaderSize = 43,
    .realIdxCounterSize = 8,
    .colSize = 18,
    .colType = 0,
    .colNumber = 1,
    .colVarIndex = 3,
    .colOrdinal = 5,
    .colPrecision = 9,
    .colScale = 10,
    .colCodePage = 11,
    .colFlags = 13,
    .colExtFlags = 0,
    .colFixedOffset = 14,
    .colLength = 16,
    .nameLengthWidth = 1,
    .realIdxSize = 39,
    .realIdxColumns = 0,
    .realIdxMap = 30,
    .realIdxRoot = 34,
    .realIdxFlags = 38,
    .logIdxSize = 20,
    .logIdxNumber = 0,
    .logIdxRealIndex = 4,
    .logIdxType = 19,
};

inline constexpr Format kJet4{
    .jet3 = false,
    .pageSize = 4096,
    .dataRowCount = 12,
    .dataRowTable = 14,
    .rowCountWidth = 2,
    .tdefLength = 8,
    .tdefRowCount = 16,
    .tdefAutoNumber = 20,
    .tdefTableType = 40,
    .tdefMaxCols = 41,
    .tdefNumVarCols = 43,
    .tdefNumCols = 45,
    .tdefNumLogIdx = 47,
    .tdefNumRealIdx = 51,
    .tdefOwnedMap = 55,
    .tdefFreeMap = 59,
    .tdefHeaderSize = 63,
    .realIdxCounterSize = 12,
    .colSize = 25,
    .colType = 0,
    .colNumber = 5,
    .colVarIndex = 7,
    .colOrdinal = 9,
    .colPrecision = 11,
    .colScale = 12,
    .colCodePage = 0,
    .colFlags = 15,
    .colExtFlags = 16,
    .colFixedOffset = 21,
    .colLength = 23,
    .nameLengthWidth = 2,
    .realIdxSize = 52,
    .realIdxColumns = 4,
    .realIdxMap = 34,
    .realIdxRoot = 38,
    .realIdxFlags = 46,
    .logIdxSize = 28,
    .logIdxNumber = 4,
    .logIdxRealIndex = 8,
    .logIdxType = 23,
};

inline const Format& Format::Jet3()
{
    return kJet3;
}

inline const Format& Format::Jet4()
{
    return kJet4;
}

// ---- Page 0: the database header -------------------------------------------
//   0x00  4    00 01 00 00, then "Standard Jet DB" (ACE: "Standard ACE DB")
//   0x14  1    version
//   0x18  128  region masked with RC4(kHeaderMaskKey) (Jet 3: 126 bytes)

constexpr uint8_t kHeaderMagic[4] = {0x00, 0x01, 0x00, 0x00};
constexpr size_t kHeaderNameOffset = 0x04;
constexpr size_t kHeaderNameLength = 15;
constexpr char kHeaderJetName[] = "Standard Jet DB";
constexpr char kHeaderAceName[] = "Standard ACE DB";
constexpr size_t kHeaderVersion = 0x14;
constexpr size_t kHeaderMaskStart = 0x18;
constexpr size_t kHeaderMaskLengthJet4 = 128;
constexpr size_t kHeaderMaskLengthJet3 = 126;
inline constexpr std::array<uint8_t, 4> kHeaderMaskKey{0xC7, 0xDA, 0x39, 0x6B};
// Within the masked region:
constexpr size_t kHeaderCodePage = 0x3C;     // u16 code page of Jet 3 text
constexpr size_t kHeaderDatabaseKey = 0x3E;  // u32; non-zero: pages 1.. are RC4-encoded
constexpr size_t kHeaderPassword = 0x42;     // password area
constexpr size_t kHeaderPasswordLengthJet4 = 40;
constexpr size_t kHeaderPasswordLengthJet3 = 20;
constexpr size_t kHeaderBuild = 0x6A;         // u32 build of the engine that made the file
constexpr size_t kHeaderSortOrder = 0x6E;     // u32 default sort order (Jet 4)
constexpr size_t kHeaderCreationDate = 0x72;  // Jet date double (Jet 4)
// The masked region's first 24 bytes in a Jet 4 header.
constexpr uint8_t kHeaderMaskedConstant[24] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                               0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                               0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
// After the masked region (Jet 4): a u32 tag, the version as text ("4.0\0"),
// and from kHeaderWordTable a table of u16 words (0x0101, then 0x0100s) to
// the end of the page.
constexpr size_t kHeaderTag = 0x98;
constexpr uint32_t kHeaderTagValue = 0x654;
constexpr size_t kHeaderVersionText = 0x9C;
constexpr size_t kHeaderWordTable = 0xE00;
// The code page of the files the writer makes (Windows-1252).
constexpr uint16_t kCodePage1252 = 1252;

// Version byte values.
constexpr uint8_t kVersionJet3 = 0x00;
constexpr uint8_t kVersionJet4 = 0x01;
constexpr uint8_t kVersionAce12 = 0x02;
constexpr uint8_t kVersionAce14 = 0x03;
constexpr uint8_t kVersionAce16 = 0x05;
constexpr uint8_t kVersionAce17 = 0x06;

// Sort order LCID 1033 "General", version 0 (header and column descriptors).
constexpr uint16_t kGeneralSortOrder = 0x0409;

// ---- Pages -----------------------------------------------------------------

// Page types (byte 0 of every page); byte 1 is 0x01 on every page but page 0.
enum PageType : uint8_t {
    kPageHeader = 0x00,
    kPageData = 0x01,
    kPageTableDef = 0x02,
    kPageIndexNode = 0x03,
    kPageIndexLeaf = 0x04,
    kPageUsageBitmap = 0x05,
};

// Fixed pages.
constexpr uint32_t kHeaderPage = 0;
constexpr uint32_t kGlobalMapPage = 1;    // a data page; row 0 is the global usage map
constexpr uint32_t kCatalogTdefPage = 2;  // MSysObjects

// The format addresses at most 2 GB (Jet 4).
constexpr uint32_t kMaxPagesJet4 = 0x80000000u / kJet4.pageSize;

// ---- Data pages (type 0x01) -------------------------------------------------
//   0 type | 1 0x01 | 2 free space (u16) | 4 owner (u32) | 8 (Jet 4) zero or the
//   LVAL stamp | row count (Format::dataRowCount) | row-offset table.
// Row i ends where row i-1 starts (row 0: at the page end).

constexpr size_t kDataFreeSpace = 2;
constexpr size_t kDataOwner = 4;
constexpr size_t kDataStamp = 8;  // Jet 4
constexpr uint32_t kMaxRowsPerPage = 255;
// Owner of long-value pages: ASCII "LVAL" read as a little-endian u32.
constexpr uint32_t kLvalOwner = 0x4C41564C;
// Owner of page 1.
constexpr uint32_t kGlobalMapOwner = 1;
// The file's map of free pages: row 0 of page 1, as a page-and-row reference.
constexpr uint32_t kFreePagesMap = 1u << 8;

// Row-offset table entry bits.
constexpr uint16_t kRowOffsetMask = 0x1FFF;
constexpr uint16_t kRowNotLive = 0x8000;   // deleted (with 0x4000) or overflow target
constexpr uint16_t kRowOverflow = 0x4000;  // alone: the row is a pointer to the real row
constexpr uint16_t kRowDeleted = kRowNotLive | kRowOverflow;
// An overflow row: row number (u8), then the page (u24).
constexpr size_t kOverflowPointerSize = 4;

// ---- Usage maps --------------------------------------------------------------
// Inline row:    0 kMapInline | 1 start page (u32) | 5 bitmap: bit b of byte i = page start+8i+b
// Reference row: 0 kMapReference | 1 u32 bitmap page numbers
// Bitmap page:   05 01 00 00 | bitmap; bitmap page k covers pages k x (page size - 4) x 8 ..

constexpr uint8_t kMapInline = 0x00;
constexpr uint8_t kMapReference = 0x01;
constexpr size_t kMapInlineStart = 1;
constexpr size_t kMapInlineBitmap = 5;
constexpr size_t kMapReferencePages = 1;
constexpr size_t kMapBitmapPageHeader = 4;

// ---- Table definitions (type 0x02) -------------------------------------------

constexpr size_t kTdefFreeSpace = 2;  // u16 (Jet 4)
constexpr size_t kTdefNextPage = 4;   // u32 continuation page, 0 = none
// Continuation pages: 02 01 free(2) next(4), then the next definition bytes.
constexpr size_t kTdefContinuationHeader = 8;
// Tag in every Jet 4 TDEF header (at 12), column descriptor (at 1) and
// logical index (at 0); and the one at the start of every Jet 4 real index.
constexpr uint32_t kTdefTag = 0x659;
constexpr uint32_t kRealIndexTag = 0x783;
constexpr size_t kIndexColumnSlots = 10;
constexpr uint16_t kUnusedIndexColumn = 0xFFFF;
constexpr uint8_t kIndexOrderAscending = 0x01;
// Memo/OLE map pairs after the index names: column (u16), owned map, free map.
constexpr size_t kLvMapPairSize = 10;
constexpr uint16_t kTdefEnd = 0xFFFF;

// Column descriptor (Jet 4): a Text or Memo column's sort order, LCID (u16)
// then, after a zero byte, its version (u8); the header's default at
// kHeaderSortOrder has the same shape.  LCID 0 stands for the default.
constexpr size_t kColSortOrder = 11;
constexpr size_t kSortOrderVersion = 3;  // from the LCID

// Column descriptor flag bits.
constexpr uint8_t kColFixed = 0x01;
constexpr uint8_t kColAlways = 0x02;  // set on every column Jet writes
constexpr uint8_t kColAutoLong = 0x04;
constexpr uint8_t kColSystem = 0x10;  // engine's own system-table columns
constexpr uint8_t kColSid = 0x20;     // Owner/SID columns of the catalogue
constexpr uint8_t kColAutoGuid = 0x40;
constexpr uint8_t kColHyperlink = 0x80;
// Extended flag bits (Jet 4): Unicode compression allowed; a calculated
// (expression) column of ACE 14 and later.
constexpr uint8_t kColExtCompress = 0x01;
constexpr uint8_t kColExtCalculated = 0xC0;

// Real index flag bits.
constexpr uint8_t kIdxUnique = 0x01;
constexpr uint8_t kIdxIgnoreNulls = 0x02;
constexpr uint8_t kIdxRequired = 0x08;
constexpr uint8_t kIdxJet4 = 0x80;  // set on every Jet 4 index

// Logical index types.
constexpr uint8_t kLogicalNormal = 0;
constexpr uint8_t kLogicalPrimary = 1;
constexpr uint8_t kLogicalForeign = 2;

// ---- Column types (byte 0 of a column descriptor) -----------------------------
// What each type is (name, value class, width) is the table in jet/format/ColumnTypes.h.

enum class JetType : uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
    Unknown0D = 0x0D,
    Guid = 0x0F,
    Decimal = 0x10,
    Unknown11 = 0x11,
    Complex = 0x12,
    BigInt = 0x13,
    ExtDateTime = 0x14,
};

// ---- Decimal (type 0x10) ---------------------------------------------------------
// 17 bytes: a sign byte (kDecimalNegative set: negative), then the magnitude
// x 10^scale as four u32 words, most significant word first.
constexpr uint8_t kDecimalNegative = 0x80;
constexpr int kDecimalWords = 4;

// ---- Calculated columns (ACE 14+) -------------------------------------------------
// The column's value type is its "ResultType" property (a Jet type code); the
// descriptor's own type and length are only the storage's.  Every stored value,
// of any result type, sits behind a header (a Memo result: inside its long
// value), and Booleans are stored there too, not in the null mask:
//   0   16  unknown
//   16  4   u32 length of the value
//   20  n   the value, in its type's usual form, except a Decimal (below)
//   ..  3   trailer (the 23 extra bytes are counted in the descriptor's length)
// A calculated Decimal: u16 length (of what follows, minus 2), u8 scale, u8
// sign (not 0 = negative), then the magnitude in 4-byte multiples (at most 16):
// a leading 4-byte group when the count is not a multiple of 8, then 8-byte
// groups, most significant group first, each group little-endian.
constexpr size_t kCalcLengthOffset = 16;
constexpr size_t kCalcValueOffset = 20;
constexpr size_t kCalcExtraBytes = 23;
constexpr size_t kCalcDecimalHeader = 4;
constexpr size_t kCalcDecimalMaxBytes = 16;
constexpr uint8_t kCalcDecimalMaxPrecision = 28;

// ---- Date/Time (type 0x08) ----------------------------------------------------------
// Days since 1899-12-30; Jet's dates run from 100-01-01 to 9999-12-31, and a
// day count outside them is damage.  Both bounds are excluded: before 1899 the
// time of day counts down from the whole day (100-01-01 12:00 is -657434.5).
constexpr double kJetDateAbove = -657435.0;
constexpr double kJetDateBelow = 2958466.0;
inline bool IsJetDate(double days)
{
    return days > kJetDateAbove && days < kJetDateBelow;
}

// ---- Date/Time Extended (ACE 16+, type 0x14) -----------------------------------------
// 42 bytes, of which the first 41 are ASCII "DDDDDDDDDDDDDDDDDDD:TTTTTTTTTTTTTTTTTTT:7".
// D = whole days since 0001-01-01, T = the time of day in 100 ns ticks, the
// last digit the number of fraction digits kept (7).  Years 1 to 9999.
constexpr size_t kExtDateDigits = 19;
constexpr size_t kExtDateTextSize = 2 * kExtDateDigits + 1;  // "days:ticks"
constexpr int64_t kExtDateTicksPerDay = 864000000000;
// 0001-01-01 counted in Jet days (days since 1899-12-30).
constexpr int64_t kExtDateFirstJetDay = -693593;
constexpr int64_t kExtDateDayCount = 3652059;  // 0001-01-01 .. 9999-12-31

// ---- Long values (Memo, OLE) ---------------------------------------------------
// 12-byte descriptor in the row: 0 length (low 30 bits of the u32; byte 3 also
// holds the kind) | 4 row (u8) | 5 page (u24) | 8 stamp.  A chain row on an LVAL
// page starts with the next row pointer (u32, 0 at the end).

constexpr size_t kLvDescriptorSize = 12;
constexpr uint32_t kLvLengthMask = 0x3FFFFFFF;
constexpr size_t kLvKindOffset = 3;
constexpr uint8_t kLvKindMask = 0xC0;
constexpr uint8_t kLvInline = 0x80;  // the value follows the descriptor
constexpr uint8_t kLvSingle = 0x40;  // one LVAL row
constexpr uint8_t kLvChain = 0x00;   // a chain of LVAL rows
constexpr size_t kLvRowPointer = 4;
constexpr size_t kLvStamp = 8;
constexpr size_t kLvChainHeader = 4;

// ---- Index pages (types 0x03 node, 0x04 leaf; Jet 4) ---------------------------
//   0 type | 1 0x01 | 2 free space (u16) | 4 owner TDEF page | 8 zero
//   12 previous page at this level | 16 next page at this level
//   20 tail child page (nodes) | 24 shared prefix length (u16) | 26 level (0 = leaf)
//   27 entry mask: bit k set where an entry ends | 480 entries back to back.
// Leaf entry: key, data page (u24 BE), row (u8).  Node entry: the last entry of
// a child, then the child page (u32 BE); a node's right-most child is its tail.

constexpr size_t kIndexFreeSpace = 2;
constexpr size_t kIndexOwner = 4;
constexpr size_t kIndexPrevPage = 12;
constexpr size_t kIndexNextPage = 16;
constexpr size_t kIndexTailPage = 20;
constexpr size_t kIndexPrefixLength = 24;
constexpr size_t kIndexLevel = 26;
constexpr uint32_t kIndexMaskOffset = 27;
constexpr uint32_t kIndexMaskSize = 453;
constexpr uint32_t kIndexEntryStart = 480;
constexpr uint32_t kIndexEntryArea = kJet4.pageSize - kIndexEntryStart;  // 3616
constexpr size_t kIndexRowPointerSize = 4;                               // page (u24 BE), row (u8)
constexpr size_t kIndexChildPointerSize = 4;                             // u32 BE

// ---- The catalogue (MSysObjects) ------------------------------------------------

constexpr int32_t kRootParentId = 0x0F000000;
constexpr int32_t kTablesContainerId = 0x0F000001;
constexpr int32_t kDatabasesContainerId = 0x0F000002;
constexpr int32_t kRelationshipsContainerId = 0x0F000003;
constexpr int32_t kMSysDbId = 0x10000000;
// A table's id is its TDEF page in the low 24 bits.
constexpr uint32_t kObjectIdPageMask = 0x00FFFFFF;
// Object types.
constexpr int16_t kObjectTable = 1;
constexpr int16_t kObjectDatabase = 2;
constexpr int16_t kObjectContainer = 3;
constexpr int16_t kObjectLinkedOdbc = 4;
constexpr int16_t kObjectQuery = 5;
constexpr int16_t kObjectLinkedTable = 6;
// Flags of system objects.
constexpr uint32_t kObjectSystemFlags = 0x80000002u;

// ---- The files the writer makes ------------------------------------------------
// Jet 4: the table the writer follows is kJet4, and its columns are typed by
// the format's own type codes.
namespace write {
using jet::JetType;
inline constexpr const Format& kFormat = kJet4;
constexpr uint32_t kPageSize = kJet4.pageSize;
// Pages 0 .. kMaxPages-1.
constexpr uint32_t kMaxPages = kMaxPagesJet4;
}  // namespace write

}  // namespace jet
