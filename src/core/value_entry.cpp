/*
 * Finds the setting row behind a value index and lets that row name, print or set the value; an
 * index with no row gives empty text or changes nothing. ForgivenText works apart from these:
 * EnterValue reads its text as given.
 */
#include "core/value_entry.h"

#include <algorithm>

#include "core/setting_table.h"
#include "core/value_readers.h"

namespace sinevane {

std::string ValueName(uint8_t index)
{
    const SettingRow* row = RowOfValueIndex(index);
    return row ? row->Name : std::string();
}

std::string EditText(const DrawingSettings& settings, uint8_t index)
{
    const SettingRow* row = RowOfValueIndex(index);
    return row ? SettingText(*row, row->Get(settings)) : std::string();
}

void EnterValue(DrawingSettings& settings, uint8_t index, const std::string& text)
{
    const SettingRow* row = RowOfValueIndex(index);
    // ReadSetting runs before Set, so text it throws on leaves the settings untouched.
    if (row) row->Set(settings, ReadSetting(*row, text, row->Name));
}

std::string ForgivenText(const SettingRow& row, const std::string& typed)
{
    const std::size_t first = typed.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::string text = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
    // "1,5" becomes "1.5", while "1,2,3" and "1,234.5" keep their commas.
    if (row.Kind == SettingKind::Real && std::count(text.begin(), text.end(), ',') == 1 &&
        text.find('.') == std::string::npos) {
        std::replace(text.begin(), text.end(), ',', '.');
    }
    return text;
}

} // namespace sinevane
