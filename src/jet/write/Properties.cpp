// Property blob (Jet 4):
//   "MR2\0"
//   blocks: u32 block length (incl. these 6 bytes), u16 block type, body
//     0x0080 name pool: u16 byte length + UTF-16LE name, repeated; referred to by index
//     0x0000 the object's own properties, 0x0001 one column's properties:
//       u32 name-part length (6 + name bytes), u16 name byte length, name (empty for 0x0000),
//       entries: u16 entry length (incl. itself), u8 flags (1 = DDL property),
//                u8 Jet type, u16 name index, u16 value length, value

#include "jet/write/Properties.h"

#include <algorithm>

#include "jet/format/TextEncode.h"

namespace jet::write {
namespace {

constexpr char kSignature[] = "MR2";
constexpr std::uint16_t kBlockNames = 0x0080;
constexpr std::uint16_t kBlockObject = 0x0000;
constexpr std::uint16_t kBlockColumn = 0x0001;
constexpr std::uint8_t kDdlProperty = 0x01;
constexpr std::uint32_t kBlockHeader = 6;

void PutBlock(Bytes& out, std::uint16_t type, const Bytes& body)
{
    PutU32(out, static_cast<std::uint32_t>(body.size() + kBlockHeader));
    PutU16(out, type);
    out += body;
}

}  // namespace

Bytes BuildPropertyBlob(const std::vector<ColumnProperties>& columns)
{
    std::vector<std::string> names;
    for (const ColumnProperties& c : columns)
        for (const Property& p : c.properties)
            if (std::find(names.begin(), names.end(), p.name) == names.end())
                names.push_back(p.name);
    if (names.empty())
        return {};

    Bytes out(kSignature, 4);
    Bytes pool;
    for (const std::string& n : names) {
        const Bytes encoded = EncodeUtf16(n);
        PutU16(pool, static_cast<std::uint16_t>(encoded.size()));
        pool += encoded;
    }
    PutBlock(out, kBlockNames, pool);

    Bytes object;
    PutU32(object, kBlockHeader);
    PutU16(object, 0);
    PutBlock(out, kBlockObject, object);

    for (const ColumnProperties& c : columns) {
        if (c.properties.empty())
            continue;
        const Bytes name = EncodeUtf16(c.column);
        Bytes body;
        PutU32(body, static_cast<std::uint32_t>(kBlockHeader + name.size()));
        PutU16(body, static_cast<std::uint16_t>(name.size()));
        body += name;
        for (const Property& p : c.properties) {
            const auto index =
                static_cast<std::uint16_t>(std::find(names.begin(), names.end(), p.name) - names.begin());
            PutU16(body, static_cast<std::uint16_t>(8 + p.value.size()));
            PutU8(body, kDdlProperty);
            PutU8(body, static_cast<std::uint8_t>(p.type));
            PutU16(body, index);
            PutU16(body, static_cast<std::uint16_t>(p.value.size()));
            body += p.value;
        }
        PutBlock(out, kBlockColumn, body);
    }
    return out;
}

}  // namespace jet::write
