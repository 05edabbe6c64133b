/*
 * Matches a path to a known format by its name and, when one is found, builds the message that
 * refuses it for settings.
 */
#include "export/settings_name.h"

#include "core/quoted.h"
#include "core/settings_file.h"
#include "export/image_formats.h"

namespace sinevane {

std::optional<std::string> SettingsNameRefusal(const std::string& path)
{
    const ImageFormatInfo* format = FormatOfName(path);
    if (!format) return std::nullopt;
    // A kind without a branch here is called a picture, so a new FormatKind may need its own.
    const char* kind = format->Kind == FormatKind::Mesh      ? "mesh"
                       : format->Kind == FormatKind::Drawing ? "drawing"
                       : format->Kind == FormatKind::Video   ? "video"
                                                             : "picture";
    return Quoted(path) + " is a " + kind + "'s name (." + LowerExtension(path) + "): settings are saved under a name " +
           "that ends in ." + std::string(SettingsFileExtension) + ", so that they never replace a " + kind;
}

} // namespace sinevane
