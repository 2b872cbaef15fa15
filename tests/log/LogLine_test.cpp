/*
 * Tests the single-line text format, and how a log target is chosen from a connection string or
 * from environment variables. EscapeField must keep each entry on one line. FormatLogLine joins a
 * UTC millisecond timestamp, the app, the session, the kind name, the title and the text with tabs
 * and ends the line with a newline. ParseConnections accepts tcp, file and none with range-checked
 * options. TargetFromEnvironment gives a file variable precedence over a connections variable and
 * falls back to a TCP viewer on the default port.
 */
#include "log/LogLine.h"
#include "log/LogTarget.h"
#include "platform/Process.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace qmlog;

TEST(LogLine, EscapesKeepOneEntryOnOneLine)
{
    struct Case {
        std::string text, expected;
    };
    // Backslashes are doubled and control bytes, DEL included, become \t, \r, \n or \xHH; bytes
    // from 0x80 upward pass through, so UTF-8 text is kept.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a\tb", "a\\tb"},
        {"CREATE TABLE t (\r\n[a] INTEGER)", "CREATE TABLE t (\\r\\n[a] INTEGER)"},
        {"C:\\maps\\n", "C:\\\\maps\\\\n"},  // a backslash never reads as an escape
        {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
        {"\x7F", "\\x7F"},
        {"Stra\xC3\x9F"
         "e",
         "Stra\xC3\x9F"
         "e"},  // UTF-8 passes unchanged
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeField(c.text), c.expected) << c.expected;
}

TEST(LogLine, SixFieldsWithUtcTime)
{
    // 2009-03-05 14:30:00.007 UTC
    auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1236263400007LL));
    EXPECT_EQ(FormatTimestamp(when), "2009-03-05T14:30:00.007Z");
    EXPECT_EQ(FormatLogLine(when, "quenmark", "Main", TLogEntryKind::Sql, "Creating Table",
                            "CREATE TABLE a ([x] INTEGER PRIMARY KEY)"),
              "2009-03-05T14:30:00.007Z\tquenmark\tMain\tSQL\tCreating Table\t"
              "CREATE TABLE a ([x] INTEGER PRIMARY KEY)\n");
    // The app field is escaped too; an empty title and an empty text leave two adjacent tabs
    // before the newline.
    EXPECT_EQ(FormatLogLine(when, "a\tb", "Main", TLogEntryKind::Separator, "", ""),
              "2009-03-05T14:30:00.007Z\ta\\tb\tMain\tSEPARATOR\t\t\n");
    EXPECT_STREQ(KindName(TLogEntryKind::EnterMethod), "ENTER");
    EXPECT_STREQ(KindName(TLogEntryKind::LeaveMethod), "LEAVE");
    EXPECT_STREQ(KindName(TLogEntryKind::Message), "MESSAGE");
}

TEST(LogTarget, ConnectionStrings)
{
    using K = TLogTarget::Kind;
    struct Case {
        const char* text;
        K kind;
        const char* host;
        int port;
        int timeout;
        const char* file;
    };
    const Case valid[] = {
        {"tcp()", K::Tcp, "127.0.0.1", 4228, 200, ""},
        {" tcp( port = 5000 , timeout=50 ) ", K::Tcp, "127.0.0.1", 5000, 50, ""},
        {"tcp(host=127.0.0.2,port=1)", K::Tcp, "127.0.0.2", 1, 200, ""},
        {"file(filename=/tmp/run.log)", K::File, "127.0.0.1", 4228, 200, "/tmp/run.log"},
        {"none()", K::None, "127.0.0.1", 4228, 200, ""},
    };
    for (const Case& c : valid) {
        auto t = ParseConnections(c.text);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(t->kind, c.kind) << c.text;
        EXPECT_EQ(t->host, c.host) << c.text;
        EXPECT_EQ(t->port, c.port) << c.text;
        EXPECT_EQ(t->timeoutMs, c.timeout) << c.text;
        EXPECT_EQ(t->fileName, c.file) << c.text;
    }
    // The edges: port 0 and 65536 are rejected while 1 and 5000 are accepted, and timeout 0 and
    // 10001 are rejected while 50 is accepted.
    const char* invalid[] = {
        "tcp(port=0)",
        "tcp(port=65536)",
        "tcp(port=12x)",
        "tcp(timeout=0)",
        "tcp(timeout=10001)",
        "tcp(host=localhost)",  // numeric only: no name lookup may stall a run
        "tcp(colour=red)",
        "tcp(port)",
        "tcp",
        "",
        "file()",
        "file(port=4)",
        "pipe()",
    };
    for (const char* text : invalid)
        EXPECT_FALSE(ParseConnections(text).has_value()) << text;
}

TEST(LogTarget, EnvironmentChoosesFileThenConnectionsThenViewer)
{
    platform::UnsetEnvironment(kFileVariable);
    platform::UnsetEnvironment(kConnectionsVariable);
    EXPECT_EQ(TargetFromEnvironment().kind, TLogTarget::Kind::Tcp);
    EXPECT_EQ(TargetFromEnvironment().port, kDefaultPort);

    platform::SetEnvironment(kConnectionsVariable, "tcp(port=5001)");
    EXPECT_EQ(TargetFromEnvironment().port, 5001);
    platform::SetEnvironment(kConnectionsVariable, "tcp(port=bad)");
    // A connections value that does not parse gives None, not the default viewer.
    EXPECT_EQ(TargetFromEnvironment().kind, TLogTarget::Kind::None);

    platform::SetEnvironment(kFileVariable, "/tmp/a,b).log");  // any name, taken whole
    TLogTarget t = TargetFromEnvironment();
    EXPECT_EQ(t.kind, TLogTarget::Kind::File);
    EXPECT_EQ(t.fileName, "/tmp/a,b).log");

    // The connections variable still holds "tcp(port=bad)" here, so an empty file variable falls
    // through to it, which gives None.
    platform::SetEnvironment(kFileVariable, "");  // empty counts as not set
    EXPECT_EQ(TargetFromEnvironment().kind, TLogTarget::Kind::None);
    // Both variables are removed so that other tests start with neither set.
    platform::UnsetEnvironment(kFileVariable);
    platform::UnsetEnvironment(kConnectionsVariable);
}
