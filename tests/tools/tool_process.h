#pragma once
// Starts sinevane-render with an argument list (no shell) and collects what it
// says and how it ends.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sinevane {

struct ToolSetup {
    std::string workDir;                    // empty: the test's own
    std::optional<long> fileSizeLimit;      // bytes, as RLIMIT_FSIZE
    std::optional<std::string> stdoutFile;  // opened for writing, e.g. /dev/full
    bool stdoutReaderGone = false;          // a pipe whose reading end is closed
    bool stderrTerminal = false;            // a pseudo-terminal

    ToolSetup& InDir(std::string dir) { workDir = std::move(dir); return *this; }
    ToolSetup& WithFileSizeLimit(long bytes) { fileSizeLimit = bytes; return *this; }
    ToolSetup& WithStdoutFile(std::string path) { stdoutFile = std::move(path); return *this; }
    ToolSetup& WithStdoutReaderGone() { stdoutReaderGone = true; return *this; }
    ToolSetup& WithStderrTerminal() { stderrTerminal = true; return *this; }
};

struct ToolResult {
    int code = -1;   // exit status, -1 when ended by a signal
    int signal = 0;  // the signal that ended it
    std::string out; // standard output, unless redirected
    std::string err; // standard error, also when it is a terminal
};

class ToolProcess {
public:
    ToolProcess(const std::vector<std::string>& args, const ToolSetup& setup = {});
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    void Signal(int signal) const;
    std::string ReadLine(); // the next line of standard output, without its end
    ToolResult Finish(); // reads everything and waits for the end

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string outRead_; // read by ReadLine beyond the line it returned
};

inline ToolResult RunTool(const std::vector<std::string>& args, const ToolSetup& setup = {})
{
    return ToolProcess(args, setup).Finish();
}

} // namespace sinevane
