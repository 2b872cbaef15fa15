#pragma once
// Page 0: the database header.
//
//   0x00  4   00 01 00 00
//   0x04  15  "Standard Jet DB" (ACE: "Standard ACE DB")
//   0x14  1   version: 0 Jet 3, 1 Jet 4, 2 ACE 12, 3 ACE 14, 5 ACE 16, 6 ACE 17
//   0x18  128 region masked with RC4(C7 DA 39 6B) (Jet 3: 126 bytes), holding:
//   0x3C  2     code page of Jet 3 text
//   0x3E  4     database key; non-zero = pages 1.. are RC4-encoded
//   0x42  40    password area (Jet 3: 20), Jet 4 also XOR-ed with the date mask
//   0x72  8     creation date (Jet 4 only), a Jet date double

#include <array>
#include <cstdint>
#include <string>

namespace jet {

class MappedFile;

struct Header {
    uint8_t version = 0;
    uint16_t codePage = 0;
    uint32_t databaseKey = 0;
    double creationDate = 0;  // 0 for Jet 3
    bool hasPassword = false;
    // The password area in clear (Jet 4: UTF-16LE, Jet 3: 8-bit), NUL-padded.
    // Store wipes it once the password has been checked.
    std::array<uint8_t, 40> password{};
    size_t passwordLength = 0;  // 40 for Jet 4, 20 for Jet 3
};

// True when `password` (UTF-8) is the one the header holds.  Jet 4 compares
// UTF-16 code units, Jet 3 the bytes as given.
bool PasswordMatches(const Header& header, const std::string& password);

// Reads and unmasks page 0; throws Error for a file that is not a Jet/ACE
// database or whose header is cut short.
Header ReadHeader(const MappedFile& file);

}  // namespace jet
