#pragma once
// Decoding text in a Windows code page (936, 1251, ...) to UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class CodePageDecoder {
public:
    explicit CodePageDecoder(std::uint16_t codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // False when the system knows no such code page.
    bool Valid() const;
    std::uint16_t CodePage() const { return codePage_; }

    // Appends the UTF-8 form of `size` bytes to `out`.  A byte that starts no
    // character of the code page, or a character cut off at the end, becomes
    // U+FFFD and decoding goes on with the next byte.
    void Decode(const std::uint8_t* bytes, std::size_t size, std::string& out);

private:
    std::uint16_t codePage_;
    void* converter_ = nullptr;
};

}  // namespace platform
