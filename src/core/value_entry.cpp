#include "core/value_entry.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "core/value_readers.h"

namespace sinevane {

namespace {

constexpr std::array<const char*, 6> ValueNames = {"step size", "a", "b", "c", "d", "steps"};

std::string StepSizeList()
{
    std::string list;
    for (uint8_t i = MinStepIndex; i <= MaxStepIndex; ++i) {
        list += (i == MinStepIndex ? "" : i == MaxStepIndex ? " or " : ", ") + FormatValue(StepSizes[i]);
    }
    return list;
}

} // namespace

std::string ValueName(uint8_t index) { return index < ValueNames.size() ? ValueNames[index] : std::string(); }

std::string EditText(const DrawingSettings& settings, uint8_t index)
{
    if (index == StepSizeValue) return FormatValue(settings.StepSize);
    if (index == StepCountValue) return std::to_string(settings.StepCount);
    if (index < StepCountValue) return CoefficientText(settings.Coefficients[index - 1]);
    return {};
}

void EnterValue(DrawingSettings& settings, uint8_t index, const std::string& text)
{
    const std::string name = ValueName(index);
    if (index == StepSizeValue) {
        // The nearest float of what was typed must be one of the table's own.
        const std::optional<double> v = ParseReal(text);
        const auto first = StepSizes.begin() + MinStepIndex;
        const auto found = v ? std::find(first, StepSizes.end(), float(*v)) : StepSizes.end();
        if (found == StepSizes.end()) throw UsageError(name + " takes " + StepSizeList() + ", not " + Quoted(text));
        settings.StepIndex = uint8_t(found - StepSizes.begin());
        settings.StepSize = *found;
    } else if (index == StepCountValue) {
        settings.StepCount = uint16_t(ParseWhole(name, text, 0, std::numeric_limits<uint16_t>::max()));
    } else if (index < StepCountValue) {
        settings.Coefficients[index - 1] = ParseCoefficient(name, text);
    }
}

} // namespace sinevane
