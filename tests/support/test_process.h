#pragma once
// Starts one of our programs with an argument list (no shell) and collects
// what it says and how it ends.

#include <QProcess>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sinevane::test {

struct ProcessSetup {
    std::string WorkDir;                   // empty: the test's own
    std::optional<long> FileSizeLimit;     // bytes, as RLIMIT_FSIZE
    std::optional<std::string> StdoutFile; // opened for writing, e.g. /dev/full
    bool StdoutReaderGone = false;         // a pipe whose reading end is closed
    bool StderrTerminal = false;           // a pseudo-terminal
    bool NoDisplay = false;                // no display of any kind to open a window on

    ProcessSetup& InDir(std::string dir) { WorkDir = std::move(dir); return *this; }
    ProcessSetup& WithFileSizeLimit(long bytes) { FileSizeLimit = bytes; return *this; }
    ProcessSetup& WithStdoutFile(std::string path) { StdoutFile = std::move(path); return *this; }
    ProcessSetup& WithStdoutReaderGone() { StdoutReaderGone = true; return *this; }
    ProcessSetup& WithStderrTerminal() { StderrTerminal = true; return *this; }
    ProcessSetup& WithoutDisplay() { NoDisplay = true; return *this; }
};

struct ProcessResult {
    int Code = -1;   // exit status, -1 when ended by a signal or not started
    int Signal = 0;  // the signal that ended it
    std::string Out; // standard output, unless redirected
    std::string Err; // standard error, also when it is a terminal
};

// Longer than any honest run, also in a sanitized build; a hang then fails
// the test instead of stopping the suite.
constexpr int FinishMilliseconds = 300'000;

class TestProcess {
public:
    TestProcess(const std::string& program, const std::vector<std::string>& args, const ProcessSetup& setup = {});
    ~TestProcess();
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    void Signal(int signal) const;
    long Pid() const { return long(process_.processId()); }
    std::string ReadLine(); // the next line of standard output, without its end
    // Reads everything and waits for the end; kills the program after the time.
    ProcessResult Finish(int milliseconds = FinishMilliseconds);

private:
    QProcess process_;
    int terminal_ = -1; // the pseudo-terminal's controlling side, read by terminalReader_
    std::string terminalText_;
    std::thread terminalReader_;
    bool finished_ = false;
};

// A chroot or a container without /dev/pts offers none.
bool PseudoTerminalsAvailable();

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const ProcessSetup& setup = {})
{
    return TestProcess(program, args, setup).Finish();
}

} // namespace sinevane::test
