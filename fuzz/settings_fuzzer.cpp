// Treats the input as a settings file and does all the window does with one
// except drawing: decodes and applies the record, reads the extension block
// after it, steps every value up and down, builds the six texts, and reads
// the file it would save back in.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fuzz_record.h"
#include "core/settings.h"
#include "core/settings_file.h"

namespace {

using namespace sinevane;
using fuzz::Check;

bool SameStoredSettings(const DrawingSettings& a, const DrawingSettings& b)
{
    for (std::size_t k = 0; k < a.Coefficients.size(); ++k) {
        if (std::bit_cast<uint32_t>(a.Coefficients[k]) != std::bit_cast<uint32_t>(b.Coefficients[k])) return false;
    }
    return a.FigureType == b.FigureType && a.PenShape == b.PenShape && a.PenColor == b.PenColor &&
           a.Smooth == b.Smooth && a.Grid == b.Grid && a.StepCount == b.StepCount && a.StepIndex == b.StepIndex &&
           a.StepSize == b.StepSize;
}

// What a save writes, read in again, gives the same settings.
void CheckSavedRecordReadsBack(const DrawingSettings& settings)
{
    const SettingsRecord saved = MakeSettingsRecord(settings);
    Check(HasSignature(saved));
    const SettingsRecord read = FromBytes(ToBytes(saved));
    Check(read == saved);
    DrawingSettings reloaded;
    Check(ApplySettingsRecord(read, reloaded));
    Check(SameStoredSettings(reloaded, settings));
}

// The text shows the value to four decimals, or says it is no number.
void CheckValueText(std::string text, float value)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (std::isnan(value)) return Check(text == "NaN");
    if (std::isinf(value)) return Check(text == (value < 0 ? "-INF" : "INF"));
    double shown = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), shown);
    Check(result.ec == std::errc() && result.ptr == text.data() + text.size());
    // Half a unit of the fourth decimal, and what reading the text back as a
    // double may round.
    Check(std::fabs(shown - double(value)) <= 0.00005 + std::fabs(double(value)) * 1e-15);
}

void CheckTexts(const DrawingSettings& settings)
{
    CheckValueText(*ValueText(settings, StepSizeValue), settings.StepSize);
    for (uint8_t index = 1; index <= 4; ++index) {
        CheckValueText(*ValueText(settings, index), settings.Coefficients[index - 1]);
    }
    Check(ValueText(settings, StepCountValue) == std::to_string(settings.StepCount));
    Check(!ValueText(settings, StepCountValue + 1));
}

void CheckStep(const DrawingSettings& before, const DrawingSettings& after, uint8_t index, bool up)
{
    if (index == StepSizeValue) {
        Check(after.StepIndex >= MinStepIndex && after.StepIndex <= MaxStepIndex);
        Check(after.StepSize == StepSizes[after.StepIndex]);
    } else if (index <= 4) {
        const double v = before.Coefficients[index - 1];
        const double w = after.Coefficients[index - 1];
        const double s = before.StepSize;
        if (!std::isfinite(v)) return;
        Check(std::isfinite(w));
        // Onto the nearest multiple of the step, then one step on, unless
        // that passes the bound; rounding to float adds a little.
        const double slack = s * 1e-6 + std::fabs(v) * 2e-7;
        Check(up ? w >= v - s / 2 - slack : w <= v + s / 2 + slack);
        if (std::fabs(v) <= CoefficientBound) Check(std::fabs(w) <= CoefficientBound + s + slack);
    } else if (index == StepCountValue) {
        const int change = int(after.StepCount) - int(before.StepCount);
        Check(change == 0 || change == (up ? StepCountStep : -StepCountStep));
    }
}

void StepEveryValue(DrawingSettings& settings)
{
    for (uint8_t index = 0; index <= 6; ++index) {
        for (const bool up : {true, false}) {
            const DrawingSettings before = settings;
            const bool steppable = index < 1 || index > 4 || std::isfinite(before.Coefficients[index - 1]);
            try {
                StepValue(settings, index, up);
            } catch (const StepError&) {
                // Refused, and nothing changed; NaN compares unequal, so the bits are compared.
                Check(!steppable);
                Check(std::memcmp(&settings.Coefficients, &before.Coefficients, sizeof before.Coefficients) == 0);
                continue;
            }
            Check(steppable);
            CheckStep(before, settings, index, up);
        }
    }
}

