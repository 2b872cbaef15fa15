#include "jet/Header.h"

#include <cstring>
#include <string>

#include "jet/Bytes.h"
#include "jet/Error.h"
#include "jet/Format.h"
#include "jet/PageFile.h"
#include "jet/Rc4.h"

namespace jet {
namespace {

constexpr size_t kMinHeaderBytes = kHeaderMaskStart + kHeaderMaskLengthJet4;

}  // namespace

Header ReadHeader(const PageFile& file)
{
    const std::string& path = file.Path();
    if (file.Size() < kMinHeaderBytes)
        throw Error(path + ": too short to be an Access database");
    const uint8_t* raw = file.Bytes();
    bool jetName = std::memcmp(raw + kHeaderNameOffset, kHeaderJetName, kHeaderNameLength) == 0;
    bool aceName = std::memcmp(raw + kHeaderNameOffset, kHeaderAceName, kHeaderNameLength) == 0;
    if (std::memcmp(raw, kHeaderMagic, sizeof kHeaderMagic) != 0 || (!jetName && !aceName))
        throw Error(path + ": not an Access (Jet) database");

    Header h;
    h.version = raw[kHeaderVersion];
    if (h.version != kVersionJet3 && h.version != kVersionJet4 && h.version != kVersionAce12 &&
        h.version != kVersionAce14 && h.version != kVersionAce16 && h.version != kVersionAce17)
        throw Error(path + ": unknown database version " + std::to_string(h.version));
    bool jet3 = h.version == kVersionJet3;

    uint8_t clear[kHeaderMaskStart + kHeaderMaskLengthJet4];
    std::memcpy(clear, raw, sizeof clear);
    Rc4 mask(kHeaderMaskKey.data(), kHeaderMaskKey.size());
    mask.Apply(clear + kHeaderMaskStart, jet3 ? kHeaderMaskLengthJet3 : kHeaderMaskLengthJet4);

    h.codePage = Get16(clear + kHeaderCodePage);
    h.databaseKey = Get32(clear + kHeaderDatabaseKey);

    if (jet3) {
        for (size_t n = 0; n < kHeaderPasswordLengthJet3; ++n)
            if (clear[kHeaderPassword + n] != 0)
                h.hasPassword = true;
    } else {
        h.creationDate = GetDouble(clear + kHeaderCreationDate);
        // The password area is also XOR-ed with the creation date truncated to
        // an int32, repeated.
        int32_t dateMask = 0;
        if (h.creationDate > -2147483648.0 && h.creationDate < 2147483648.0)
            dateMask = int32_t(h.creationDate);
        uint8_t maskBytes[4] = {uint8_t(dateMask), uint8_t(uint32_t(dateMask) >> 8),
                                uint8_t(uint32_t(dateMask) >> 16), uint8_t(uint32_t(dateMask) >> 24)};
        // ACE 12 and later keep other data in the area; only the Jet 4 layout is checked.
        if (h.version == kVersionJet4) {
            for (size_t n = 0; n < kHeaderPasswordLengthJet4; ++n)
                if ((clear[kHeaderPassword + n] ^ maskBytes[n % 4]) != 0)
                    h.hasPassword = true;
        }
    }
    return h;
}

}  // namespace jet
