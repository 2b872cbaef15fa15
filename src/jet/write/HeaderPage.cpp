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

#include "jet/format/Format.h"
#include "jet/format/Rc4.h"

namespace jet::write {

Bytes BuildHeaderPage(double creationDate, std::uint32_t engineBuild, const std::u16string& password)
{
    Bytes page(kPageSize, '\0');
    std::memcpy(page.data(), kHeaderMagic, sizeof kHeaderMagic);
    std::memcpy(page.data() + kHeaderNameOffset, kHeaderJetName, kHeaderNameLength);
    page[kHeaderVersion] = static_cast<char>(kVersionJet4);

    std::memcpy(page.data() + kHeaderMaskStart, kHeaderMaskedConstant, sizeof(kHeaderMaskedConstant));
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

    ApplyHeaderMask(reinterpret_cast<std::uint8_t*>(page.data()) + kHeaderMaskStart, kHeaderMaskLengthJet4);

    SetU32(page, kHeaderTag, kHeaderTagValue);
    std::memcpy(page.data() + kHeaderVersionText, "4.0", 4);
    SetU16(page, kHeaderWordTable, 0x0101);
    for (std::size_t at = kHeaderWordTable + 2; at < kPageSize; at += 2)
        SetU16(page, at, 0x0100);
    return page;
}

}  // namespace jet::write
