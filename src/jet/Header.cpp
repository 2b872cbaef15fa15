/*
 * Parses the fixed header at the start of a Jet database file into a Header and checks a given
 * password against it. ReadHeader validates the file size, magic bytes, engine name and version
 * byte. It then unmasks a local copy of the header region with an RC4 keystream under a constant
 * key, and reads the code page, database key and password bytes from that copy. PasswordMatches
 * encodes a candidate the way the password is stored (raw bytes for Jet 3, UTF-16LE otherwise) and
 * compares all 40 bytes with the stored ones.
 */
#include "jet/Header.h"

#include <cstring>
#include <string>

#include "jet/Bytes.h"
#include "jet/Error.h"
#include "jet/PageFile.h"
#include "jet/Rc4.h"
#include "jet/write/Text.h"

namespace jet {
namespace {

constexpr size_t kMagicOffset = 0x00;
constexpr uint8_t kMagic[4] = {0x00, 0x01, 0x00, 0x00};
constexpr size_t kNameOffset = 0x04;
constexpr char kJetName[] = "Standard Jet DB";
constexpr char kAceName[] = "Standard ACE DB";
constexpr size_t kNameLength = 15;
constexpr size_t kVersionOffset = 0x14;
constexpr size_t kMaskedOffset = 0x18;
constexpr size_t kMaskedLengthJet4 = 128;
constexpr size_t kMaskedLengthJet3 = 126;
constexpr uint8_t kMaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr size_t kCodePageOffset = 0x3C;
constexpr size_t kDatabaseKeyOffset = 0x3E;
constexpr size_t kPasswordOffset = 0x42;
constexpr size_t kPasswordLengthJet4 = 40;
constexpr size_t kPasswordLengthJet3 = 20;
constexpr size_t kCreationDateOffset = 0x72;
// The minimum is 0x18 + 128 = 152 bytes, enough for the whole Jet 4 masked region; it is checked
// for every version because the clear copy below always takes that many bytes.
constexpr size_t kMinHeaderBytes = kMaskedOffset + kMaskedLengthJet4;

}  // namespace

Header ReadHeader(const PageFile& file)
{
    const std::string& path = file.Path();
    if (file.Size() < kMinHeaderBytes)
        throw Error(path + ": too short to be an Access database");
    const uint8_t* raw = file.Bytes();
    // Both names are compared over exactly 15 bytes, so no terminating byte after the name is
    // looked at.
    bool jetName = std::memcmp(raw + kNameOffset, kJetName, kNameLength) == 0;
    bool aceName = std::memcmp(raw + kNameOffset, kAceName, kNameLength) == 0;
    if (std::memcmp(raw + kMagicOffset, kMagic, sizeof kMagic) != 0 || (!jetName && !aceName))
        throw Error(path + ": not an Access (Jet) database");

    Header h;
    h.version = raw[kVersionOffset];
    if (h.version != kVersionJet3 && h.version != kVersionJet4 && h.version != kVersionAce12 &&
        h.version != kVersionAce14 && h.version != 0x05 && h.version != 0x06)
        throw Error(path + ": unknown database version " + std::to_string(h.version));
    bool jet3 = h.version == kVersionJet3;

    // The copy is unmasked instead of the mapped bytes, and it is wiped before returning so the
    // clear password bytes do not stay on the stack.
    uint8_t clear[kMaskedOffset + kMaskedLengthJet4];
    std::memcpy(clear, raw, sizeof clear);
    Rc4 mask(kMaskKey, sizeof kMaskKey);
    // The Jet 3 keystream covers 126 bytes, the Jet 4 and later keystream 128.
    mask.Apply(clear + kMaskedOffset, jet3 ? kMaskedLengthJet3 : kMaskedLengthJet4);

    h.codePage = Get16(clear + kCodePageOffset);
    h.databaseKey = Get32(clear + kDatabaseKeyOffset);

    if (jet3) {
        h.passwordLength = kPasswordLengthJet3;
        for (size_t n = 0; n < kPasswordLengthJet3; ++n) {
            h.password[n] = clear[kPasswordOffset + n];
            if (h.password[n] != 0)
                h.hasPassword = true;
        }
    } else {
        h.creationDate = GetDouble(clear + kCreationDateOffset);
        // The password area is also XOR-ed with the creation date truncated to
        // an int32, repeated.
        int32_t dateMask = 0;
        // The range test keeps the double-to-int32 conversion defined; a NaN or out-of-range date
        // leaves the mask at 0. For example, 36526.75 truncates to 36526 = 0x8EAE, giving mask
        // bytes AE 8E 00 00, which are applied to password bytes 0, 1, 2 and 3 and then repeat.
        if (h.creationDate > -2147483648.0 && h.creationDate < 2147483648.0)
            dateMask = int32_t(h.creationDate);
        uint8_t maskBytes[4] = {uint8_t(dateMask), uint8_t(uint32_t(dateMask) >> 8),
                                uint8_t(uint32_t(dateMask) >> 16), uint8_t(uint32_t(dateMask) >> 24)};
        // ACE 12 and later keep other data in the area; only the Jet 4 layout is checked.
        if (h.version == kVersionJet4) {
            h.passwordLength = kPasswordLengthJet4;
            for (size_t n = 0; n < kPasswordLengthJet4; ++n) {
                h.password[n] = clear[kPasswordOffset + n] ^ maskBytes[n % 4];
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
    // 40 bytes is the longest stored password (Jet 4, 20 UTF-16 units). Bytes past the candidate
    // stay 0, so a shorter password only matches when the stored bytes after it are zero too.
    std::array<uint8_t, 40> given{};
    if (header.version == kVersionJet3) {
        if (password.size() > header.passwordLength)
            return false;
        std::memcpy(given.data(), password.data(), password.size());
    } else {
        std::u16string units = write::Utf8ToUtf16(password);
        // Each UTF-16 unit takes two bytes, so "abc" needs 6 bytes; a candidate longer than the
        // stored area can never match and is rejected before any byte is written.
        if (units.size() * 2 > header.passwordLength)
            return false;
        for (size_t n = 0; n < units.size(); ++n) {
            given[2 * n] = uint8_t(units[n]);
            given[2 * n + 1] = uint8_t(units[n] >> 8);
        }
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
