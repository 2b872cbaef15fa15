#pragma once
// The reader's view of a table definition (TDEF pages, type 0x02): the
// definition is one logical byte string, the whole first page, then bytes 8..
// of each continuation page (8-byte header 02 01 <free u16> <next u32>).
// ReadTableDef gathers those bytes and decodes them with the format's
// DecodeTableDef (format/TableDef.h, which gives the layout); the columns
// here are in number order.

#include <cstdint>
#include <memory>
#include <string>

#include "jet/format/TableDef.h"

namespace jet {

class Store;

// Reads the definition on page `page`; `name` is used in messages.
std::shared_ptr<const TableDef> ReadTableDef(Store& store, uint32_t page, const std::string& name);

}  // namespace jet
