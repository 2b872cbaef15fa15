#pragma once
// Packs rows into one data page (also used for usage-map holder pages, page 1
// and long-value pages).

#include <cstdint>
#include <string_view>
#include <vector>

#include "jet/format/ByteString.h"

namespace jet::write {

class DataPage {
public:
    // `owner`: TDEF page of the table, 0 for map holders, 1 for page 1, kLvalOwner for LVAL pages.
    explicit DataPage(std::uint32_t owner) : owner_(owner) {}

    // Bytes left for rows and their offset-table entries.
    std::uint32_t FreeSpace() const;
    bool Fits(std::size_t rowLength) const;
    std::size_t RowCount() const { return starts_.size(); }
    bool Empty() const { return starts_.empty(); }

    // Appends a row and returns its slot number; the caller checks Fits() first.
    std::uint8_t Add(std::string_view row);
    // Makes room for a row of `length` bytes, to be written at the place
    // returned, and gives its slot number; the caller checks Fits() first.
    char* AddRoom(std::size_t length, std::uint8_t* slot);

    // The 4096-byte page: rows packed downward from the end in slot order.
    Bytes Build() const;

private:
    std::uint32_t owner_;
    Bytes page_;                         // the rows in place, once there is one
    std::vector<std::uint16_t> starts_;  // where each row starts, by slot
    std::size_t used_ = 0;               // bytes of row data
};

}  // namespace jet::write
