#include "log/LogSink.h"

namespace qmlog {

std::unique_ptr<TFileLogSink> TFileLogSink::Open(const std::string& fileName)
{
    // A named pipe nobody reads fails to open at once instead of waiting for
    // a reader.
    std::error_code error;
    platform::File file = platform::File::Open(fileName, platform::OpenMode::Append, error);
    if (!file.IsOpen())
        return nullptr;
    return std::unique_ptr<TFileLogSink>(new TFileLogSink(std::move(file)));
}

TFileLogSink::~TFileLogSink() = default;

bool TFileLogSink::Write(std::string_view line)
{
    // A full pipe, or one whose reader has gone, counts as failed: the run
    // must not wait, and no signal is raised.
    std::error_code error;
    return file_.Write(line.data(), line.size(), error);
}

}  // namespace qmlog
