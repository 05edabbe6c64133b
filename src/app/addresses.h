#pragma once
// The maker's home page, opened by the logo: the address the build sets as
// SINEVANE_HOME_PAGE, or empty when it sets none, and the logo opens the help
// page's About section instead. The help page ships with the program
// (help_location.h).

namespace sinevane {

extern const char* const HomePageAddress;

} // namespace sinevane
