// Treats the input as a settings file: decodes, applies, steps each value,
// builds the six texts and renders the figure as the window would.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "renderer.h"
#include "settings.h"
#include "settings_file.h"

namespace {

using namespace sinevane;

// Rendering costs about one pen stamp per sample, and in smooth mode one per
// pixel between samples, so a file's full 65535 samples would slow the fuzzer
// to a crawl without reaching any new code: every path of the tracer is taken
// within a few dozen samples. The caps keep each input at about a millisecond.
constexpr uint16_t MaxFuzzSteps = 400;
constexpr uint16_t MaxFuzzSmoothSteps = 40;

void Check(bool condition)
{
    if (!condition) std::abort();
}

void StepAndShow(DrawingSettings& settings)
{
    for (uint8_t index = 0; index <= 6; ++index) {
        settings.HeldValue = index;
        for (const bool up : {true, false}) {
            settings.StepUp = up;
            const bool steppable = index < 1 || index > 4 || std::isfinite(settings.Coefficients[index - 1]);
            const DrawingSettings before = settings;
            try {
                StepValue(settings);
                Check(steppable);
            } catch (const StepError&) {
                // Refused, and nothing changed; NaN compares unequal, so the bits are compared.
                Check(!steppable);
                Check(std::memcmp(&settings.Coefficients, &before.Coefficients, sizeof before.Coefficients) == 0);
            }
            Check(settings.StepIndex >= MinStepIndex && settings.StepIndex <= MaxStepIndex);
            Check(settings.StepSize == StepSizes[settings.StepIndex]);
        }
    }
    settings.HeldValue = 0;
    for (uint8_t index = 0; index <= 5; ++index) {
        const auto text = ValueText(settings, index);
        Check(text && !text->empty());
    }
    Check(!ValueText(settings, 6));
}

void Render(const DrawingSettings& settings)
{
    // One renderer for the whole run, as in the program: the pen is rebuilt
    // only when shape or colour change.
    static Renderer renderer;
    const auto& c = settings.Coefficients;
    renderer.SetAngles(c[0], c[1], c[2], c[3]);
    renderer.SetSmooth(settings.Smooth);
    renderer.SetGrid(settings.Grid);
    renderer.SetSteps(std::min(settings.StepCount, settings.Smooth ? MaxFuzzSmoothSteps : MaxFuzzSteps));
    renderer.SelectPen(settings.PenShape, settings.PenColor);
    try {
        renderer.DrawFigure(settings.FigureType);
    } catch (const RenderError&) {
        // Expected for coefficients that are not finite.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < SettingsRecordSize) return 0;
    const std::span<const std::byte, SettingsRecordSize> bytes(reinterpret_cast<const std::byte*>(data),
                                                               SettingsRecordSize);
    const SettingsRecord record = FromBytes(bytes);
    Check(std::ranges::equal(ToBytes(record), bytes));

    DrawingSettings asLoaded;
    asLoaded.PaletteIndex = 3;
    const bool applied = ApplySettingsRecord(record, asLoaded);
    Check(applied == HasSignature(record));
    Check(asLoaded.PaletteIndex == 3);
    if (!applied) {
        DrawingSettings untouched;
        untouched.PaletteIndex = 3;
        Check(asLoaded == untouched);
    }

    // Random inputs rarely carry the signature; forcing it lets every input
    // reach the stepping, the texts and the renderer.
    SettingsRecord forced = record;
    for (std::size_t i = 0; i < SettingsSignature.size(); ++i) {
        forced.Cells[i] = (forced.Cells[i] & 0xFFFFFF00u) | static_cast<unsigned char>(SettingsSignature[i]);
    }
    DrawingSettings settings;
    Check(ApplySettingsRecord(forced, settings));

    // What was loaded saves back to the same stored values.
    const SettingsRecord saved = MakeSettingsRecord(settings);
    Check(HasSignature(saved));
    DrawingSettings reloaded;
    Check(ApplySettingsRecord(saved, reloaded));
    Check(MakeSettingsRecord(reloaded) == saved);

    StepAndShow(settings);
    Render(settings);
    return 0;
}
