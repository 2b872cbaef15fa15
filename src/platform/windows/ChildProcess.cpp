#include "platform/ChildProcess.h"

#include <windows.h>

#include <algorithm>

#include "platform/SystemError.h"
#include "platform/windows/Wide.h"

namespace platform {

namespace {

constexpr UINT kKilledStatus = 137;  // as a shell reports a SIGKILL
constexpr DWORD kPipeBytes = 64 * 1024;
constexpr DWORD kPollMs = 10;  // how long Finish waits for the child between reads

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// One argument quoted so that the child's CommandLineToArgvW (and the C
// run-time's parser) gives it back unchanged.
void AppendQuoted(std::wstring& line, const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        if (i == argument.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        line += argument[i];
    }
    line += L'"';
}

// This process's environment with `extra` set on top, as the block
// CreateProcessW takes: "NAME=value\0" entries and a closing "\0".
std::wstring EnvironmentBlock(const std::vector<std::string>& extra)
{
    std::vector<std::wstring> extraWide;
    for (const std::string& e : extra)
        extraWide.push_back(WideFromUtf8(e));
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        // Entries such as "=C:=C:\maps" start with "="; the name ends at the next one.
        const std::wstring name = text.substr(0, text.find(L'=', 1) + 1);
        bool replaced = false;
        for (const std::wstring& e : extraWide)
            replaced = replaced || _wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0;
        if (!replaced)
            block.append(text).push_back(L'\0');
    }
    if (strings != nullptr)
        ::FreeEnvironmentStringsW(strings);
    for (const std::wstring& e : extraWide)
        block.append(e).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

// Appends what `pipe` holds now, without waiting for more.  False once
// every writer has closed its end.
bool ReadAvailable(HANDLE pipe, std::string& output)
{
    char buffer[4096];
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available == 0)
            return true;
        DWORD n = 0;
        if (!::ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &n, nullptr))
            return false;
        output.append(buffer, n);
    }
}

}  // namespace

int ExitStatusOf(int systemStatus)
{
    return systemStatus;
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& environment,
                                                  const std::string& folder, std::error_code& error)
{
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, kPipeBytes)) {
        error = LastError();
        return nullptr;
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::wstring wideProgram = WideFromUtf8(program);
    std::wstring commandLine;
    AppendQuoted(commandLine, wideProgram);
    for (const std::string& a : arguments) {
        commandLine += L' ';
        AppendQuoted(commandLine, WideFromUtf8(a));
    }
    std::wstring block = EnvironmentBlock(environment);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION info{};
    // Detached: the child gets no console of its own.  Its output goes to
    // the pipe anyway, and a console host started for it would outlive a
    // child killed while it starts, holding this program's own output open.
    const std::wstring wideFolder = WideFromUtf8(folder);
    const BOOL started = ::CreateProcessW(wideProgram.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, block.data(),
                                          folder.empty() ? nullptr : wideFolder.c_str(), &startup, &info);
    if (!started)
        error = LastError();
    ::CloseHandle(writeEnd);
    if (nothing != INVALID_HANDLE_VALUE)
        ::CloseHandle(nothing);
    if (!started) {
        ::CloseHandle(readEnd);
        return nullptr;
    }
    ::CloseHandle(info.hThread);
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->id_ = int(info.dwProcessId);
    child->process_ = reinterpret_cast<std::intptr_t>(info.hProcess);
    child->output_ = reinterpret_cast<std::intptr_t>(readEnd);
    error.clear();
    return child;
}

void ChildProcess::Kill()
{
    if (!finished_ && ::TerminateProcess(Handle(process_), kKilledStatus))
        killed_ = true;
}

int ChildProcess::Finish(std::string& output)
{
    if (finished_)
        return -1;
    // Reads until the child has ended, not until the pipe reports its end:
    // a process the child started (or one that inherited the pipe from
    // anywhere) may hold the write end long after the child is gone.
    const HANDLE process = Handle(process_);
    const HANDLE pipe = Handle(output_);
    for (;;) {
        const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        const bool open = ReadAvailable(pipe, output);
        if (ended || !open)
            break;
        ::WaitForSingleObject(process, kPollMs);
    }
    ::CloseHandle(pipe);
    ::WaitForSingleObject(process, INFINITE);
    DWORD status = 0;
    const bool known = ::GetExitCodeProcess(process, &status);
    ::CloseHandle(process);
    finished_ = true;
    return killed_ || !known ? -1 : int(status);
}

}  // namespace platform
