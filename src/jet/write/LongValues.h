#pragma once
// Storage of Memo and OLE values: inline in the row, one row of a shared
// long-value page, or a chain of whole pages.

#include <cstdint>
#include <vector>

#include "jet/format/ByteString.h"
#include "jet/format/Format.h"
#include "jet/write/DataPage.h"
#include "jet/write/PageFile.h"
#include "jet/format/Error.h"

namespace jet::write {

// Largest value kept inside the row, and largest kept in one long-value row.
constexpr std::size_t kMaxInlineLongValue = 64;
constexpr std::size_t kMaxSingleLongValue = 3816;
constexpr std::size_t kChainPayload = 4072;
constexpr std::uint32_t kMaxLongValueLength = kLvLengthMask;

// The long-value pages of one Memo/OLE column.
class LongValueColumn {
public:
    explicit LongValueColumn(std::uint16_t column) : column_(column) {}

    std::uint16_t column() const { return column_; }

    // Stores `value` (already encoded) and returns the row cell: the 12-byte
    // descriptor, followed by the value itself when it is kept inline.
    // `inlineValue` is the form to keep in the row when it is small enough
    // (compressed Memo text), `value` the form stored outside it.
    void Store(PageFile& file, std::uint32_t reserve, const Bytes& inlineValue, const Bytes& value,
               Bytes* cell);

    // The cell size Store() will produce for these forms.
    static std::size_t CellSize(const Bytes& inlineValue);
    // Whether Store() keeps the value in the row, leaving `value` unread.
    static bool StoredInline(const Bytes& inlineValue);

    // Writes the partly filled shared page, if any.
    void Flush(PageFile& file);

    const std::vector<std::uint32_t>& pages() const { return pages_; }

    // Reads back a value this column stored, from its row cell.
    void Read(PageFile& file, const Bytes& cell, Bytes* value) const;
    // Pages that can still take values (for the free-space map).
    std::vector<std::uint32_t> PagesWithRoom() const;

private:
    std::uint16_t column_;
    std::vector<std::uint32_t> pages_;  // every page holding this column's values, ascending
    DataPage shared_{0};
    std::uint32_t sharedPage_ = 0;
    bool haveShared_ = false;
    bool sharedHasRoom_ = false;
};

}  // namespace jet::write
