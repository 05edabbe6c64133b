// The program as the shell starts it: help, version and usage errors need no
// display and open no window.
#include <gtest/gtest.h>

#include "test_process.h"

#include <string>
#include <vector>

namespace {

using sinevane::test::ProcessResult;

// Without any display: a program that tried to open its window would fail
// in Qt rather than answer.
ProcessResult Start(const std::vector<std::string>& args)
{
    return sinevane::test::RunProcess(SINEVANE_PROGRAM, args, sinevane::test::ProcessSetup().WithoutDisplay());
}

TEST(ProgramTest, HelpAndVersionPrintAndSucceed)
{
    for (const char* option : {"--help", "-h"}) {
        const ProcessResult run = Start({option});
        EXPECT_EQ(run.Code, 0) << option << ": " << run.Err;
        EXPECT_EQ(run.Out.rfind("Usage: sinevane [OPTION]... [FILE]\n", 0), 0u) << run.Out;
        EXPECT_EQ(run.Err, "");
    }
    const ProcessResult run = Start({"--version"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "sinevane 1.1\n");
    EXPECT_EQ(run.Err, "");
}

TEST(ProgramTest, UsageErrorsGoToStandardErrorWithStatusTwo)
{
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"a.q3d", "b.q3d"}, "sinevane: only one file can be opened at a time\n"},
        {{"--bogus"}, "sinevane: unknown option '--bogus'\n"},
        {{"--bogus", "a.q3d"}, "sinevane: unknown option '--bogus'\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult run = Start(c.args);
        EXPECT_EQ(run.Code, 2) << c.args.front() << ": " << run.Err;
        EXPECT_EQ(run.Err.rfind(c.says, 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find("Try 'sinevane --help'"), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

} // namespace
