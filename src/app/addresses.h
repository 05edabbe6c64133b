#pragma once
// The maker's home page, opened by the logo. The help page ships with the
// program (help_location.h).

namespace sinevane {

inline constexpr const char* HomePageAddress = "https://www.sinevane.example/";

} // namespace sinevane
