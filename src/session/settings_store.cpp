/*
 * Converts between the settings in memory and the content of a settings file, and accepts a
 * picture's link as a second source. Both opening functions try the file as a picture first and
 * fall back to the settings file reader.
 */
#include "session/settings_store.h"

#include <utility>

#include "core/quoted.h"
#include "core/settings_link.h"
#include "core/value_readers.h"
#include "export/picture_settings.h"

namespace sinevane {

SettingsFileContent SettingsFileOf(const DrawingSettings& settings, const SettingsExtension& kept)
{
    SettingsFileContent content;
    content.Record = MakeSettingsRecord(settings);
    // The kept block goes in first and today's values over it; the other way round, old values
    // would replace the new ones.
    content.Extension = kept;
    StoreExtensionValues(settings, content.Extension);
    return content;
}

bool ApplySettingsFileContent(const SettingsFileContent& content, DrawingSettings& settings)
{
    // Worked on as a copy, so that a refused record or an exception halfway leaves the caller's
    // settings whole.
    DrawingSettings next = settings;
    if (!ApplySettingsRecord(content.Record, next)) return false;
    ApplyExtensionValues(content.Extension, next);
    settings = next;
    return true;
}

void WriteSettingsFile(const std::string& path, const DrawingSettings& settings, const SettingsExtension& kept)
{
    const SettingsFileContent content = SettingsFileOf(settings, kept);
    SaveSettingsFile(path, content.Record, content.Extension);
}

std::optional<DrawingSettings> PictureSettings(const std::string& path, const DrawingSettings& base)
{
    // The first bytes alone decide the kind. None sends the caller on to the settings file reader,
    // while a picture without a link throws.
    const PictureKind kind = PictureKindOf(ReadFileStart(path, 0, PictureSignatureSize));
    if (kind == PictureKind::None) return std::nullopt;
    return SettingsOfPicture(path, PictureLinkOfFile(path, kind), base);
}

DrawingSettings SettingsOfPicture(const std::string& name, const std::optional<std::string>& link,
                                  const DrawingSettings& base)
{
    if (!link) throw FileError("No settings were found in " + Quoted(name) + ": the picture carries none");
    try {
        return ReadSettingsLink(*link, base);
    } catch (const UsageError& e) {
        throw FileError("Cannot read the settings in " + Quoted(name) + ": " + e.what());
    }
}

SettingsFileContent ReadSettingsOrPicture(const std::string& path, const DrawingSettings& base)
{
    if (const auto settings = PictureSettings(path, base)) return SettingsFileOf(*settings);
    return ReadSettingsFile(path);
}

LoadedSettings OpenSettingsFile(const std::string& path, DrawingSettings base)
{
    // Only reads `base`, so it can still be moved from below.
    if (auto settings = PictureSettings(path, base)) return {std::move(*settings), {}, std::nullopt};
    LoadedSettings loaded = ApplySettingsFile(path, std::move(base));
    ApplyExtensionValues(loaded.Extension, loaded.Settings);
    return loaded;
}

bool SameStoredSettings(const DrawingSettings& a, const DrawingSettings& b)
{
    for (const SettingRow& row : SettingRows()) {
        // A row with neither cell nor tag is not compared, so changing it does not count as
        // unsaved.
        if (row.Storage.Cell && ToCell(row, a) != ToCell(row, b)) return false;
        if (!row.Storage.ExtensionTag) continue;
        // A row without a Stored test is always held. Held on one side only is a difference; held
        // on neither, the values do not matter.
        const bool held = !row.Stored || row.Stored(a);
        if (held != (!row.Stored || row.Stored(b))) return false;
        if (held && ExtensionBytes(row, a) != ExtensionBytes(row, b)) return false;
    }
    return true;
}

} // namespace sinevane
