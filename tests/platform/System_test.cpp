// Names, processes, clocks and code pages through the platform layer: the
// same results on every system, except where a system's own rules differ by
// design (folder separators).

#include "platform/ChildProcess.h"
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Socket.h"
#include "platform/System.h"
#include "platform/Time.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// The child of the process tests: this test program run with kEchoFilter
// and the variable set prints its arguments, one a line, and the variable's
// value, and ends.
constexpr const char* kEchoVariable = "QM_PLATFORM_TEST_ECHO";
// Makes the child run only the Echo test.
constexpr const char* kEchoFilter = "--gtest_filter=PlatformProcessChild.Echo";

// With the variable unset, as in an ordinary run, this test skips itself.
TEST(PlatformProcessChild, Echo)
{
    const std::string value = platform::EnvironmentVariable(kEchoVariable);
    if (value.empty())
        GTEST_SKIP() << "the child of the process tests";
    platform::PrepareConsole();
    // gtest keeps the arguments as main received them; on Windows those are
    // in the ANSI code page, so the program reads its wide command line.
    std::vector<std::string> arguments = platform::Utf8Arguments(0, nullptr);
    if (!platform::kWindows) {
        const std::vector<std::string> argv = ::testing::internal::GetArgvs();
        arguments.assign(argv.begin() + 1, argv.end());
    }
    for (const std::string& argument : arguments)
        if (argument.rfind("--gtest_", 0) != 0)
            std::printf("echo: [%s]\n", argument.c_str());
    std::printf("echo: %s=%s\n", kEchoVariable, value.c_str());
    std::fflush(stdout);
    // _Exit skips gtest's report and teardown, so the exit status is exactly 7 or 0; fflush first,
    // because _Exit does not flush stdio.
    std::_Exit(value == "fail" ? 7 : 0);
}

std::unique_ptr<platform::ChildProcess> StartEcho(std::vector<std::string> arguments,
                                                  const std::string& value, std::error_code& error)
{
    arguments.insert(arguments.begin(), kEchoFilter);
    // The child's environment gets the one entry "QM_PLATFORM_TEST_ECHO=value".
    return platform::ChildProcess::Start(platform::ExecutablePath(), arguments,
                                         {std::string(kEchoVariable) + "=" + value}, "", error);
}

TEST(PlatformPaths, FolderSeparatorsFollowTheSystem)
{
    // POSIX counts only '/' as a separator, while Windows counts both '/' and '\\'.
    const struct {
        const char* name;
        std::size_t posix, windows;  // the last separator's position
    } cases[] = {
        {"/maps/town.mdb", 5, 5},
        {"C:\\maps\\town.mdb", std::string::npos, 7},
        {"C:/maps\\sub/town.mdb", 11, 11},
        {"sub\\x.dbm", std::string::npos, 3},
        {"town.mdb", std::string::npos, std::string::npos},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::LastPathSeparator(c.name), platform::kWindows ? c.windows : c.posix) << c.name;
}

TEST(PlatformPaths, UnicodeNamesSurviveTheWayToTheFileSystemAndBack)
{
    qmtest::TempDir dir;
    for (const std::string name : {"東京.mdb", "Ünïcödé.dbm", "кафе.dbm"}) {
        const std::string full = dir.File(name);
        qmtest::WriteFile(full, name);
        EXPECT_TRUE(platform::IsRegularFile(full)) << name;
        EXPECT_EQ(qmtest::ReadFile(full), name);
    }
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        listed.push_back(platform::Utf8FromPath(entry.path().filename()));
    std::sort(listed.begin(), listed.end());
    // Sorted by UTF-8 bytes: Ü starts with 0xC3, к with 0xD0 and 東 with 0xE6.
    EXPECT_EQ(listed, (std::vector<std::string>{"Ünïcödé.dbm", "кафе.dbm", "東京.mdb"}));
}

TEST(PlatformPaths, TheProgramKnowsItsOwnFile)
{
    const std::string self = platform::ExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(platform::IsRegularFile(self)) << self;
    EXPECT_NE(self.find("test_platform"), std::string::npos) << self;
}

