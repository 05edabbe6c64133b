#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/decimal_text.h"
#include "renderer/numeric.h"

namespace sinevane {

// Rounding a double to float relies on IEEE arithmetic: it rounds to nearest
// and overflows to infinity instead of being undefined.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

constexpr int ShownDecimals = 4;

// Every float is a whole multiple of 2^-149, so this many decimals write its
// value exactly, and rounding the digits is exact, ties included.
constexpr int ExactDecimals = 149;

// Adds one unit in the last place of a string of decimal digits.
void Increment(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

// Values from a settings file can be NaN or infinite; they get a word instead
// of digits rather than making the box or the caller fail.
std::string FormatValue(float value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

    const std::string exact = FixedText(std::fabs(double(value)), ExactDecimals);
    const std::size_t point = exact.find('.');

    // Whole digits and four decimals, rounded half away from zero on the magnitude.
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, ShownDecimals);
    if (exact[point + 1 + ShownDecimals] >= '5') Increment(digits);

    const std::size_t whole = digits.size() - ShownDecimals;
    std::string decimals = digits.substr(whole);
    while (decimals.size() > 1 && decimals.back() == '0') decimals.pop_back();

    // A value that rounds to zero, negative zero included, shows no sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + digits.substr(0, whole) + "." + decimals;
}

std::optional<std::string> ValueText(const DrawingSettings& settings, uint8_t index)
{
    if (index == StepSizeValue) return FormatValue(settings.StepSize);
    if (index == StepCountValue) return std::to_string(settings.StepCount);
    if (index > StepCountValue) return std::nullopt;

    // Padding to three decimals lines up the points in the right-aligned boxes.
    std::string text = FormatValue(settings.Coefficients[index - 1]);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        for (std::size_t n = text.size() - point - 1; n < 3; ++n) text += ' ';
    }
    return text;
}

void StepValue(DrawingSettings& settings, uint8_t index, bool up)
{
    if (index == StepSizeValue) {
        if (up) {
            if (settings.StepIndex < MaxStepIndex) ++settings.StepIndex;
        } else {
            if (settings.StepIndex > MinStepIndex) --settings.StepIndex;
        }
        // Only a hand-made state can be outside the table; keep StepSize an entry of it.
        settings.StepIndex = std::clamp(settings.StepIndex, MinStepIndex, MaxStepIndex);
        settings.StepSize = StepSizes[settings.StepIndex];
    } else if (index <= 4) {
        float& coefficient = settings.Coefficients[index - 1];
        // Comparing or rounding such a value has no meaning: refuse it before
        // the caller paints anything.
        if (!std::isfinite(coefficient)) {
            const std::string name(1, char('a' + index - 1));
            throw StepError("Coefficient " + name + (std::isnan(coefficient) ? " is not a number" : " is infinite") +
                            " and cannot be stepped. \"X\" sets the coefficients back to 0.");
        }
        const double v = coefficient;
        const double s = settings.StepSize;
        // The value is first moved onto the nearest multiple of the step, halves
        // away from zero, so rounding errors do not add up over many steps.
        // std::trunc keeps the multiple a double: a huge value from a settings
        // file would make a conversion to an integer undefined.
        const double n = std::trunc(v / s + 0.5 * double(FloatSign(coefficient)));
        double f = n * s;
        if (up) {
            if (f < CoefficientBound) f += s;
        } else {
            if (f > -CoefficientBound) f -= s;
        }
        coefficient = float(f);
    } else if (index == StepCountValue) {
        if (up) {
            if (settings.StepCount < MaxStepCount) settings.StepCount += StepCountStep;
        } else {
            if (settings.StepCount > MinStepCount) settings.StepCount -= StepCountStep;
        }
    }
}

void ResetValues(DrawingSettings& settings)
{
    settings.StepIndex = StartStepIndex;
    settings.StepSize = StepSizes[StartStepIndex];
    settings.Coefficients = {0.0f, 0.0f, 0.0f, 0.0f};
}

std::string PenName(uint8_t shape)
{
    return shape >= 1 && shape <= PenNames.size() ? PenNames[shape - 1] : std::to_string(shape);
}

} // namespace sinevane
