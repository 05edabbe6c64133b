#include "app/addresses.h"

#include "home_page.h" // SINEVANE_HOME_PAGE, from the build

namespace sinevane {

const char* const HomePageAddress = SINEVANE_HOME_PAGE;

} // namespace sinevane
