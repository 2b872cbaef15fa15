/*
 * Parses a property blob into blocks and renders single property values as text. A name-pool block
 * adds names to a list, and entries in later blocks refer to those names by index. Object and
 * column blocks each become one PropertyBlock, and blocks of other types are skipped by their
 * length. Damage is reported through Store::Fail with `where`, and parsing does not go on after
 * it.
 */
#include "jet/read/Properties.h"

#include <cstring>

#include "jet/format/Bytes.h"
#include "jet/format/Format.h"
#include "jet/read/Store.h"

namespace jet {
namespace {

constexpr char kSignatureJet4[4] = {'M', 'R', '2', '\0'};
constexpr char kSignatureJet3[4] = {'K', 'K', 'D', '\0'};
constexpr size_t kSignatureSize = 4;
constexpr size_t kBlockHeader = 6;
constexpr uint16_t kBlockNames = 0x80;
constexpr uint16_t kBlockObject = 0x00;
constexpr uint16_t kBlockColumn = 0x01;
constexpr size_t kEntryHeader = 8;

}  // namespace

std::vector<PropertyBlock> ParseProperties(Store& store, const std::string& blob, const std::string& where)
{
    std::vector<PropertyBlock> blocks;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(blob.data());
    size_t n = blob.size();
    if (n == 0)
        return blocks;
    // An empty blob gives no blocks; any other blob must begin with one of the two 4-byte
    // signatures.
    if (n < kSignatureSize || (std::memcmp(p, kSignatureJet4, kSignatureSize) != 0 &&
                               std::memcmp(p, kSignatureJet3, kSignatureSize) != 0))
        store.Fail(where + ": the property blob has no known signature");
    auto fail = [&](const char* what) {
        store.Fail(where + ": damaged property blob (" + std::string(what) + ")");
    };
    std::vector<std::string> names;
    size_t pos = kSignatureSize;
    // Fewer than 6 bytes left after a block cannot hold a header, so they are ignored.
    while (pos + kBlockHeader <= n) {
        size_t length = Get32(p + pos);
        uint16_t type = Get16(p + pos + 4);
        // Requiring length >= 6 makes `pos` always advance, so the loop ends. Comparing against `n
        // - pos` avoids overflow, because `pos` never passes `n`.
        if (length < kBlockHeader || length > n - pos)
            fail("block length");
        size_t end = pos + length;
        size_t at = pos + kBlockHeader;
        if (type == kBlockNames) {
            // A single stray byte at the end of the pool is ignored.
            while (at + 2 <= end) {
                size_t len = Get16(p + at);
                at += 2;
                if (len > end - at)
                    fail("name pool");
                std::string name;
                store.Text().DecodeName(p + at, len, name);
                names.push_back(std::move(name));
                at += len;
            }
        } else if (type == kBlockObject || type == kBlockColumn) {
            if (at + 6 > end)
                fail("block name");
            size_t namePart = Get32(p + at);
            size_t nameLen = Get16(p + at + 4);
            // The name part counts its own 6 header bytes. For a 4-byte name, namePart is 10 and
            // nameLen is 4; a nameLen above namePart - 6 would read past the part.
            if (namePart < 6 || namePart > end - at || nameLen > namePart - 6)
                fail("block name");
            PropertyBlock block;
            block.isColumn = type == kBlockColumn;
            store.Text().DecodeName(p + at + 6, nameLen, block.column);
            // Jumps by the whole name part, so any padding after the name is skipped.
            at += namePart;
            while (at + kEntryHeader <= end) {
                size_t entryLen = Get16(p + at);
                // entryLen >= 8 guarantees that the entry loop advances.
                if (entryLen < kEntryHeader || entryLen > end - at)
                    fail("entry length");
                Property prop;
                prop.flags = p[at + 2];
                prop.type = JetType{p[at + 3]};
                size_t nameIndex = Get16(p + at + 4);
                size_t valueLen = Get16(p + at + 6);
                if (valueLen > entryLen - kEntryHeader)
                    fail("value length");
                // An index outside the names seen so far leaves the name empty instead of failing.
                // Only pools that come earlier in the blob can supply names.
                if (nameIndex < names.size())
                    prop.name = names[nameIndex];
                prop.value.assign(reinterpret_cast<const char*>(p + at + kEntryHeader), valueLen);
                block.properties.push_back(std::move(prop));
                at += entryLen;
            }
            blocks.push_back(std::move(block));
        }
        // Moves to the next block by the declared length, whatever the body parsing consumed.
        pos = end;
    }
    return blocks;
}

std::string PropertyText(Store& store, const Property& prop)
{
    const uint8_t* v = reinterpret_cast<const uint8_t*>(prop.value.data());
    size_t n = prop.value.size();
    switch (prop.type) {
    case JetType::Text:
    case JetType::Memo: {
        std::string out;
        store.Text().DecodeName(v, n, out);
        return out;
    }
    case JetType::Boolean:
        // True if any byte is nonzero; an empty value gives "False".
        for (size_t i = 0; i < n; ++i)
            if (v[i])
                return "True";
        return "False";
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long: {
        // Integers are decoded by their stored width (Access writes some
        // Integer properties with 4 bytes).
        if (n == 1)
            return std::to_string(int(v[0]));
        if (n == 2)
            return std::to_string(int16_t(Get16(v)));
        if (n == 4)
            return std::to_string(int32_t(Get32(v)));
        // Any other width falls through to the hex form below.
        break;
    }
    default:
        break;
    }
    // Two uppercase hex digits per byte; for example, bytes 0A FF give "0AFF", and an empty value
    // gives "".
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kHex[v[i] >> 4]);
        out.push_back(kHex[v[i] & 15]);
    }
    return out;
}

}  // namespace jet
