#include "log/LogSink.h"

#include "support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qmlog;
using qmtest::TempDir;

// QM_LOG_FILE may name a pipe (a named pipe, /dev/stderr in a pipeline).
// Neither a missing reader nor a reader that leaves may stall or kill a run.
TEST(LogSink, PipeWithoutReaderIsNotOpenedAndLeavingReaderRaisesNoSigpipe)
{
    std::signal(SIGPIPE, SIG_DFL);  // a SIGPIPE would end this test program
    TempDir dir;
    std::string fifo = dir.File("viewer.pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_EQ(TFileLogSink::Open(fifo), nullptr);  // would wait forever for a reader

    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto sink = TFileLogSink::Open(fifo);
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(sink->Write("first\n"));
    char buf[16] = {};
    EXPECT_EQ(::read(reader, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "first\n");

    ::close(reader);
    EXPECT_FALSE(sink->Write("second\n"));  // EPIPE, reported as failure

    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);  // nothing left behind either
}

// A pipe that fills up because its reader is slow fails the write rather
// than blocking the run.
TEST(LogSink, FullPipeFailsInsteadOfBlocking)
{
    TempDir dir;
    std::string fifo = dir.File("slow.pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto sink = TFileLogSink::Open(fifo);
    ASSERT_NE(sink, nullptr);
    std::string line(64 * 1024, 'x');
    bool failed = false;
    for (int i = 0; i < 64 && !failed; ++i)  // far more than a pipe holds
        failed = !sink->Write(line);
    EXPECT_TRUE(failed);
    ::close(reader);
}
