/*
 * Validates and unmasks page 0. ReadHeader checks the file's size, magic bytes, engine name and
 * version. It then copies the masked region into a local buffer, unmasks it, and extracts the code
 * page, database key, creation date and password area. PasswordMatches compares a candidate
 * against those password bytes. Both functions zero their local buffers before returning.
 */
#include "jet/read/Header.h"

#include <cstring>
#include <string>

#include "jet/format/Bytes.h"
#include "jet/format/Error.h"
#include "jet/format/Format.h"
#include "jet/read/MappedFile.h"
#include "jet/format/Rc4.h"
#include "jet/format/TextEncode.h"

namespace jet {
namespace {

// The longer Jet 4 region is required for every version, so unmasking and reading either layout
// stay inside the file.
constexpr size_t kMinHeaderBytes = kHeaderMaskStart + kHeaderMaskLengthJet4;

}  // namespace

Header ReadHeader(const MappedFile& file)
{
    const std::string& path = file.Path();
    if (file.Size() < kMinHeaderBytes)
        throw Error(path + ": too short to be an Access database");
    const uint8_t* raw = file.Bytes();
    bool jetName = std::memcmp(raw + kHeaderNameOffset, kHeaderJetName, kHeaderNameLength) == 0;
    bool aceName = std::memcmp(raw + kHeaderNameOffset, kHeaderAceName, kHeaderNameLength) == 0;
    // The magic bytes and one of the two engine names must both match.
    if (std::memcmp(raw, kHeaderMagic, sizeof kHeaderMagic) != 0 || (!jetName && !aceName))
        throw Error(path + ": not an Access (Jet) database");

    Header h;
    h.version = raw[kHeaderVersion];
    if (h.version != kVersionJet3 && h.version != kVersionJet4 && h.version != kVersionAce12 &&
        h.version != kVersionAce14 && h.version != kVersionAce16 && h.version != kVersionAce17)
        throw Error(path + ": unknown database version " + std::to_string(h.version));
    bool jet3 = h.version == kVersionJet3;

    uint8_t clear[kHeaderMaskStart + kHeaderMaskLengthJet4];
    // Unmasking works on a local copy and leaves the mapped file untouched.
    std::memcpy(clear, raw, sizeof clear);
    ApplyHeaderMask(clear + kHeaderMaskStart, jet3 ? kHeaderMaskLengthJet3 : kHeaderMaskLengthJet4);

    h.codePage = Get16(clear + kHeaderCodePage);
    h.databaseKey = Get32(clear + kHeaderDatabaseKey);

    if (jet3) {
        h.passwordLength = kHeaderPasswordLengthJet3;
        for (size_t n = 0; n < kHeaderPasswordLengthJet3; ++n) {
            h.password[n] = clear[kHeaderPassword + n];
            if (h.password[n] != 0)
                h.hasPassword = true;
        }
    } else {
        h.creationDate = GetDouble(clear + kHeaderCreationDate);
        // The password area is also XOR-ed with the creation date truncated to
        // an int32, repeated.
        int32_t dateMask = 0;
        // The range guard keeps the int32 conversion defined; out of range, the mask is 0.
        // Truncation is toward zero, so 36526.75 gives 36526.
        if (h.creationDate > -2147483648.0 && h.creationDate < 2147483648.0)
            dateMask = int32_t(h.creationDate);
        // These are the mask's little-endian bytes. Password byte n is XOR-ed with maskBytes[n %
        // 4].
        uint8_t maskBytes[4] = {uint8_t(dateMask), uint8_t(uint32_t(dateMask) >> 8),
                                uint8_t(uint32_t(dateMask) >> 16), uint8_t(uint32_t(dateMask) >> 24)};
        // ACE 12 and later keep other data in the area; only the Jet 4 layout is checked.
        if (h.version == kVersionJet4) {
            h.passwordLength = kHeaderPasswordLengthJet4;
            for (size_t n = 0; n < kHeaderPasswordLengthJet4; ++n) {
                h.password[n] = clear[kHeaderPassword + n] ^ maskBytes[n % 4];
                if (h.password[n] != 0)
                    h.hasPassword = true;
            }
        }
    }
    std::memset(clear, 0, sizeof clear);
    return h;
}

bool PasswordMatches(const Header& header, const std::string& password)
{
    // The candidate is zero-padded to all 40 bytes, matching the NUL-padded area. The unused tail
    // of a Jet 3 header is zero as well.
    std::array<uint8_t, 40> given{};
    if (header.version == kVersionJet3) {
        // A password exactly as long as the area fits; one longer cannot match.
        if (password.size() > header.passwordLength)
            return false;
        std::memcpy(given.data(), password.data(), password.size());
    } else {
        std::u16string units = Utf8ToUtf16(password);
        // For example, 21 UTF-16 units need 42 bytes, more than the 40-byte area, so they are
        // rejected.
        if (units.size() * 2 > header.passwordLength)
            return false;
        for (size_t n = 0; n < units.size(); ++n) {
            given[2 * n] = uint8_t(units[n]);
            given[2 * n + 1] = uint8_t(units[n] >> 8);
        }
        // The converted copy is wiped before the comparison.
        std::fill(units.begin(), units.end(), u'\0');
    }
    // Every byte is compared, whatever the first difference.
    uint8_t difference = 0;
    for (size_t n = 0; n < given.size(); ++n)
        difference |= uint8_t(given[n] ^ header.password[n]);
    std::memset(given.data(), 0, given.size());
    return difference == 0;
}

}  // namespace jet
