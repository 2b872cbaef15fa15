/*
 * Gathers a table definition's bytes from its chain of TDEF pages and decodes them into a shared
 * TableDef. ReadDefinitionBytes copies the first page whole and appends each continuation page
 * after its header. It stops at the declared length or the end of the chain, and it fails on a
 * page of another type, a page already seen or too many pages. ReadTableDef then passes the bytes
 * to DecodeTableDef with the store's format and name decoder, prefixes any error with the file
 * path, and sorts the columns.
 */
#include "jet/read/TableDef.h"

#include <algorithm>

#include "jet/format/ByteString.h"
#include "jet/format/Bytes.h"
#include "jet/format/Error.h"
#include "jet/format/TableDef.h"
#include "jet/read/Store.h"

namespace jet {
namespace {

// The most pages one definition may span, counting the first; reaching it is reported the same way
// as a loop.
constexpr size_t kMaxTdefPages = 1024;

Bytes ReadDefinitionBytes(Store& store, uint32_t page, const std::string& name)
{
    const uint32_t pageSize = store.PageSize();
    const uint8_t* p = store.Page(page, ("table '" + name + "'").c_str());
    if (p[0] != kPageTableDef)
        store.Fail("table '" + name + "': page " + std::to_string(page) +
                       " is not a table definition (type " + std::to_string(p[0]) + ")",
                   page, name);
    size_t declared = Get32(p + store.Fmt().tdefLength);
    Bytes buf(reinterpret_cast<const char*>(p), pageSize);
    // The start page counts as visited, so a chain that leads back to it is caught.
    std::vector<uint32_t> visited{page};
    uint32_t next = Get32(p + kTdefNextPage);
    // Stops once the buffer holds the declared length plus one continuation header, or when the
    // chain ends. E.g. 4096-byte pages with 5000 declared: 4096 < 5008, so one more page adds 4088
    // bytes, giving 8184, and the walk stops.
    while (next != 0 && buf.size() < declared + kTdefContinuationHeader) {
        if (std::find(visited.begin(), visited.end(), next) != visited.end() ||
            visited.size() >= kMaxTdefPages)
            store.Fail("table '" + name + "': the definition pages form a loop at page " +
                           std::to_string(next),
                       next, name);
        visited.push_back(next);
        const uint8_t* q = store.Page(next, ("the definition of table '" + name + "'").c_str());
        if (q[0] != kPageTableDef)
            store.Fail("table '" + name + "': continuation page " + std::to_string(next) +
                           " is not a table definition (type " + std::to_string(q[0]) + ")",
                       next, name);
        buf.append(reinterpret_cast<const char*>(q) + kTdefContinuationHeader,
                   pageSize - kTdefContinuationHeader);
        next = Get32(q + kTdefNextPage);
    }
    return buf;
}

}  // namespace

std::shared_ptr<const TableDef> ReadTableDef(Store& store, uint32_t page, const std::string& name)
{
    const Bytes bytes = ReadDefinitionBytes(store, page, name);
    TableDefDecoding how;
    how.format = &store.Fmt();
    // The buffer ends on a page boundary, so it usually runs past the declared length.
    how.exactLength = false;
    how.table = name;
    how.decodeName = [&store](const uint8_t* p, size_t n) {
        std::string out;
        store.Text().DecodeName(p, n, out);
        return out;
    };
    auto def = std::make_shared<TableDef>();
    try {
        DecodeTableDef(bytes, page, how, def.get());
    } catch (const Error& e) {
        // Decoding errors gain the file path as a prefix.
        throw e.WithContext(store.Path() + ": ");
    }
    def->page = page;
    def->name = name;
    // Stable, so columns that share a number keep their stored order.
    std::stable_sort(def->columns.begin(), def->columns.end(),
                     [](const ColumnDef& a, const ColumnDef& b) { return a.number < b.number; });
    return def;
}

}  // namespace jet
