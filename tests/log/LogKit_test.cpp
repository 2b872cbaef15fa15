/*
 * Tests a logging kit through its public use: a TLogKit holds the destination (a file, a loopback
 * TCP viewer or none) and an enabled flag that starts false, and TLogSession objects named "Main"
 * write entries through it. Each test builds a kit, then a session, enables the kit, writes
 * entries and then checks what arrived. ParseLines turns a file's contents, or what a Listener
 * received, back into six-field Entry records. ConnectAttempts is checked to show that each target
 * is tried at most once. The last test uses the program-wide SiKit and SiMain, so it resets their
 * target when it ends.
 */
#include "log/Log.h"

#include "support/TempDir.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include "support/LogFields.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace qmlog;
using qmtest::ReadFile;
using qmtest::TempDir;

namespace {

// One received line: app, session, title and text are unescaped, while time and kind are kept
// exactly as they arrived.
struct Entry {
    std::string time, app, session, kind, title, text;
};

// Splits received data into entries; a malformed line fails the test.  A
// connection closed while the viewer lagged behind may end in a cut line,
// which a viewer discards (allowCutEnd).
std::vector<Entry> ParseLines(const std::string& data, bool allowCutEnd = false)
{
    std::vector<Entry> entries;
    std::size_t start = 0;
    while (start < data.size()) {
        // Only a tail after the last newline can lack one; a viewer may legitimately be cut off
        // there, so that is where parsing stops.
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) {
            EXPECT_TRUE(allowCutEnd) << "unterminated line";
            break;
        }
        std::vector<std::string> fields = qmtest::SplitLogLine(data.substr(start, end - start));
        // A line with a wrong field count is reported but skipped, so later lines are still
        // checked.
        EXPECT_EQ(fields.size(), 6u) << data.substr(start, end - start);
        if (fields.size() == 6)
            entries.push_back({fields[0], qmtest::UnescapeLogField(fields[1]),
                               qmtest::UnescapeLogField(fields[2]), fields[3],
                               qmtest::UnescapeLogField(fields[4]), qmtest::UnescapeLogField(fields[5])});
        // Skips past the newline, so "a\nb\n" yields the lines "a" and then "b".
        start = end + 1;
    }
    return entries;
}

// A loopback TCP listener standing in for the log viewer.
class Listener {
public:
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A zeroed address leaves port 0, so bind lets the kernel pick a free port, which
        // getsockname then reads back into port_.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("cannot listen on the loopback");
        port_ = ntohs(a.sin_port);
    }
    ~Listener()
    {
        CloseClient();
        if (fd_ >= 0)
            ::close(fd_);
    }
    std::uint16_t Port() const { return port_; }

    // Waits up to 5 s for a pending connection; the kit may have connected and written long before
    // this, because the kernel completes connections queued on a listening socket.
    bool Accept()
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1)
            return false;
        client_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }
    // Reads until `lines` line ends have arrived, the peer closes, or 5 s pass.
    std::string Read(std::size_t lines)
    {
        std::string data;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Recounts newlines across all received data on each pass, so a line split across reads is
        // counted only once it is complete.
        while (static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) < lines &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{client_, POLLIN, 0};
            // The short poll lets the loop recheck the 5 s deadline.
            if (::poll(&p, 1, 100) != 1)
                continue;
            char buf[65536];
            ssize_t n = ::read(client_, buf, sizeof buf);
            // A result of 0 means the peer closed and a negative one is an error; either ends the
            // read with what has arrived.
            if (n <= 0)
                break;
            data.append(buf, static_cast<std::size_t>(n));
        }
        return data;
    }
    void CloseClient()
    {
        if (client_ >= 0)
            ::close(client_);
        client_ = -1;
    }
    // Closing the listening socket too means a later connect to this port is refused.
    void CloseAll()
    {
        CloseClient();
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
};

// A port on which, right now, nobody listens.
std::uint16_t FreePort()
{
    // The Listener's destructor closes its socket on return, so the port the kernel just gave out
    // has no listener.
    Listener l;
    return l.Port();
}

// The entries of the table-creation sequence, written through a session.
void WriteTableCreation(TLogSession& s)
{
    // The order and texts here are matched one for one by ExpectTableCreation.
    s.LogSeparator();
    s.EnterMethod("Creating Table ", std::string("ZoneTbl"));
    s.LogFmtMessage("Field %s Type %s from %d", "Name", "VARCHAR(50)", 1);
    s.LogMessage("Default value: Orig: ", "abc", " New: ", "'abc'");
    s.LogSql("Creating Table", "CREATE TABLE ZoneTbl ([ID] INTEGER PRIMARY KEY,\r\n[Name]\tTEXT)");
    s.LeaveMethod("Leaving create table");
}

