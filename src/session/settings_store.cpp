#include "session/settings_store.h"

#include <utility>

namespace sinevane {

SettingsFileContent SettingsFileOf(const DrawingSettings& settings, const SettingsExtension& kept)
{
    SettingsFileContent content;
    content.Record = MakeSettingsRecord(settings);
    content.Extension = kept;
    StoreExtensionValues(settings, content.Extension);
    return content;
}

bool ApplySettingsFileContent(const SettingsFileContent& content, DrawingSettings& settings)
{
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

LoadedSettings OpenSettingsFile(const std::string& path, DrawingSettings base)
{
    LoadedSettings loaded = ApplySettingsFile(path, std::move(base));
    ApplyExtensionValues(loaded.Extension, loaded.Settings);
    return loaded;
}

bool SameStoredSettings(const DrawingSettings& a, const DrawingSettings& b)
{
    for (const SettingRow& row : SettingRows()) {
        if (row.Storage.Cell && ToCell(row, a) != ToCell(row, b)) return false;
        if (!row.Storage.ExtensionTag) continue;
        const bool held = !row.Stored || row.Stored(a);
        if (held != (!row.Stored || row.Stored(b))) return false;
        if (held && ExtensionBytes(row, a) != ExtensionBytes(row, b)) return false;
    }
    return true;
}

} // namespace sinevane
