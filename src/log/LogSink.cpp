/*
 * Maps a target's kind to the matching transport's opener; None, or any unlisted value, yields a
 * null sink.
 */
#include "log/LogSink.h"

namespace qmlog {

std::unique_ptr<TLogSink> OpenSink(const TLogTarget& target)
{
    switch (target.kind) {
    case TLogTarget::Kind::Tcp:
        return TTcpLogSink::Connect(target.host, target.port, target.timeoutMs);
    case TLogTarget::Kind::File:
        return TFileLogSink::Open(target.fileName);
    case TLogTarget::Kind::None:
        break;
    }
    return nullptr;
}

}  // namespace qmlog
