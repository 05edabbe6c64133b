#pragma once
// The settings file as every front end reads and writes it, in one place:
// the 64-byte record, and the values of the settings that have no cell in
// it, which go in tagged values after it.

#include <cstddef>
#include <string>
#include <vector>

#include "core/setting_table.h"
#include "core/settings.h"
#include "core/settings_file.h"

namespace sinevane {

struct SettingsFileContents {
    SettingsRecord Record;
    std::vector<TaggedValue> Extension;
};

// What a save of these settings writes.
SettingsFileContents SettingsFileOf(const DrawingSettings& settings);

// Lays the contents over the settings when the record has the signature;
// false, changing nothing, when it has not. PaletteIndex is never touched.
bool ApplySettingsFileContents(const SettingsFileContents& contents, DrawingSettings& settings);

// Both raise FileError naming the file, as the file layer's readers and
// writers do.
SettingsFileContents ReadSettingsFile(const std::string& path);
void WriteSettingsFile(const std::string& path, const SettingsFileContents& contents);
void WriteSettingsFile(const std::string& path, const DrawingSettings& settings);

// A settings file laid over `base`, for the front ends that report every bad
// file: FileError naming the file also when it lacks the signature.
DrawingSettings OpenSettingsFile(const std::string& path, DrawingSettings base);

// Whether a save of each would write the same: every stored setting alike,
// coefficients bit for bit.
bool SameStoredSettings(const DrawingSettings& a, const DrawingSettings& b);

} // namespace sinevane
