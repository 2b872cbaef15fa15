/*
 * Starts a program with posix_spawn, its input reading /dev/null and its output and errors both
 * going into one pipe whose read end the parent keeps. Start puts the program's own name first in
 * argv and merges the caller's entries over this process's environment. Finish drains the pipe to
 * its end, then reaps the child; Kill may come before it and does nothing once the child is
 * reaped.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SystemError.h"

extern char** environ;

namespace platform {

namespace {

// This process's environment with `extra` set on top ("NAME=value" each).
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its '=', so "PATH=" does not match "PATHEXT=..."; an entry without '='
        // gives an empty name, which matches any entry of extra, so such an entry is kept only
        // when extra is empty.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& e : extra)
            replaced = replaced || e.compare(0, name.size(), name) == 0;
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The pointers point into texts, which must outlive them and stay unchanged until posix_spawn has
// run; the closing null ends the list as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int ExitStatusOf(int systemStatus)
{
    return WIFEXITED(systemStatus) ? WEXITSTATUS(systemStatus) : -1;
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& environment,
                                                  const std::string& folder, std::error_code& error)
{
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, apart from the dup2 copies on descriptors 1
    // and 2.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = LastError();
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = MergedEnvironment(environment);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envpPointers = Pointers(envp);
    pid_t pid = 0;
    const int rc =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argvPointers.data(), envpPointers.data());
    // The parent's write end is closed whether or not the spawn worked, so the read end reaches
    // end of file once the child and its copies are gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        // posix_spawn returns its error number instead of setting errno.
        error = std::error_code(rc, std::generic_category());
        return nullptr;
    }
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->id_ = int(pid);
    child->output_ = pipeFds[0];
    error.clear();
    return child;
}

void ChildProcess::Kill()
{
    // Only before Finish: once the child is reaped its number may belong to another process.
    if (!finished_ && ::kill(pid_t(id_), SIGKILL) == 0)
        killed_ = true;
}

int ChildProcess::Finish(std::string& output)
{
    if (finished_)
        return -1;
    // Reading to end of file before waiting keeps a child with much output from blocking on a full
    // pipe while the parent waits for it.
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(int(output_), buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, std::size_t(n));
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    ::close(int(output_));
    int status = 0;
    while (::waitpid(pid_t(id_), &status, 0) < 0 && errno == EINTR) {
    }
    finished_ = true;
    // A child ended by a signal, Kill included, gives -1, as ExitStatusOf does; so does a second
    // call.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
