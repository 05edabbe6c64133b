#include "core/value_entry.h"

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
    if (row) row->Set(settings, ReadSetting(*row, text, row->Name));
}

} // namespace sinevane
