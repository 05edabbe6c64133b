// The program as the shell starts it: help, version and usage errors need no
// display and open no window.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Without any display: a program that tried to open its window would fail
// in Qt rather than answer.
Outcome Start(const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SINEVANE_PROGRAM), args);
    Outcome run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(ProgramTest, HelpAndVersionPrintAndSucceed)
{
    for (const char* option : {"--help", "-h"}) {
        const Outcome run = Start({QString::fromLatin1(option)});
        EXPECT_EQ(run.status, 0) << option << ": " << run.err;
        EXPECT_EQ(run.out.rfind("Usage: sinevane [FILE]\n", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
    const Outcome run = Start({QStringLiteral("--version")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "sinevane 1.1\n");
    EXPECT_EQ(run.err, "");
}

TEST(ProgramTest, UsageErrorsGoToStandardErrorWithStatusTwo)
{
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"a.q3d", "b.q3d"}, "sinevane: only one file can be opened at a time\n"},
        {{"--bogus"}, "sinevane: unknown option '--bogus'\n"},
        {{"--bogus", "a.q3d"}, "sinevane: unknown option '--bogus'\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Start(c.args);
        EXPECT_EQ(run.status, 2) << c.args.join(' ').toStdString() << ": " << run.err;
        EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Try 'sinevane --help'"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
