/*
 * Reads the bytes of a long value from the descriptor held in a row cell. The value may sit inline
 * after the descriptor, in one row elsewhere, or in a chain of rows where each row names the next.
 * Each fault goes through Store::Fail, which throws an Error naming the cell, its page and its
 * table, so no path continues after a fail. The declared length caps what is copied. The chain
 * walk records each visited page and row so that a loop ends in a failure.
 */
#include "jet/read/LongValue.h"

#include <algorithm>
#include <unordered_set>

#include "jet/format/Bytes.h"
#include "jet/format/LongValueRef.h"
#include "jet/read/DataPage.h"
#include "jet/read/Store.h"

namespace jet {
namespace {

// Cap on the up-front reserve for a chained value (2^24 bytes, 16 MiB), so a damaged length field
// cannot force a huge allocation before any data is read.
constexpr size_t kMaxReserve = size_t(1) << 24;

}  // namespace

std::string CellName::Text() const
{
    // Both `table` and `column` are dereferenced and must not be null; the result reads like:
    // table 'T', page 5, row 2, column 'C'.
    return "table '" + *table + "', page " + std::to_string(page) + ", row " + std::to_string(row) +
           ", column '" + *column + "'";
}

void ReadLongValue(const Store& store, const uint8_t* p, size_t n, std::string& out, const CellName& cell)
{
    // Cleared first, so an empty descriptor (n == 0) returns an empty value.
    out.clear();
    // A fault anywhere in the value is reported at the cell that holds it.
    auto fail = [&](const std::string& what) {
        store.Fail(cell.Text() + ": " + what, cell.page, *cell.table);
    };
    if (n == 0)
        return;
    // After this check at least kLvDescriptorSize bytes are readable, which DecodeLongValueRef and
    // the inline subtraction below rely on.
    if (n < kLvDescriptorSize)
        fail("long-value descriptor of " + std::to_string(n) + " bytes (needs 12)");
    const LongValueRef ref = DecodeLongValueRef(p);
    const uint32_t length = ref.length;
    const uint8_t kind = ref.kind;
    // The product is taken in 64 bits because page count times page size can pass 2^32, for
    // example 4096-byte pages times 2,000,000 pages.
    if (uint64_t(length) > uint64_t(store.PageCount()) * store.PageSize())
        fail("long value of " + std::to_string(length) + " bytes is larger than the file");

    if (kind == kLvInline) {
        // This cannot underflow, because n >= kLvDescriptorSize here. For example, n = 20 with a
        // 12-byte descriptor leaves 8 bytes, so a length of 8 fits and 9 fails.
        if (n - kLvDescriptorSize < length)
            fail("inline long value of " + std::to_string(length) + " bytes runs past its row");
        out.assign(reinterpret_cast<const char*>(p + kLvDescriptorSize), length);
        return;
    }
    uint32_t row = ref.row;
    uint32_t page = ref.page;
    if (kind == kLvSingle) {
        RowSlot slot;
        std::string why;
        if (!TryRowAt(store, page, row, slot, why))
            fail("the long value" + why);
        // A row shorter than the declared length gives a shorter value without failing; a longer
        // row is cut at the length.
        out.assign(reinterpret_cast<const char*>(slot.data), std::min<size_t>(slot.size, length));
        return;
    }
    // The message shows the raw kind byte taken straight from the descriptor.
    if (kind != kLvChain)
        fail("unknown long-value kind " + std::to_string(p[kLvKindOffset]));
    // The declared length is only trusted as far as the chain bears it out.
    out.reserve(std::min<size_t>(length, kMaxReserve));
    // The key packs the page above an 8-bit row number, so each page and row pair is inserted
    // once; a repeat means the chain has come back to a row it already read.
    std::unordered_set<uint32_t> visited;  // page << 8 | row
    while (true) {
        if (!visited.insert(page << 8 | row).second)
            fail("the long-value chain loops back to page " + std::to_string(page) + ", row " +
                 std::to_string(row));
        RowSlot slot;
        std::string why;
        if (!TryRowAt(store, page, row, slot, why))
            fail("the long-value chain" + why);
        if (slot.size < kLvChainHeader)
            fail("long-value chain row on page " + std::to_string(page) + " is too short");
        // Each chain row starts with a header: byte 0 is the next row, and bytes 1 to 3 are the
        // next page as a 24-bit number.
        uint32_t nextRow = slot.data[0];
        uint32_t nextPage = Get24(slot.data + 1);
        size_t payload = slot.size - kLvChainHeader;
        // The cap keeps `out` at or below `length`, so `length - out.size()` never underflows.
        // Example: length 10, first payload 6 appends 6, second payload 8 appends only 4, and the
        // loop then stops at 10.
        out.append(reinterpret_cast<const char*>(slot.data + kLvChainHeader),
                   std::min<size_t>(payload, length - out.size()));
        // Next page 0 marks the last row; reaching the declared length also ends the walk, even if
        // the chain goes on.
        if (nextPage == 0 || out.size() >= length)
            break;
        // A row that adds no bytes but links onward makes no progress, so it is rejected.
        if (payload == 0)
            fail("long-value chain has an empty row on page " + std::to_string(page));
        page = nextPage;
        row = nextRow;
    }
    // The chain ended before the declared length was reached.
    if (out.size() < length)
        fail("long-value chain ends after " + std::to_string(out.size()) + " of " + std::to_string(length) +
             " bytes");
}

}  // namespace jet
