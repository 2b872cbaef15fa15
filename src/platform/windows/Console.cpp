#include "platform/Console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <shellapi.h>

#include "platform/windows/Wide.h"

namespace platform {

namespace {

// How long an empty read waits for a Ctrl-C handler still on its way.
constexpr DWORD kHandlerGraceMs = 100;

// Set by a Ctrl-C (or Ctrl-Break) at the prompt.
volatile LONG promptInterrupted = 0;

BOOL WINAPI OnPromptControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    ::InterlockedExchange(&promptInterrupted, 1);
    return TRUE;  // handled: the program goes on to restore the console
}

// The console without echo and Ctrl-C caught, for as long as it lives;
// everything as it was afterwards, however the prompt ends.
class QuietPrompt {
public:
    QuietPrompt(HANDLE input, DWORD saved) : input_(input), saved_(saved)
    {
        promptInterrupted = 0;
        ::SetConsoleCtrlHandler(OnPromptControl, TRUE);
        ::SetConsoleMode(input_,
                         (saved_ & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    }
    ~QuietPrompt()
    {
        ::SetConsoleMode(input_, saved_);
        ::SetConsoleCtrlHandler(OnPromptControl, FALSE);
    }
    QuietPrompt(const QuietPrompt&) = delete;
    QuietPrompt& operator=(const QuietPrompt&) = delete;

private:
    HANDLE input_;
    DWORD saved_;
};

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i], std::wcslen(wide[i])));
    ::LocalFree(wide);
    return arguments;
}

void PrepareConsole()
{
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    // The same bytes as on POSIX: "\n" stays "\n", in a console and in a file.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool IsTerminal(Stream stream)
{
    const DWORD which = stream == Stream::Input    ? STD_INPUT_HANDLE
                        : stream == Stream::Output ? STD_OUTPUT_HANDLE
                                                   : STD_ERROR_HANDLE;
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

bool ReadHiddenLine(const std::string& prompt, std::string& line, int& endedBySignal)
{
    endedBySignal = 0;
    line.clear();
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (!::GetConsoleMode(input, &saved))
        return false;
    std::wstring wide;
    wide.reserve(256);  // a password this long is not moved between buffers
    bool any = false;
    {
        QuietPrompt quiet(input, saved);
        std::fputs(prompt.c_str(), stderr);
        std::fflush(stderr);
        wchar_t c;
        DWORD n = 0;
        // One character at a time, so that no buffer keeps a copy of the line.
        // Ctrl-C aborts the read, which may come back before the handler has
        // run on its own thread: an aborted read counts as the Ctrl-C.
        for (;;) {
            if (promptInterrupted != 0)
                break;
            if (!::ReadConsoleW(input, &c, 1, &n, nullptr) || n != 1) {
                if (::GetLastError() == ERROR_OPERATION_ABORTED)
                    ::InterlockedExchange(&promptInterrupted, 1);
                else
                    ::Sleep(kHandlerGraceMs);  // a read that ended empty: give a Ctrl-C its moment
                break;
            }
            if (c == L'\x1A' && !any)
                break;  // Ctrl-Z: the end of the input
            any = true;
            if (c == L'\n')
                break;
            if (c != L'\r')
                wide.push_back(c);
        }
    }
    std::fputs("\n", stderr);  // the line the echo would have ended
    if (promptInterrupted != 0) {
        std::fill(wide.begin(), wide.end(), L'\0');
        endedBySignal = SIGINT;
        return false;
    }
    line = Utf8FromWide(wide);
    std::fill(wide.begin(), wide.end(), L'\0');
    return any;
}

}  // namespace platform
