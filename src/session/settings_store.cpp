#include "session/settings_store.h"

namespace sinevane {

// None of today's rows is kept under a tag, so a file of today's settings
// is the record alone, 64 bytes.
SettingsFileContents SettingsFileOf(const DrawingSettings& settings)
{
    return {MakeSettingsRecord(settings), ExtensionValues(settings)};
}

bool ApplySettingsFileContents(const SettingsFileContents& contents, DrawingSettings& settings)
{
    DrawingSettings next = settings;
    if (!ApplySettingsRecord(contents.Record, next)) return false;
    ApplyExtensionValues(contents.Extension, next);
    settings = next;
    return true;
}

SettingsFileContents ReadSettingsFile(const std::string& path) { return {LoadSettingsFile(path), {}}; }

void WriteSettingsFile(const std::string& path, const SettingsFileContents& contents)
{
    SaveSettingsFile(path, contents.Record);
}

void WriteSettingsFile(const std::string& path, const DrawingSettings& settings)
{
    WriteSettingsFile(path, SettingsFileOf(settings));
}

DrawingSettings OpenSettingsFile(const std::string& path, DrawingSettings base)
{
    if (!ApplySettingsFileContents(ReadSettingsFile(path), base)) throw NotSettingsFileError(path);
    return base;
}

bool SameStoredSettings(const DrawingSettings& a, const DrawingSettings& b)
{
    for (const SettingRow& row : SettingRows()) {
        if (row.Storage.Cell && ToCell(row, a) != ToCell(row, b)) return false;
        if (row.Storage.ExtensionTag && SettingText(row, row.Get(a)) != SettingText(row, row.Get(b))) return false;
    }
    return true;
}

} // namespace sinevane
