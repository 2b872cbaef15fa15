#pragma once
// Splits a stored row into its columns and decodes their values.
//
// The row layout is described in jet/format/RowLayout.h.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/read/LongValue.h"
#include "jet/read/TableDef.h"
#include "jet/format/Value.h"

namespace jet {

class Store;

class RowDecoder {
public:
    RowDecoder(Store& store, std::shared_ptr<const TableDef> def);

    // Splits the row at [row, row + size) that lives on `page`, slot `slot`
    // (for messages).  Fails on a damaged row.
    void Split(const uint8_t* row, size_t size, uint32_t page, uint32_t slot);

    // Column `i` of the definition's (sorted) columns.
    bool IsNull(size_t i) const { return !fields_[i].present; }
    void Decode(size_t i, Value& out);

    const TableDef& Def() const { return *def_; }

private:
    struct Field {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        bool present = false;
    };
    [[noreturn]] void FailRow(const std::string& what) const;
    CellName Where(size_t column) const;
    void ReadVarOffsets(const uint8_t* row, size_t size, size_t maskBytes, size_t& varAreaEnd);
    // The value of column `i` from its stored bytes [p, p + n).
    void DecodeStored(size_t i, const uint8_t* p, size_t n, Value& out);
    void DecodeExtendedDate(size_t i, const uint8_t* p, size_t n, Value& out);
    // A calculated column: the value behind its header (Format.h).
    void DecodeCalculated(size_t i, Value& out);
    void DecodeCalculatedDecimal(size_t i, const uint8_t* p, size_t n, Value& out);

    Store& store_;
    std::shared_ptr<const TableDef> def_;
    std::vector<Field> fields_;
    std::vector<uint16_t> varOffsets_;  // var count + 1 entries (last = EOD)
    std::string scratch_;
    std::string calculated_;  // a calculated Memo's long value
    uint32_t page_ = 0, slot_ = 0;
};

// Size in the fixed area of a fixed column of type `type` (0 when the type
// has no natural size and the descriptor's length counts).
size_t NaturalSize(JetType type);

}  // namespace jet
