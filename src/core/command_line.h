#pragma once
// The program's command line: `sinevane [FILE]`, --help and --version. Read
// before any window exists, so help and usage errors work without a display.

#include <optional>
#include <span>
#include <string>

namespace sinevane {

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action Requested = Action::Run;
    std::optional<std::string> File; // the settings file to open at start
    std::string Error;               // what was wrong, for a usage error
};

// The arguments after the program's name. "--" ends the options, so a file
// whose name starts with "-" can still be given.
CommandLine ParseCommandLine(std::span<const std::string> args);

constexpr int UsageErrorStatus = 2;

std::string ProgramVersion(); // "1.1"
std::string HelpText();    // for standard output
std::string VersionText(); // for standard output
// The last line of both programs' help: where bug reports go, a build setting.
std::string BugReportLine();
std::string UsageErrorText(const std::string& error); // for standard error

} // namespace sinevane
