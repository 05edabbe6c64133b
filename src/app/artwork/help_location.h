#pragma once
// Where the program finds its help page: beside an installed program, or in
// the build tree when it runs from there.

#include <string>

namespace sinevane {

// Relative to the folder of the program, with '/' separators.
extern const char* const InstalledHelpPage; // "../share/sinevane/help/index.html" by default
extern const char* const BuildTreeHelpPage; // the program sits in <build>/src/app

// The installed page when it exists, else the build tree's page when that
// exists, else an empty string.
std::string HelpPagePath(const std::string& executableDir);

} // namespace sinevane
