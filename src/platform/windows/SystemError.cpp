/*
 * Wraps the thread's last Windows error in a std::error_code whose category asks the system for
 * the message text and returns it as UTF-8.
 */
#include "platform/SystemError.h"

#include <windows.h>

#include "platform/windows/Wide.h"

namespace platform {

namespace {

// Windows error numbers, described by the system in UTF-8.
class WindowsCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int code) const override
    {
        wchar_t* text = nullptr;
        // With ALLOCATE_BUFFER the system allocates `text` itself, and it must be released with
        // LocalFree. Language 0 lets the system choose.
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        // A code the system cannot describe reads "error " and its number, for example "error
        // 12345".
        std::string result = length > 0 ? Utf8FromWide(text, length) : "error " + std::to_string(code);
        if (text != nullptr)
            ::LocalFree(text);
        // System messages end in a period and CR LF. These are trimmed so the text can be embedded
        // in a sentence.
        while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == '.'))
            result.pop_back();
        return result;
    }
};

}  // namespace

std::error_code LastError()
{
    // A single category object is shared so that codes from separate calls compare equal.
    static const WindowsCategory category;
    return std::error_code(int(::GetLastError()), category);
}

}  // namespace platform
