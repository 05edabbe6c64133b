// The bash, zsh and fish completion of sinevane-render, run in the real
// shells: the options they offer are those --help lists, the values those the
// tool takes, and nothing typed on the line is ever run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help_entries.h"
#include "core/setting_table.h"
#include "core/value_readers.h"
#include "tools/render_options.h"
#include "temp_folder.h"
#include "test_process.h"

namespace sinevane {
namespace {

namespace fs = std::filesystem;
using Matches = std::set<std::string>;
using test::ProcessSetup;

const std::string Tool = "sinevane-render";

struct Shell {
    const char* Name;
    std::vector<std::string> Command; // the shell and its harness; the lines follow
    bool NeedsTerminal = false;       // completes only in a line editor on a terminal
};

// Each harness prints "> LINE" and then what the shell offers at its end.
const std::vector<Shell> AllShells = {
    {"bash", {"bash", SINEVANE_HARNESSES "/complete_bash.sh", SINEVANE_COMPLETION "/bash/sinevane-render"}},
    {"zsh", {"zsh", "-f", SINEVANE_HARNESSES "/complete_zsh.zsh", SINEVANE_COMPLETION "/zsh"}, true},
    {"fish", {"fish", "--no-config", SINEVANE_HARNESSES "/complete_fish.fish",
              SINEVANE_COMPLETION "/fish/sinevane-render.fish"}},
};

// zsh needs a pseudo-terminal, which a chroot without /dev/pts lacks.
std::vector<Shell> Shells()
{
    std::vector<Shell> shells;
    for (const Shell& shell : AllShells) {
        if (shell.NeedsTerminal && !test::PseudoTerminalsAvailable()) {
            std::cout << shell.Name << " not run: this machine offers no pseudo-terminal\n";
        } else {
            shells.push_back(shell);
        }
    }
    return shells;
}

// What the shell offers for each line, folders without their trailing "/".
std::map<std::string, Matches> Complete(const Shell& shell, const std::vector<std::string>& lines,
                                        const fs::path& dir)
{
    std::vector<std::string> args(shell.Command.begin() + 1, shell.Command.end());
    args.insert(args.end(), lines.begin(), lines.end());
    const test::ProcessResult run = test::RunProcess(shell.Command.front(), args, ProcessSetup().InDir(dir.string()));
    EXPECT_EQ(run.Code, 0) << shell.Name << " (is it installed? make setup installs it): " << run.Err;
    std::map<std::string, Matches> offered;
    Matches* current = nullptr;
    std::istringstream out(run.Out);
    for (std::string line; std::getline(out, line);) {
        if (line.starts_with("> ")) {
            current = &offered[line.substr(2)];
        } else if (current && !line.empty()) {
            if (line.size() > 1 && line.ends_with("/")) line.pop_back();
            current->insert(line);
        }
    }
    EXPECT_EQ(offered.size(), lines.size()) << shell.Name << " answered " << run.Out << run.Err;
    return offered;
}

std::vector<test::HelpEntry> RenderHelp()
{
    return test::HelpEntries(RenderHelpText());
}

class CompletionTest : public test::TempFolderTest {};

TEST_F(CompletionTest, EachShellOffersEveryOptionOfHelpAndNoOther)
{
    const Matches options = test::OptionsOf(RenderHelp());
    ASSERT_THAT(options, ::testing::IsSupersetOf({"-o", "--output", "--sweep", "--version"}));
    for (const Shell& shell : Shells()) {
        EXPECT_EQ(Complete(shell, {Tool + " -"}, Dir())[Tool + " -"], options) << shell.Name;
    }
}

TEST_F(CompletionTest, ValuesAreThePensTheSweepsAndTheFilesEachOptionTakes)
{
    const auto entries = RenderHelp();
    // A file for each extension --help names, one it names nowhere, a folder.
    Matches allExtensions;
    for (const std::string& option : test::OptionsOf(entries)) {
        for (const std::string& ext : test::ExtensionsOf(entries, option)) allExtensions.insert(ext);
    }
    ASSERT_THAT(allExtensions, ::testing::IsSupersetOf({"png", "bmp", "webp", "q3d"}));
    for (const std::string& ext : allExtensions) std::ofstream(Path("figure." + ext));
    std::ofstream(Path("notes.txt"));
    fs::create_directory(Dir() / "folder");

    Matches pens;
    for (int shape = 0; shape < 256; ++shape) {
        const std::string name = PenName(uint8_t(shape));
        if (name != std::to_string(shape)) pens.insert(name);
    }
    Matches sweeps, gradients;
    for (const SettingRow* row : SweepableRows()) sweeps.insert(row->Name + "=");
    for (const NamedGradient& gradient : NamedGradients()) gradients.insert(gradient.Name);
    std::map<std::string, Matches> expected = {
        {Tool + " --pen ", pens},
        {Tool + " --sweep ", sweeps},
        {Tool + " --gradient ", gradients},
        {Tool + " --colors ", {"pen", "along", "depth"}},
        {Tool + " --figure ", {"1", "2", "3"}},
        {Tool + " --seed ", {}},
    };
    for (const char* option : {"-o", "--output", "--settings", "--save-settings"}) {
        Matches files = {"folder"};
        const Matches named = test::ExtensionsOf(entries, option);
        for (const std::string& ext : named) files.insert("figure." + ext);
        if (option == std::string("--save-settings")) files.insert("figure.q3d"); // its help says "settings file"
        expected[Tool + " " + option + " "] = files;
    }
    std::vector<std::string> lines;
    for (const auto& [line, matches] : expected) lines.push_back(line);

    for (const Shell& shell : Shells()) {
        auto offered = Complete(shell, lines, Dir());
        for (const auto& [line, matches] : expected) EXPECT_EQ(offered[line], matches) << shell.Name << ": " << line;
    }
    // Every offered value is one the tool takes.
    for (const std::string& pen : pens) EXPECT_NO_THROW(ParsePen(pen)) << pen;
    for (const std::string& sweep : expected[Tool + " --sweep "]) {
        EXPECT_NO_THROW(ParseRenderOptions({"--sweep", sweep + "2:3", "-o", "f-%d.png"})) << sweep;
    }
    for (const std::string& gradient : gradients) {
        EXPECT_NO_THROW(ParseRenderOptions({"--gradient", gradient, "-o", "f.png"})) << gradient;
    }
}

// Command substitutions and the like in the word being completed, or before
// it, are text to complete, never commands to run.
TEST_F(CompletionTest, NothingTypedOnTheLineIsRun)
{
    std::vector<std::string> lines;
    int n = 0;
    for (const char* before : {"-o", "--settings", "--pen", "--sweep", "--a", ""}) {
        for (const char* form : {"$(touch ran%d)", "`touch ran%d`", "(touch ran%d)", "~$(touch ran%d)",
                                 "\"$(touch ran%d)\"", "x;touch ran%d"}) {
            char word[64];
            std::snprintf(word, sizeof word, form, ++n);
            lines.push_back(Tool + (*before ? std::string(" ") + before : "") + " " + word);
        }
    }
    lines.push_back(Tool + " $(touch ran0) -");
    for (const Shell& shell : Shells()) {
        Complete(shell, lines, Dir());
        std::vector<std::string> made;
        for (const auto& entry : fs::directory_iterator(Dir())) made.push_back(entry.path().filename().string());
        EXPECT_THAT(made, ::testing::IsEmpty()) << shell.Name << " ran a command it was completing";
    }
}

} // namespace
} // namespace sinevane
