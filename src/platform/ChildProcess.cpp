/*
 * A child that has not finished is killed and waited for when its object is destroyed; its output
 * is discarded.
 */
#include "platform/ChildProcess.h"

namespace platform {

ChildProcess::~ChildProcess()
{
    if (!finished_) {
        Kill();
        std::string ignored;
        Finish(ignored);
    }
}

}  // namespace platform
