/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page calls, in two passes: one to measure
 * the output and one to fill it.
 */
#include "platform/windows/Wide.h"

#include <windows.h>

namespace platform {

std::wstring WideFromUtf8(const std::string& text)
{
    // Empty input returns at once, because the conversion calls treat a zero length as an error.
    if (text.empty())
        return std::wstring();
    // The first call only measures. A result of 0 (conversion failed) gives an empty string.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8FromWide(const wchar_t* text, std::size_t length)
{
    if (length == 0)
        return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, int(length), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace platform
