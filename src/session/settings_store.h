#pragma once
// The settings file as every front end reads and writes it, in one place:
// the 64-byte record with a cell for each of today's settings, and the
// extension block after it, which holds the settings of the rows kept under
// a tag, and the values of a newer program's settings, kept as they came.

#include <optional>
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

// The settings of the link a picture called `name` carries, laid over
// `base`. FileError naming the picture when it carries none (`link` empty)
// or its link is refused.
DrawingSettings SettingsOfPicture(const std::string& name, const std::optional<std::string>& link,
                                  const DrawingSettings& base);

// The settings a picture carries (picture_settings.h) laid over `base`, or
// none for a file that is no picture. FileError naming a picture that
// carries none, or whose link is refused.
std::optional<DrawingSettings> PictureSettings(const std::string& path, const DrawingSettings& base);

// What opening a file gives: a settings file's content, or a picture's
// settings laid over `base` (what no link holds, such as the step size, stays
// the base's) as a save of them would write them. FileError as the two readers.
SettingsFileContent ReadSettingsOrPicture(const std::string& path, const DrawingSettings& base);

// A settings file, or a picture's settings, laid over `base`, for the front ends that report every bad
// file: FileError naming the file also when it lacks the signature. A damaged
// block is the warning, and the record and the table's values load.
LoadedSettings OpenSettingsFile(const std::string& path, DrawingSettings base);

// Whether a save of each would write the same: every stored setting alike,
// coefficients bit for bit.
bool SameStoredSettings(const DrawingSettings& a, const DrawingSettings& b);

} // namespace sinevane
