/*
 * Turns the arguments into one request and builds the texts shown to the user. Parsing is a single
 * pass that prints nothing: it returns an action with the file or an error message, which
 * UsageErrorText then wraps for display.
 */
#include "core/command_line.h"

namespace sinevane {

CommandLine ParseCommandLine(std::span<const std::string> args)
{
    CommandLine line;
    int files = 0;
    bool options = true;
    for (const std::string& arg : args) {
        // Only the first "--" is special; a second one is taken as a file name.
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "-h" || arg == "--help")) {
            return {CommandLine::Action::Help, {}, {}};
        } else if (options && arg == "--version") {
            return {CommandLine::Action::Version, {}, {}};
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is one character long, so it falls through and counts as a file.
            return {CommandLine::Action::UsageError, {}, "unknown option '" + arg + "'"};
        } else if (++files == 1) {
            line.File = arg;
        }
    }
    // Checked after the loop, so an option further on still decides: "a.q3d b.q3d --help" gives
    // the help, not this error.
    if (files > 1) return {CommandLine::Action::UsageError, {}, "only one file can be opened at a time"};
    return line;
}

std::string HelpText()
{
    return "Usage: sinevane [OPTION]... [FILE]\n"
           "Draws three-dimensional sine and cosine space curves in a window.\n"
           "\n"
           "FILE is a settings file (.q3d), or a picture (.png, .webp, .svg) saved with its\n"
           "settings, to open and draw at start.\n"
           "\n"
           "Options:\n"
           "  -h, --help  show this help and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0  the window was closed, or help or the version was shown\n"
           "  2  bad arguments\n"
           "\n" +
           BugReportLine();
}

std::string BugReportLine()
{
    const std::string address = SINEVANE_BUG_REPORTS;
    if (!address.empty()) return "Report bugs to: " + address + "\n";
    // Adjacent literals are joined at compile time, so SINEVANE_README has to be a string literal.
    return "Report bugs as " SINEVANE_README " says.\n";
}

std::string ProgramVersion() { return SINEVANE_VERSION; }

std::string VersionText() { return "sinevane " + ProgramVersion() + "\n"; }

std::string UsageErrorText(const std::string& error)
{
    return "sinevane: " + error + "\nUsage: sinevane [OPTION]... [FILE]\nTry 'sinevane --help' for more information.\n";
}

} // namespace sinevane
