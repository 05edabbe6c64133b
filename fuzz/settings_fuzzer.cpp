// Treats the input as a settings file and does all the window does with one
// except drawing: decodes and applies the record, steps every value up and
// down, builds the six texts, and reads the record it would save back in.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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

void CheckStep(const DrawingSettings& before, const DrawingSettings& after)
{
    const uint8_t index = before.HeldValue;
    const bool up = before.StepUp;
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
            settings.HeldValue = index;
            settings.StepUp = up;
            const DrawingSettings before = settings;
            const bool steppable = index < 1 || index > 4 || std::isfinite(before.Coefficients[index - 1]);
            try {
                StepValue(settings);
            } catch (const StepError&) {
                // Refused, and nothing changed; NaN compares unequal, so the bits are compared.
                Check(!steppable);
                Check(std::memcmp(&settings.Coefficients, &before.Coefficients, sizeof before.Coefficients) == 0);
                continue;
            }
            Check(steppable);
            CheckStep(before, settings);
        }
    }
    settings.HeldValue = 0;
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

    DrawingSettings settings = fuzz::LoadedSettings(data, size);
    CheckTexts(settings);
    CheckSavedRecordReadsBack(settings);
    StepEveryValue(settings);
    CheckTexts(settings);
    CheckSavedRecordReadsBack(settings);
    return 0;
}
