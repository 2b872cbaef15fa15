/*
 * Thin wrappers over the C library for environment variables and process ids. setenv always
 * overwrites an existing value.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace platform {

std::string EnvironmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

void SetEnvironment(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

void UnsetEnvironment(const char* name)
{
    ::unsetenv(name);
}

int CurrentProcessId()
{
    return static_cast<int>(::getpid());
}

bool ProcessAlive(int pid)
{
    // Signal 0 only probes. Any result but ESRCH counts as alive, including EPERM for another
    // user's process.
    return !(::kill(pid_t(pid), 0) == -1 && errno == ESRCH);
}

}  // namespace platform
