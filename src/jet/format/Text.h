#pragma once
// Stored text to UTF-8.
//
// Jet 4 text is UTF-16LE, or "compressed": a value that starts with FF FE is
// read byte-wise, each byte one character U+0000-U+00FF, and a 00 byte toggles
// between that mode and plain UTF-16LE.  Jet 3 text is single- or double-byte
// text in the code page the header (or the column) names, read through the
// system's converter for it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/CodePage.h"

namespace jet {

// Appends the UTF-8 form of UTF-16LE code units (surrogate pairs joined, a lone
// surrogate becomes U+FFFD).  An odd trailing byte is ignored.
void AppendUtf16(const uint8_t* p, size_t n, std::string& out);
// Appends the UTF-8 form of one code point.
void AppendCodePoint(uint32_t cp, std::string& out);

class TextDecoder {
public:
    // `forced`: the code page was chosen by the caller and wins over the
    // code pages of columns.
    TextDecoder(bool jet3, uint16_t codePage, bool forced = false);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Replaces `out` with the UTF-8 form of a stored text value.  `codePage`
    // overrides the database code page for Jet 3 text (0 = the database's).
    void Decode(const uint8_t* p, size_t n, std::string& out, uint16_t codePage = 0);
    // Names in table definitions and property blobs: UTF-16LE in Jet 4, never
    // compressed; code-page bytes in Jet 3.
    void DecodeName(const uint8_t* p, size_t n, std::string& out);

    uint16_t CodePage() const { return codePage_; }

private:
    void DecodeCodePage(const uint8_t* p, size_t n, std::string& out, uint16_t codePage);
    // Null when the system has no converter for the code page.
    platform::CodePageDecoder* Converter(uint16_t codePage);

    bool jet3_;
    uint16_t codePage_;
    bool forced_;
    // Converters for the database code page and for the last other one asked for.
    std::unique_ptr<platform::CodePageDecoder> main_;
    std::unique_ptr<platform::CodePageDecoder> other_;
};

}  // namespace jet