void ExpectTableCreation(const std::vector<Entry>& e, const std::string& app)
{
    ASSERT_EQ(e.size(), 6u);
    const std::pair<const char*, const char*> expected[] = {
        {"SEPARATOR", ""},
        {"ENTER", "Creating Table ZoneTbl"},
        {"MESSAGE", "Field Name Type VARCHAR(50) from 1"},
        {"MESSAGE", "Default value: Orig: abc New: 'abc'"},
        {"SQL", "CREATE TABLE ZoneTbl ([ID] INTEGER PRIMARY KEY,\r\n[Name]\tTEXT)"},
        {"LEAVE", "Leaving create table"},
    };
    for (std::size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].kind, expected[i].first) << i;
        EXPECT_EQ(e[i].text, expected[i].second) << i;
        // Only the SQL entry, at index 4, carries a title; every other entry has an empty one.
        EXPECT_EQ(e[i].title, i == 4 ? "Creating Table" : "") << i;
        EXPECT_EQ(e[i].app, app);
        EXPECT_EQ(e[i].session, "Main");
        // A UTC timestamp such as "2009-03-05T14:30:00.007Z" is 24 characters: 10 for the date, 1
        // for "T", 12 for the time and 1 for "Z".
        EXPECT_EQ(e[i].time.size(), 24u) << e[i].time;
        EXPECT_EQ(e[i].time.back(), 'Z');
    }
}

// A text piece that counts how often it is turned into text.
struct CountingPiece {
    int* conversions;
    operator std::string_view() const
    {
        // Counts every conversion, so a test can show that a disabled kit never turns its
        // arguments into text.
        ++*conversions;
        return "piece";
    }
};

}  // namespace

TEST(LogKit, FileSinkReceivesEachEntryKindWithItsExactText)
{
    TempDir dir;
    std::string file = dir.File("run.log");
    {
        // The inner scope destroys the first kit before the file is read.
        TLogKit kit("quenmark", TLogTarget::File(file));
        TLogSession s(kit, "Main");
        kit.SetEnabled(true);
        WriteTableCreation(s);
    }
    ExpectTableCreation(ParseLines(ReadFile(file)), "quenmark");

    // A second run appends; a formatted text longer than any small buffer arrives whole.
    TLogKit kit("quenmark", TLogTarget::File(file));
    TLogSession s(kit, "Main");
    kit.SetEnabled(true);
    std::string big(5000, 'x');
    s.LogFmtMessage("%s|%d", big.c_str(), 42);
    auto e = ParseLines(ReadFile(file));
    // The 6 entries of the first run plus this one: the file was appended to, not replaced.
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[6].text, big + "|42");
}

TEST(LogKit, DisabledKitFormatsNothingAndOpensNothing)
{
    TempDir dir;
    std::string file = dir.File("run.log");
    TLogKit kit("quenmark", TLogTarget::File(file));
    TLogSession s(kit, "Main");
    EXPECT_FALSE(kit.Enabled());  // created disabled

    int conversions = 0;
    CountingPiece piece{&conversions};
    s.EnterMethod("Transfer ", piece);
    s.LogMessage(piece, piece);
    s.LeaveMethod(piece);
    s.LogFmtMessage("%s", "x");
    s.LogSql("Insert statement", "INSERT");
    s.LogSeparator();
    EXPECT_EQ(conversions, 0);
    // A disabled kit neither connects nor creates its file.
    EXPECT_EQ(kit.ConnectAttempts(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));

    kit.SetEnabled(true);
    s.EnterMethod("Transfer ", piece);
    EXPECT_EQ(conversions, 1);
    // Entries written after disabling are dropped, so the file ends up with only the ENTER line.
    kit.SetEnabled(false);
    s.LeaveMethod("Leave Transfer");
    auto e = ParseLines(ReadFile(file));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].text, "Transfer piece");
}

TEST(LogKit, ViewerOnLoopbackReceivesTheEntries)
{
    Listener viewer;
    TLogKit kit("quenmark", TLogTarget::Tcp(viewer.Port()));
    TLogSession s(kit, "Main");
    kit.SetEnabled(true);
    WriteTableCreation(s);
    // Accepting only after the writes shows that the entries waited in the connection rather than
    // being lost.
    ASSERT_TRUE(viewer.Accept());
    ExpectTableCreation(ParseLines(viewer.Read(6)), "quenmark");
    EXPECT_EQ(kit.ConnectAttempts(), 1);
}