TEST(PlatformProcess, ArgumentsAndEnvironmentReachTheChildUnchanged)
{
    // Blanks, quotes, a trailing backslash and an empty argument are the cases that need quoting
    // on a Windows command line.
    const std::vector<std::string> arguments{"plain",      "with blank",         "quote\"inside",
                                             "trailing\\", "C:\\maps\\東京.mdb", ""};
    std::error_code error;
    auto child = StartEcho(arguments, "Ünï", error);
    ASSERT_TRUE(child) << error.message();
    const int pid = child->Id();
    std::string output;
    EXPECT_EQ(child->Finish(output), 0) << output;
    std::string expected, echoed;
    for (const std::string& a : arguments)
        expected += "echo: [" + a + "]\n";
    expected += "echo: " + std::string(kEchoVariable) + "=Ünï\n";
    // Collects only the echo lines, skipping gtest's own output in the child.
    for (std::size_t at = output.find("echo: "); at != std::string::npos; at = output.find("echo: ", at + 1))
        echoed += output.substr(at, output.find('\n', at) + 1 - at);
    EXPECT_EQ(echoed, expected) << output;
    // Once Finish returns, the child has been waited for and is gone.
    EXPECT_FALSE(platform::ProcessAlive(pid));
    EXPECT_TRUE(platform::ProcessAlive(platform::CurrentProcessId()));
}

TEST(PlatformProcess, ExitStatusAndKillAreReported)
{
    std::error_code error;
    auto failing = StartEcho({}, "fail", error);
    ASSERT_TRUE(failing) << error.message();
    std::string output;
    EXPECT_EQ(failing->Finish(output), 7);

    // Without the variable the child runs these tests over and over: killed long before it ends.
    auto killed = platform::ChildProcess::Start(
        platform::ExecutablePath(), {"--gtest_filter=PlatformTime.*", "--gtest_repeat=-1"}, {}, "", error);
    ASSERT_TRUE(killed) << error.message();
    killed->Kill();
    // Finish reports a killed child as -1.
    EXPECT_EQ(killed->Finish(output), -1);
    EXPECT_FALSE(platform::ProcessAlive(killed->Id()));

    // Starting a missing program fails at once and sets error.
    EXPECT_FALSE(platform::ChildProcess::Start("/no/such/program", {}, {}, "", error));
    EXPECT_TRUE(error);
}

TEST(PlatformTime, UtcCalendarAndBackAreInverse)
{
    // 2147483647 is the last second a signed 32-bit time_t holds; the next value and 2100 need 64
    // bits.
    const std::time_t cases[] = {0, 951782400 /* 2000-02-29 */, 2147483647, 2147483648LL /* past 2038 */,
                                 4102444800LL /* 2100-01-01 */};
    for (std::time_t t : cases) {
        std::tm calendar{};
        ASSERT_TRUE(platform::UtcCalendar(t, calendar)) << t;
        EXPECT_EQ(platform::SecondsFromUtc(calendar), t);
    }
    std::tm leap{};
    ASSERT_TRUE(platform::UtcCalendar(951782400, leap));
    EXPECT_EQ(leap.tm_year + 1900, 2000);
    EXPECT_EQ(leap.tm_mon + 1, 2);
    EXPECT_EQ(leap.tm_mday, 29);
}

// A multibyte character cut off at the end becomes U+FFFD (EF BF BD); a byte that starts no
// character becomes one U+FFFD, and decoding goes on after it.
TEST(PlatformCodePage, BytesDecodeAsTheCodePageSays)
{
    const struct {
        std::uint16_t codePage;
        std::string bytes, utf8;
    } cases[] = {
        {936, "\xC4\xE3\xBA\xC3", "你好"},
        {1251, "\xEA\xE0\xF4\xE5", "кафе"},
        {932, "\x93\x8C\x8B\x9E", "東京"},
        {936, "a\xC4", "a\xEF\xBF\xBD"},  // a character cut off at the end
        {936,
         "\xFF"
         "b\xC4\xE3",
         "\xEF\xBF\xBD"
         "b你"},  // a byte that starts none, then on
    };
    for (const auto& c : cases) {
        platform::CodePageDecoder decoder(c.codePage);
        ASSERT_TRUE(decoder.Valid()) << c.codePage;
        // The "<" prefix shows that Decode appends to out rather than replacing it.
        std::string out = "<";
        decoder.Decode(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), out);
        EXPECT_EQ(out, "<" + c.utf8) << c.codePage;
    }
    // Code page 1 is not one the decoder can use.
    EXPECT_FALSE(platform::CodePageDecoder(1).Valid());
}

TEST(PlatformSocket, AddressesAndAnUnansweredConnection)
{
    for (const char* good : {"127.0.0.1", "0.0.0.0", "255.255.255.255"})
        EXPECT_TRUE(platform::IsIpv4Address(good)) << good;
    for (const char* bad : {"", "localhost", "127.0.0", "256.0.0.1", "::1", "1.2.3.4 "})
        EXPECT_FALSE(platform::IsIpv4Address(bad)) << bad;
    // Port 1 on the loopback: nobody listens, the refusal comes at once.
    EXPECT_EQ(platform::TcpConnection::Connect("127.0.0.1", 1, 2000), nullptr);
    EXPECT_EQ(platform::TcpConnection::Connect("not an address", 4228, 2000), nullptr);
}

}  // namespace
