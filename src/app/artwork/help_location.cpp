#include "app/artwork/help_location.h"

#include <filesystem>
#include <system_error>

namespace sinevane {

// Both come from the build, which knows the install folders and where it copies the page.
const char* const InstalledHelpPage = SINEVANE_INSTALLED_HELP_PAGE;
const char* const BuildTreeHelpPage = SINEVANE_BUILD_TREE_HELP_PAGE;

std::string HelpPagePath(const std::string& executableDir)
{
    if (executableDir.empty()) return {};
    namespace fs = std::filesystem;
    for (const char* relative : {InstalledHelpPage, BuildTreeHelpPage}) {
        // Resolved on the disc, not lexically: the program's folder may be a link.
        const fs::path page = fs::path(executableDir) / relative;
        std::error_code error;
        if (!fs::is_regular_file(page, error)) continue;
        const fs::path resolved = fs::canonical(page, error);
        return error ? page.lexically_normal().string() : resolved.string();
    }
    return {};
}

} // namespace sinevane
