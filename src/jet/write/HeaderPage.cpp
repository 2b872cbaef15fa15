// Page 0 layout (Jet 4; "masked" bytes are XOR-ed with an RC4 keystream):
//   0x00  4   00 01 00 00
//   0x04  15  "Standard Jet DB"
//   0x14  1   version, 0x01 = Jet 4
//   0x18  128 masked region:
//     0x18  24  constant 00 01 00 00 01 01 00 00 02 00 .. 05 00 00 00
//     0x3C  2   code page 1252
//     0x3E  4   database encryption key, 0 = pages in clear
//     0x42  40  password area: UTF-16 password XOR the date mask (int32 of the
//               creation date, repeated); all-zero password = bare date mask
//     0x6A  4   build of the engine that made the file
//     0x6E  4   default sort order 09 04 00 00 (General, version 0)
//     0x72  8   creation date (Jet date double)
//   0x98  4   54 06 00 00
//   0x9C  4   "4.0\0"
//   0xE00 512 256 words: 0x0101, then 0x0100 x 255

#include "jet/write/HeaderPage.h"

#include <cmath>
#include <cstring>

#include "jet/write/Format.h"

namespace jet::write {
namespace {

constexpr std::uint8_t kRegionConstant[24] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                              0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                              0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
constexpr std::uint16_t kCodePage1252 = 1252;
constexpr std::size_t kTagOffset = 0x98;
constexpr std::uint32_t kTagValue = 0x654;
constexpr std::size_t kVersionTextOffset = 0x9C;
constexpr std::size_t kWordTableOffset = 0xE00;

}  // namespace

Bytes Rc4Keystream(const std::array<std::uint8_t, 4>& key, std::size_t length)
{
    std::uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<std::uint8_t>(i);
    unsigned j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    Bytes out;
    out.reserve(length);
    unsigned i = 0;
    j = 0;
    for (std::size_t n = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out.push_back(static_cast<char>(s[(s[i] + s[j]) & 0xFF]));
    }
    return out;
}

Bytes BuildHeaderPage(double creationDate, std::uint32_t engineBuild, const std::u16string& password)
{
    Bytes page(kPageSize, '\0');
    std::memcpy(page.data(), kHeaderMagic, sizeof kHeaderMagic);
    std::memcpy(page.data() + kHeaderNameOffset, kHeaderJetName, kHeaderNameLength);
    page[kHeaderVersion] = static_cast<char>(kVersionJet4);

    std::memcpy(page.data() + kHeaderMaskStart, kRegionConstant, sizeof(kRegionConstant));
    SetU16(page, kHeaderCodePage, kCodePage1252);
    // The password area holds the UTF-16LE password, NUL-padded, XOR-ed with
    // the date mask; with no password, the bare date mask.
    for (std::size_t n = 0; n < password.size() && n < kMaxPasswordUnits; ++n)
        SetU16(page, kHeaderPassword + 2 * n, password[n]);
    const auto dateMask = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(creationDate)));
    for (std::size_t n = 0; n < kHeaderPasswordLengthJet4; ++n)
        page[kHeaderPassword + n] ^= static_cast<char>(dateMask >> (8 * (n % 4)));
    SetU32(page, kHeaderBuild, engineBuild);
    SetU32(page, kHeaderSortOrder, kGeneralSortOrder);
    std::uint64_t dateBits;
    std::memcpy(&dateBits, &creationDate, sizeof dateBits);
    SetU32(page, kHeaderCreationDate, static_cast<std::uint32_t>(dateBits));
    SetU32(page, kHeaderCreationDate + 4, static_cast<std::uint32_t>(dateBits >> 32));

    const Bytes mask = Rc4Keystream(kHeaderMaskKey, kHeaderMaskLengthJet4);
    for (std::size_t i = 0; i < kHeaderMaskLengthJet4; ++i)
        page[kHeaderMaskStart + i] ^= mask[i];

    SetU32(page, kTagOffset, kTagValue);
    std::memcpy(page.data() + kVersionTextOffset, "4.0", 4);
    SetU16(page, kWordTableOffset, 0x0101);
    for (std::size_t at = kWordTableOffset + 2; at < kPageSize; at += 2)
        SetU16(page, at, 0x0100);
    return page;
}

}  // namespace jet::write
