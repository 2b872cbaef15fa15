#pragma once
// Starting another program and collecting what it prints: used by the tools
// and tests that run the command-line program as a user would.

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// The exit status in what std::system or pclose returned: -1 when the
// program did not exit by itself.
int ExitStatusOf(int systemStatus);

class ChildProcess {
public:
    // Starts `program` (a full name) with `arguments`, no shell between.
    // `environment` holds "NAME=value" entries set for the child on top of
    // this process's environment.  The child's standard input reads nothing;
    // its standard output and standard error go, interleaved, to Finish.
    // It runs in `folder`, or in this process's current folder for "".
    // Null, with `error` set, when it cannot be started.
    static std::unique_ptr<ChildProcess> Start(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               const std::vector<std::string>& environment,
                                               const std::string& folder, std::error_code& error);
    // Kills a child still running and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Id() const { return id_; }

    // Ends the child at once, as a power cut would end it: no clean-up of its
    // own runs (SIGKILL, TerminateProcess).
    void Kill();

    // Reads everything the child prints until it ends, and waits for it.
    // Its exit status, or -1 when it was killed or ended by a signal.
    int Finish(std::string& output);

private:
    ChildProcess() = default;
    int id_ = 0;
    std::intptr_t process_ = -1;  // the process handle on Windows
    std::intptr_t output_ = -1;   // the read end of the output pipe
    bool killed_ = false;
    bool finished_ = false;
};

}  // namespace platform
