#pragma once
// Processes by number, and the environment.

#include <string>

namespace platform {

// The value of an environment variable in UTF-8; "" when it is not set.
std::string EnvironmentVariable(const char* name);
// Sets (or, with Unset, removes) a variable of this process's environment.
void SetEnvironment(const char* name, const std::string& value);
void UnsetEnvironment(const char* name);

int CurrentProcessId();

// False only when no process with that number runs; a process this one may
// not signal still counts as alive.
bool ProcessAlive(int pid);

}  // namespace platform
