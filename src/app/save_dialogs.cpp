/*
 * Turns Latin-1 texts and the session's picture fields into the Qt values a file dialog takes,
 * keeping no state between calls.
 */
#include "app/save_dialogs.h"

#include "session/export_request.h"

namespace sinevane {

namespace {

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

} // namespace

FileType FileTypeOf(std::string_view description, std::string_view extension)
{
    const QString suffix = Latin1(extension);
    // Given "png", the pattern is "*.png" and the suffix "png".
    return {Latin1(description), "*." + suffix, suffix};
}

std::vector<DialogSetting> PictureSaveSettings()
{
    std::vector<DialogSetting> settings;
    for (const SaveField& field : PictureSaveFields()) {
        settings.push_back({Latin1(field.Label), field.Value, field.Min, field.Max, field.Switch});
    }
    return settings;
}

} // namespace sinevane
