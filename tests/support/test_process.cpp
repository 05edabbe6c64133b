/*
 * Launches a program through QProcess and applies the settings QProcess does not offer in the
 * child, just before exec. QProcess buffers the ordinary output channels, while a terminal on
 * standard error is drained by a separate thread into a string. That string belongs to the thread
 * until Finish joins it and appends the text to the result. The destructor kills a program that
 * Finish was not called for, so the thread is joined there too.
 */
#include "test_process.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace sinevane::test {

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("cannot start the program: ") + what);
}

} // namespace

TestProcess::TestProcess(const std::string& program, const std::vector<std::string>& args, const ProcessSetup& setup)
{
    QStringList arguments;
    for (const std::string& a : args) arguments << QString::fromStdString(a);
    if (!setup.WorkDir.empty()) process_.setWorkingDirectory(QString::fromStdString(setup.WorkDir));
    if (setup.StdoutFile) process_.setStandardOutputFile(QString::fromStdString(*setup.StdoutFile));
    process_.setStandardInputFile(QProcess::nullDevice());
    if (setup.NoDisplay) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The Qt platform variable goes as well, since a value such as offscreen would let a
        // program run without a display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
        process_.setProcessEnvironment(env);
    }

    int terminalSide = -1;
    if (setup.StderrTerminal) {
        Check(::openpty(&terminal_, &terminalSide, nullptr, nullptr, nullptr) == 0, "openpty");
        ::fcntl(terminal_, F_SETFD, FD_CLOEXEC);
        ::fcntl(terminalSide, F_SETFD, FD_CLOEXEC);
    }
    // Runs in the child between fork and exec, after QProcess has set up the
    // standard channels: only async-signal-safe calls.
    const rlim_t fileSize = setup.FileSizeLimit ? rlim_t(*setup.FileSizeLimit) : RLIM_INFINITY;
    const bool readerGone = setup.StdoutReaderGone;
    process_.setChildProcessModifier([fileSize, readerGone, terminalSide] {
        if (fileSize != RLIM_INFINITY) {
            const rlimit limit{fileSize, fileSize};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        }
        // With the reading end closed before exec, a write to standard output meets a broken pipe.
        if (readerGone) {
            int gone[2];
            if (::pipe(gone) != 0) ::_exit(127);
            ::close(gone[0]);
            ::dup2(gone[1], STDOUT_FILENO);
            ::close(gone[1]);
        }
        // The duplicate does not inherit close-on-exec, so standard error survives exec while the
        // original descriptor closes.
        if (terminalSide >= 0) ::dup2(terminalSide, STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
    });

    process_.start(QString::fromStdString(program), arguments);
    const bool started = process_.waitForStarted();
    // The parent must drop its copy: while it stays open the reader sees no EIO, and the join in
    // Finish would hang.
    if (terminalSide >= 0) ::close(terminalSide);
    // The Check below throws, and a constructor that throws runs no destructor, so the descriptor
    // is closed here.
    if (!started && terminal_ >= 0) ::close(terminal_);
    Check(started, "exec");
    if (terminal_ >= 0) {
        // Reading starts at once, because a full terminal buffer would block the program before it
        // could end.
        terminalReader_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break; // a terminal whose other side is closed ends with EIO
                terminalText_.append(buffer, std::size_t(n));
            }
        });
    }
}

TestProcess::~TestProcess()
{
    if (!finished_) {
        process_.kill();
        Finish();
    }
}

void TestProcess::Signal(int signal) const
{
    ::kill(pid_t(process_.processId()), signal);
}

std::string TestProcess::ReadLine()
{
    // The time limit applies to one wait, not to the whole line.
    while (!process_.canReadLine() && process_.waitForReadyRead(FinishMilliseconds)) {
    }
    // When no full line came, whatever is buffered is returned, so a last line without a line end
    // is not lost.
    std::string line = process_.canReadLine() ? process_.readLine().toStdString()
                                              : process_.readAllStandardOutput().toStdString();
    if (line.ends_with('\n')) line.pop_back();
    return line;
}

ProcessResult TestProcess::Finish(int milliseconds)
{
    finished_ = true;
    if (!process_.waitForFinished(milliseconds)) {
        process_.kill();
        process_.waitForFinished();
    }
    ProcessResult result;
    if (process_.exitStatus() == QProcess::NormalExit) {
        result.Code = process_.exitCode();
    } else {
        // For a program ended by a signal QProcess keeps the signal's number
        // as the exit code.
        result.Signal = process_.exitCode();
    }
    // Holds only what ReadLine has not already taken.
    result.Out = process_.readAllStandardOutput().toStdString();
    result.Err = process_.readAllStandardError().toStdString();
    if (terminalReader_.joinable()) {
        // The join comes first: the thread still uses the descriptor and the string until it ends.
        terminalReader_.join();
        ::close(terminal_);
        result.Err += terminalText_;
    }
    return result;
}

bool PseudoTerminalsAvailable()
{
    int controlling = -1, terminal = -1;
    if (::openpty(&controlling, &terminal, nullptr, nullptr, nullptr) != 0) return false;
    ::close(controlling);
    ::close(terminal);
    return true;
}

} // namespace sinevane::test
