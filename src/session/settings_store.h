#pragma once
// The settings file as every front end reads and writes it, in one place:
// the 64-byte record with a cell for each of today's settings, and the
// extension block after it, which holds the settings of the rows kept under
// a tag, and the values of a newer program's settings, kept as they came.

#include <string>

#include "core/setting_table.h"
#include "core/settings.h"
#include "core/settings_file.h"

namespace sinevane {

// What a save of these settings writes: the record, and `kept` (the block of
// the file loaded last) with the values of the table's tagged rows laid over it.
SettingsFileContent SettingsFileOf(const DrawingSettings& settings, const SettingsExtension& kept = {});

// Lays a file's content over the settings when the record has the signature;
// false, changing nothing, when it has not. PaletteIndex is never touched.
bool ApplySettingsFileContent(const SettingsFileContent& content, DrawingSettings& settings);

// Raises FileError naming the file, as the file layer's writers do.
void WriteSettingsFile(const std::string& path, const DrawingSettings& settings, const SettingsExtension& kept = {});

// A settings file laid over `base`, for the front ends that report every bad
// file: FileError naming the file also when it lacks the signature. A damaged
// block is the warning, and the record and the table's values load.
LoadedSettings OpenSettingsFile(const std::string& path, DrawingSettings base);

// Whether a save of each would write the same: every stored setting alike,
// coefficients bit for bit.
bool SameStoredSettings(const DrawingSettings& a, const DrawingSettings& b);

} // namespace sinevane
