/*
 * Reads a cell's long value from its 12-byte descriptor. The low 30 bits of the first u32 give the
 * length, and the top two bits of byte 3 choose where the data is: inline after the descriptor, in
 * one row elsewhere, or in a chain of rows each linking to the next. Every fault goes through
 * Store::Fail, which throws, so no step runs after a failed check.
 */
#include "jet/LongValue.h"

#include <algorithm>
#include <unordered_set>

#include "jet/Bytes.h"
#include "jet/DataPage.h"
#include "jet/Store.h"

namespace jet {
namespace {

constexpr uint32_t kLengthMask = 0x3FFFFFFF;
constexpr uint8_t kKindMask = 0xC0;
constexpr uint8_t kKindInline = 0x80;
constexpr uint8_t kKindSingleRow = 0x40;
constexpr uint8_t kKindChain = 0x00;
constexpr size_t kKindOffset = 3;
constexpr size_t kRowOffset = 4;
constexpr size_t kPageOffset = 5;
constexpr size_t kChainHeader = 4;
constexpr size_t kMaxReserve = size_t(1) << 24;

}  // namespace

// Names the cell for error messages; both the table and the column pointer must be set.
std::string CellName::Text() const
{
    return "table '" + *table + "', page " + std::to_string(page) + ", row " + std::to_string(row) +
           ", column '" + *column + "'";
}

void ReadLongValue(const Store& store, const uint8_t* p, size_t n, std::string& out, const CellName& cell)
{
    out.clear();
    auto fail = [&](const std::string& what) { store.Fail(cell.Text() + ": " + what); };
    if (n == 0)
        return;
    if (n < kLongValueDescriptorSize)
        fail("long-value descriptor of " + std::to_string(n) + " bytes (needs 12)");
    uint32_t length = Get32(p) & kLengthMask;
    uint8_t kind = p[kKindOffset] & kKindMask;
    // A length larger than all the file's pages together is rejected before anything is reserved
    // or copied.
    if (uint64_t(length) > uint64_t(store.PageCount()) * store.PageSize())
        fail("long value of " + std::to_string(length) + " bytes is larger than the file");

    if (kind == kKindInline) {
        if (n - kLongValueDescriptorSize < length)
            fail("inline long value of " + std::to_string(length) + " bytes runs past its row");
        out.assign(reinterpret_cast<const char*>(p + kLongValueDescriptorSize), length);
        return;
    }
    // The row number is byte 4 and the page is a 24-bit number in bytes 5 to 7.
    uint32_t row = p[kRowOffset];
    uint32_t page = Get24(p + kPageOffset);
    if (kind == kKindSingleRow) {
        RowSlot slot;
        std::string why;
        if (!TryRowAt(store, page, row, slot, why))
            fail("the long value" + why);
        // A row shorter than the declared length yields a shorter value without a fault.
        out.assign(reinterpret_cast<const char*>(slot.data), std::min<size_t>(slot.size, length));
        return;
    }
    if (kind != kKindChain)
        fail("unknown long-value kind " + std::to_string(p[kKindOffset]));
    // The declared length is only trusted as far as the chain bears it out.
    out.reserve(std::min<size_t>(length, kMaxReserve));
    // Page numbers are 24 bits, so page << 8 | row is distinct for each row and fits in 32 bits;
    // meeting it a second time means the chain loops.
    std::unordered_set<uint32_t> visited;  // page << 8 | row
    while (true) {
        if (!visited.insert(page << 8 | row).second)
            fail("the long-value chain loops back to page " + std::to_string(page) + ", row " +
                 std::to_string(row));
        RowSlot slot;
        std::string why;
        if (!TryRowAt(store, page, row, slot, why))
            fail("the long-value chain" + why);
        if (slot.size < kChainHeader)
            fail("long-value chain row on page " + std::to_string(page) + " is too short");
        // Each chain row starts with the next row number and the 24-bit next page, followed by its
        // payload.
        uint32_t nextRow = slot.data[0];
        uint32_t nextPage = Get24(slot.data + 1);
        size_t payload = slot.size - kChainHeader;
        // Each append is capped at what remains: with length 5000 and payloads of 4000 and 1500,
        // the second row adds only 1000 and the loop stops.
        out.append(reinterpret_cast<const char*>(slot.data + kChainHeader),
                   std::min<size_t>(payload, length - out.size()));
        if (nextPage == 0 || out.size() >= length)
            break;
        // An empty row that still links onward would add nothing, so it is treated as a fault.
        if (payload == 0)
            fail("long-value chain has an empty row on page " + std::to_string(page));
        page = nextPage;
        row = nextRow;
    }
    if (out.size() < length)
        fail("long-value chain ends after " + std::to_string(out.size()) + " of " + std::to_string(length) +
             " bytes");
}

}  // namespace jet
