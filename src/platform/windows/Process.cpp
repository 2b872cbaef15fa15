/*
 * Windows versions of the process calls: the environment read and written in UTF-16 through the
 * Wide helpers, the process id, and a liveness check by process handle.
 */
#include "platform/Process.h"

#include <windows.h>

#include "platform/windows/Wide.h"

namespace platform {

std::string EnvironmentVariable(const char* name)
{
    const std::wstring wideName = WideFromUtf8(name);
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), DWORD(value.size()));
        // An unset variable and an empty one both give 0 here, and both come back as "".
        if (n == 0)
            return std::string();
        if (n < value.size())
            return Utf8FromWide(value.data(), n);
        // When the buffer is too short, the call returns the size it needs including the
        // terminator, so the next pass fits and returns n < size.
        value.resize(n);
    }
}

void SetEnvironment(const char* name, const std::string& value)
{
    ::SetEnvironmentVariableW(WideFromUtf8(name).c_str(), WideFromUtf8(value).c_str());
}

void UnsetEnvironment(const char* name)
{
    ::SetEnvironmentVariableW(WideFromUtf8(name).c_str(), nullptr);
}

int CurrentProcessId()
{
    return int(::GetCurrentProcessId());
}

bool ProcessAlive(int pid)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (process == nullptr)
        return ::GetLastError() != ERROR_INVALID_PARAMETER;  // no such process; else one we may not query
    DWORD exitCode = 0;
    // A process that has exited reports its exit code instead of STILL_ACTIVE; a process whose
    // code cannot be read counts as not running.
    const bool running = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

}  // namespace platform