TEST(LogKit, NoViewerListeningMeansOneAttemptThenSilence)
{
    TLogKit kit("quenmark", TLogTarget::Tcp(FreePort()));
    TLogSession s(kit, "Main");
    kit.SetEnabled(true);
    // 6000 entries to a port with no listener must neither throw nor retry the connection.
    EXPECT_NO_THROW({
        for (int i = 0; i < 2000; ++i) {
            s.EnterMethod("Transfer ", "ZoneTbl");
            s.LogFmtMessage("Field %s Type %s from %d", "Name", "TEXT", i);
            s.LeaveMethod("Leave Transfer");
        }
    });
    EXPECT_EQ(kit.ConnectAttempts(), 1);

    // A new target gets its own single attempt.
    kit.SetConnections("none()");
    s.LogSeparator();
    EXPECT_EQ(kit.ConnectAttempts(), 1);  // "none" attempts nothing
    EXPECT_FALSE(kit.SetConnections("tcp(port=nonsense)"));
    s.LogSeparator();
    // A rejected connection string also leads to no new attempt.
    EXPECT_EQ(kit.ConnectAttempts(), 1);
}

TEST(LogKit, ViewerGoingAwayMidRunChangesNothing)
{
    std::signal(SIGPIPE, SIG_DFL);  // a SIGPIPE would end this test program
    Listener viewer;
    TLogKit kit("quenmark", TLogTarget::Tcp(viewer.Port()));
    TLogSession s(kit, "Main");
    kit.SetEnabled(true);
    s.EnterMethod("Transfer ", "ZoneTbl");
    ASSERT_TRUE(viewer.Accept());
    ASSERT_EQ(ParseLines(viewer.Read(1)).size(), 1u);

    // With both sockets closed, later writes by the kit fail on a dead connection.
    viewer.CloseAll();
    std::string row(4000, 'r');
    EXPECT_NO_THROW({
        for (int i = 0; i < 500; ++i)
            s.LogMessage("row ", row);
    });
    s.LeaveMethod("Leave Transfer");
    EXPECT_EQ(kit.ConnectAttempts(), 1);  // no reconnecting
}

// A viewer that accepts nothing and reads nothing must not hold the run up:
// the socket fills, later entries are dropped, every line that arrives is whole.
TEST(LogKit, ViewerThatDoesNotReadNeverBlocksTheRun)
{
    Listener viewer;
    std::size_t sent = 0;
    {
        TLogKit kit("quenmark", TLogTarget::Tcp(viewer.Port()));
        TLogSession s(kit, "Main");
        kit.SetEnabled(true);
        std::string row(1000, 'r');
        // The viewer neither accepts nor reads until the kit is gone, so only the kernel's buffers
        // can take these entries.
        for (int i = 0; i < 30000; ++i, ++sent)
            s.LogMessage(std::to_string(i), " ", row);
    }  // 30 MB offered; the kit closes after a bounded last flush
    ASSERT_TRUE(viewer.Accept());
    // Reading stops after sent lines, at the peer's close or after 5 s; a cut last line is
    // tolerated.
    auto e = ParseLines(viewer.Read(sent), true);
    ASSERT_FALSE(e.empty());
    // Fewer entries than were written shows that some were dropped instead of the loop blocking.
    EXPECT_LT(e.size(), sent);
    EXPECT_EQ(e[0].text.substr(0, 2), "0 ");
    long previous = -1;
    for (const Entry& entry : e) {
        long n = std::stol(entry.text);
        // Strictly rising numbers mean that dropping leaves gaps but never repeats or reorders
        // entries.
        EXPECT_GT(n, previous);
        // Each text is the number, one blank and the 1000-character row, e.g. "17 r…" is 2 + 1 +
        // 1000 = 1003 characters.
        EXPECT_EQ(entry.text.size(), std::to_string(n).size() + 1 + 1000);
        previous = n;
    }
}

TEST(LogKit, ProgramSessionMainStartsDisabledAndNamesTheProgram)
{
    // SiMain and SiKit are program-wide; they start disabled and carry the app name "test_log".
    EXPECT_EQ(SiMain().Name(), "Main");
    EXPECT_FALSE(SiKit().Enabled());
    EXPECT_EQ(SiKit().AppName(), "test_log");

    TempDir dir;
    std::string file = dir.File("main.log");
    SiKit().SetTarget(TLogTarget::File(file));
    // Written before SiEnable, so it must not reach the file.
    SiMain().LogMessage("before");  // not yet enabled
    SiEnable(true);
    SiMain().LogSql("Creating Index", "CREATE INDEX i ON t ([c])");
    SiEnable(false);
    // Leaves the shared kit without a file target once this test's TempDir goes away.
    SiKit().SetTarget(TLogTarget::None());
    auto e = ParseLines(ReadFile(file));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].app, "test_log");
    EXPECT_EQ(e[0].title, "Creating Index");
    EXPECT_EQ(e[0].text, "CREATE INDEX i ON t ([c])");
}
