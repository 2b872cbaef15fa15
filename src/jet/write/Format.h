#pragma once
// Constants of the Jet 4 file layout that the writer emits.  Offsets are in
// bytes from the start of a page; the layouts themselves are described next to
// the code that builds each structure.

#include <cstdint>

namespace jet::write {

constexpr std::uint32_t kPageSize = 4096;
// The format addresses at most 2 GB: pages 0 .. kMaxPages-1.
constexpr std::uint32_t kMaxPages = 0x80000000u / kPageSize;

// Page type bytes (byte 0 of a page); byte 1 is always 0x01 except on page 0.
constexpr std::uint8_t kPageData = 0x01;
constexpr std::uint8_t kPageTdef = 0x02;
constexpr std::uint8_t kPageIndexNode = 0x03;
constexpr std::uint8_t kPageIndexLeaf = 0x04;
constexpr std::uint8_t kPageUsageBitmap = 0x05;

// Fixed pages.
constexpr std::uint32_t kHeaderPage = 0;
constexpr std::uint32_t kGlobalMapPage = 1;
constexpr std::uint32_t kCatalogTdefPage = 2;

// Data page header: type(1) 01(1) free(2) owner(4) zero(4) row count(2), then offsets.
constexpr std::uint32_t kDataHeaderSize = 14;
constexpr std::uint32_t kDataFreeOffset = 2;
constexpr std::uint32_t kDataOwnerOffset = 4;
constexpr std::uint32_t kDataStampOffset = 8;
constexpr std::uint32_t kDataRowCountOffset = 12;
constexpr std::uint32_t kMaxRowsPerPage = 255;
constexpr std::uint32_t kLvalOwner = 0x4C41564C;  // ASCII "LVAL" read as LE u32

// Tag found in every Jet 4 TDEF header and column descriptor, and the one in real indexes.
constexpr std::uint32_t kTdefTag = 0x659;
constexpr std::uint32_t kRealIndexTag = 0x783;

// Column type codes.
enum class JetType : std::uint8_t {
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
};

// Column flag bits (descriptor byte 15).
constexpr std::uint8_t kColFixed = 0x01;
constexpr std::uint8_t kColAlways = 0x02;  // set on every column Jet writes
constexpr std::uint8_t kColAutoLong = 0x04;
constexpr std::uint8_t kColSystem = 0x10;  // engine's own system-table columns
constexpr std::uint8_t kColSid = 0x20;     // Owner/SID columns of the catalogue
// Extended flag (descriptor byte 16): Unicode compression allowed.
constexpr std::uint8_t kColExtCompress = 0x01;

// Real index flags.
constexpr std::uint8_t kIdxUnique = 0x01;
constexpr std::uint8_t kIdxIgnoreNulls = 0x02;
constexpr std::uint8_t kIdxRequired = 0x08;
constexpr std::uint8_t kIdxJet4 = 0x80;

// Logical index types.
constexpr std::uint8_t kLogicalNormal = 0;
constexpr std::uint8_t kLogicalPrimary = 1;

// Sort order written on every column: LCID 1033 "General", version 0.
constexpr std::uint16_t kGeneralSortOrder = 0x0409;

// Long-value descriptor kinds (byte 3 of the 12-byte descriptor).
constexpr std::uint8_t kLvInline = 0x80;
constexpr std::uint8_t kLvSingle = 0x40;
constexpr std::uint8_t kLvChain = 0x00;
constexpr std::uint32_t kLvDescriptorSize = 12;

// Catalogue ids.
constexpr std::int32_t kRootParentId = 0x0F000000;
constexpr std::int32_t kTablesContainerId = 0x0F000001;
constexpr std::int32_t kDatabasesContainerId = 0x0F000002;
constexpr std::int32_t kRelationshipsContainerId = 0x0F000003;
constexpr std::int32_t kMSysDbId = 0x10000000;

// Index page layout.
constexpr std::uint32_t kIndexMaskOffset = 27;
constexpr std::uint32_t kIndexMaskSize = 453;
constexpr std::uint32_t kIndexEntryStart = 480;
constexpr std::uint32_t kIndexEntryArea = kPageSize - kIndexEntryStart;  // 3616

}  // namespace jet::write
