#include "platform/CodePage.h"

#include <windows.h>

#include "platform/windows/Wide.h"

namespace platform {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Some code pages refuse the strict flag; they are decoded without it.
bool ToWide(UINT codePage, const std::uint8_t* bytes, std::size_t size, std::wstring& wide)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, int(size), nullptr, 0);
    DWORD flags = MB_ERR_INVALID_CHARS;
    if (n == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        n = ::MultiByteToWideChar(codePage, flags, text, int(size), nullptr, 0);
    }
    if (n <= 0)
        return false;
    wide.resize(std::size_t(n));
    return ::MultiByteToWideChar(codePage, flags, text, int(size), wide.data(), n) == n;
}

}  // namespace

CodePageDecoder::CodePageDecoder(std::uint16_t codePage) : codePage_(codePage) {}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::Valid() const
{
    return ::IsValidCodePage(codePage_) != 0;
}

void CodePageDecoder::Decode(const std::uint8_t* bytes, std::size_t size, std::string& out)
{
    if (!Valid() || size == 0)
        return;
    std::wstring wide;
    if (ToWide(codePage_, bytes, size, wide)) {
        out += Utf8FromWide(wide);
        return;
    }
    // A byte the code page cannot start a character with, or a character cut
    // off: one character at a time, U+FFFD for each byte that fails.
    for (std::size_t i = 0; i < size;) {
        const std::size_t length = i + 1 < size && ::IsDBCSLeadByteEx(codePage_, bytes[i]) ? 2 : 1;
        if (ToWide(codePage_, bytes + i, length, wide)) {
            out += Utf8FromWide(wide);
            i += length;
        } else {
            out += kReplacement;
            ++i;
        }
    }
}

}  // namespace platform
