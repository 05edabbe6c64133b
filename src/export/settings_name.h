#pragma once
// Settings are never saved under the name of a picture, a drawing or a mesh:
// 64 bytes of settings would replace it. One rule for the window and the
// command line.

#include <optional>
#include <string>

namespace sinevane {

// Why settings may not be saved as `path`, naming it: its name ends in the
// extension of one of the formats, in any case. Nothing for any other name.
std::optional<std::string> SettingsNameRefusal(const std::string& path);

} // namespace sinevane