// What follows the record: a block is read whole or not at all, and what a
// save writes of it reads back the same.
void CheckExtension(std::span<const std::byte, SettingsRecordSize> record, std::span<const std::byte> after)
{
    const SettingsFileContent read = ReadSettingsBytes(record, after, "fuzz.q3d");
    Check(read.Record == FromBytes(record));
    const bool hasSignature = after.size() >= ExtensionSignature.size() &&
                         std::equal(ExtensionSignature.begin(), ExtensionSignature.end(), after.begin(),
                                    [](char c, std::byte b) { return std::byte(c) == b; });
    if (!hasSignature) Check(!read.Warning && read.Extension.Empty());
    if (read.Warning) Check(read.Extension.Empty());
    std::size_t size = 0;
    for (std::size_t i = 0; i < read.Extension.Values.size(); ++i) {
        const ExtensionValue& v = read.Extension.Values[i];
        if (i > 0) Check(read.Extension.Values[i - 1].Tag < v.Tag);
        Check(read.Extension.Find(v.Tag) == &v);
        Check(read.Extension.FindInt(v.Tag).has_value() == (v.Bytes.size() == 4));
        Check(read.Extension.FindText(v.Tag)->size() == v.Bytes.size());
        size += ExtensionValueHeaderSize + v.Bytes.size();
    }
    Check(size <= MaxExtensionSize);
    if (!hasSignature || read.Warning) return;

    const std::vector<std::byte> saved = SettingsFileBytes(read.Record, read.Extension);
    const std::span<const std::byte> all(saved);
    const SettingsFileContent again =
        ReadSettingsBytes(all.first<SettingsRecordSize>(), all.subspan(SettingsRecordSize), "fuzz.q3d");
    Check(again == read);
    // A block in tag order is written back byte for byte, bytes after it aside.
    if (!read.Extension.Empty()) {
        const std::span<const std::byte> block = all.subspan(SettingsRecordSize);
        Check(after.size() >= block.size());
        const bool inOrder = std::equal(block.begin() + ExtensionHeaderSize, block.end(),
                                        after.begin() + ExtensionHeaderSize);
        if (inOrder) Check(std::equal(block.begin(), block.end(), after.begin()));
    }
}

// As given, and with the block's signature forced, which random inputs rarely
// carry: every input reaches the block's reader.
void CheckExtensions(const uint8_t* data, std::size_t size)
{
    const auto record = fuzz::RecordBytes(data, size);
    std::vector<std::byte> after;
    if (size > SettingsRecordSize) {
        const auto* rest = reinterpret_cast<const std::byte*>(data) + SettingsRecordSize;
        after.assign(rest, rest + (size - SettingsRecordSize));
    }
    CheckExtension(record, after);
    std::vector<std::byte> withSignature(ExtensionSignature.size());
    std::transform(ExtensionSignature.begin(), ExtensionSignature.end(), withSignature.begin(),
                   [](char c) { return std::byte(c); });
    withSignature.insert(withSignature.end(), after.begin() + std::ptrdiff_t(std::min(after.size(), ExtensionSignature.size())),
                   after.end());
    CheckExtension(record, withSignature);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto bytes = fuzz::RecordBytes(data, size);
    const SettingsRecord record = FromBytes(bytes);
    Check(ToBytes(record) == bytes);

    // A record without the signature changes nothing, and no record touches
    // the palette selection.
    DrawingSettings asLoaded;
    asLoaded.PaletteIndex = 3;
    const DrawingSettings untouched = asLoaded;
    const bool applied = ApplySettingsRecord(record, asLoaded);
    Check(applied == HasSignature(record));
    Check(asLoaded.PaletteIndex == 3);
    if (!applied) Check(asLoaded == untouched);

    CheckExtensions(data, size);

    DrawingSettings settings = fuzz::LoadedSettings(data, size);
    CheckTexts(settings);
    CheckSavedRecordReadsBack(settings);
    StepEveryValue(settings);
    CheckTexts(settings);
    CheckSavedRecordReadsBack(settings);
    return 0;
}
