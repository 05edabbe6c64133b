/*
 * Checks the command-line parser against a table of argument lists, and then the texts the program
 * prints for help, version and usage errors. ParseCommandLine returns the requested action, an
 * optional file and an error text, and every row checks all three.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sinevane {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, ReadsAFileHelpVersionAndUsageErrors)
{
    // A lone "-" is a file name, and after "--" even "--help" is one. Help wins over a file given
    // before it, and an option with a value attached, as in "--help=yes", counts as unknown.
    const struct {
        std::vector<std::string> args;
        Action action;
        const char* file;  // nullptr: none
        const char* error; // a part of the message, for usage errors
    } cases[] = {
        {{}, Action::Run, nullptr, ""},
        {{"figure.q3d"}, Action::Run, "figure.q3d", ""},
        {{"/home/me/My figures/knot.q3d"}, Action::Run, "/home/me/My figures/knot.q3d", ""},
        {{"-"}, Action::Run, "-", ""},
        {{"--", "-odd.q3d"}, Action::Run, "-odd.q3d", ""},
        {{"--", "--help"}, Action::Run, "--help", ""},
        {{"--help"}, Action::Help, nullptr, ""},
        {{"-h"}, Action::Help, nullptr, ""},
        {{"a.q3d", "--help"}, Action::Help, nullptr, ""},
        {{"--version"}, Action::Version, nullptr, ""},
        {{"a.q3d", "b.q3d"}, Action::UsageError, nullptr, "only one file"},
        {{"a.q3d", "--", "b.q3d"}, Action::UsageError, nullptr, "only one file"},
        {{"--bogus"}, Action::UsageError, nullptr, "unknown option '--bogus'"},
        {{"-x", "a.q3d"}, Action::UsageError, nullptr, "unknown option '-x'"},
        {{"--help=yes"}, Action::UsageError, nullptr, "unknown option '--help=yes'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.Requested, c.action) << shown;
        EXPECT_EQ(line.File.has_value(), c.file != nullptr) << shown;
        // The check above has already reported a mismatch, so this only keeps an empty optional
        // from being read.
        if (c.file && line.File) {
            EXPECT_EQ(*line.File, c.file) << shown;
        }
        // Rows without an error have an empty expected part, which is found in every text, so for
        // them it is the next check that demands an empty message.
        EXPECT_NE(line.Error.find(c.error), std::string::npos) << shown << ": " << line.Error;
        EXPECT_EQ(line.Error.empty(), c.action != Action::UsageError) << shown;
    }
}

TEST(CommandLineTest, TextsNameTheProgramItsVersionAndTheWayToHelp)
{
    EXPECT_EQ(VersionText(), "sinevane " + ProgramVersion() + "\n");
    EXPECT_EQ(ProgramVersion(), "1.1");
    // Searching backward from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(HelpText().rfind("Usage: sinevane [OPTION]... [FILE]\n", 0), 0u);
    for (const char* option : {"--help", "--version", "FILE"}) EXPECT_NE(HelpText().find(option), std::string::npos);
    // GNU's layout ends with where bug reports go, one line.
    const std::string report = BugReportLine();
    EXPECT_TRUE(HelpText().ends_with("\n\n" + report));
    EXPECT_TRUE(report.starts_with("Report bugs ")) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
    const std::string error = UsageErrorText("unknown option '--bogus'");
    EXPECT_EQ(error.rfind("sinevane: unknown option '--bogus'\n", 0), 0u);
    EXPECT_NE(error.find("Try 'sinevane --help'"), std::string::npos);
    EXPECT_EQ(error.back(), '\n');
}

} // namespace
} // namespace sinevane
