/*
 * Runs the rendering program as a child process and captures its output through pipes, or through
 * a pseudo-terminal for standard error. The constructor prepares descriptors and arguments before
 * the fork, leaving the child little more than redirection and exec. ReadLine and Finish share
 * outRead_, the output already taken from the pipe. Finish starts from it, closes both reading
 * ends and reaps the child, so it comes last.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace sinevane {

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("cannot start the tool: ") + what);
}

} // namespace

ToolProcess::ToolProcess(const std::vector<std::string>& args, const ToolSetup& setup)
{
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    Check(::pipe2(out, O_CLOEXEC) == 0, "pipe");
    if (setup.stderrTerminal) {
        Check(::openpty(&err[0], &err[1], nullptr, nullptr, nullptr) == 0, "openpty");
        ::fcntl(err[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(err[1], F_SETFD, FD_CLOEXEC);
    } else {
        Check(::pipe2(err, O_CLOEXEC) == 0, "pipe");
    }
    // When a file or a readerless pipe takes its place, out[1] has no writer left after the exec
    // and the parent's close, so the captured output is empty.
    int stdoutFd = out[1];
    if (setup.stdoutFile) {
        stdoutFd = ::open(setup.stdoutFile->c_str(), O_WRONLY | O_CLOEXEC);
        Check(stdoutFd >= 0, "open the standard output file");
    }
    if (setup.stdoutReaderGone) {
        int gone[2];
        Check(::pipe2(gone, O_CLOEXEC) == 0, "pipe");
        ::close(gone[0]);
        stdoutFd = gone[1];
    }

    // Built before the fork, since allocating memory in the child is not safe there. The pointers
    // refer into argv's strings, so argv must stay unchanged until exec.
    std::vector<std::string> argv = {SINEVANE_RENDER};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);

    pid_ = ::fork();
    Check(pid_ >= 0, "fork");
    if (pid_ == 0) {
        // Only calls that are safe between fork and exec.
        if (!setup.workDir.empty() && ::chdir(setup.workDir.c_str()) != 0) ::_exit(127);
        if (setup.fileSizeLimit) {
            const rlimit limit{rlim_t(*setup.fileSizeLimit), rlim_t(*setup.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        }
        ::dup2(stdoutFd, STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    // While the parent held a writing end, reading would never reach the end of the output.
    if (stdoutFd != out[1]) ::close(stdoutFd);
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
}

ToolProcess::~ToolProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Finish();
    }
}

void ToolProcess::Signal(int signal) const
{
    ::kill(pid_, signal);
}

std::string ToolProcess::ReadLine()
{
    // A read of "ab\ncd" returns "ab" and keeps "cd" for the next call. At the end or on an error
    // the unfinished rest is returned, which may be empty.
    for (;;) {
        if (const auto end = outRead_.find('\n'); end != std::string::npos) {
            std::string line = outRead_.substr(0, end);
            outRead_.erase(0, end + 1);
            return line;
        }
        char buffer[4096];
        const ssize_t n = ::read(outFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::exchange(outRead_, {});
        outRead_.append(buffer, std::size_t(n));
    }
}

ToolResult ToolProcess::Finish()
{
    ToolResult result;
    result.out = std::exchange(outRead_, {});
    // Both streams are polled together, so a child that fills one pipe is not stuck while the
    // parent waits on the other.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, std::size_t(n));
            } else if (n == 0 || errno != EINTR) { // a terminal ends with EIO
                ::close(fds[i].fd);
                // poll skips a negative descriptor, so the other stream can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Tells the destructor that there is no child left to kill.
    pid_ = -1;
    if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

} // namespace sinevane
