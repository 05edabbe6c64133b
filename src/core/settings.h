#pragma once
// The drawing settings the window keeps for the figure, the six value texts
// and the stepping of values with the mouse.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "renderer/curve_colours.h"
#include "renderer/figure_view.h"

namespace sinevane {

constexpr uint8_t MinStepIndex = 1;
constexpr uint8_t MaxStepIndex = 13;
constexpr uint8_t StartStepIndex = 10;

// Indexed 1..13; entry 0 is never used. The entries are the floats nearest to
// the decimals, and every step works with these stored values.
inline constexpr std::array<float, 14> StepSizes = {
    0.0f,                                           //
    0.001f, 0.002f, 0.005f, 0.01f, 0.02f, 0.05f, 0.1f, //
    0.2f,   0.5f,   1.0f,   2.0f,  5.0f,  10.0f};

// Colour words 0x00RRGGBB, indexed 0..6.
inline constexpr std::array<uint32_t, 7> Palette = {
    0x00FFFFFF, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00, 0x00FF00FF, 0x0000FFFF};

// The palette's colours by name, for those who cannot see them.
inline constexpr std::array<const char*, 7> PaletteNames = {"white", "red",     "green", "blue",
                                                            "yellow", "magenta", "cyan"};

// The pens 1..4 by name.
inline constexpr std::array<const char*, 4> PenNames = {"ball", "cube", "frame", "ring"};
std::string PenName(uint8_t shape); // the name, or the number for the others

// Coefficients are stepped no further than this in either direction.
constexpr double CoefficientBound = 1000.0;

constexpr uint16_t MinStepCount = 100;
constexpr uint16_t MaxStepCount = 1000;
constexpr uint16_t StepCountStep = 50;

// The beat of a held value box: the first repeat this long after the press,
// each later one sooner by the speed-up, down to the fastest.
constexpr int FirstRepeatMs = 500;
constexpr int RepeatSpeedUpMs = 50;
constexpr int FastestRepeatMs = 300;

// Value indices of the six value boxes.
constexpr uint8_t StepSizeValue = 0;   // coefficients a..d are 1..4
constexpr uint8_t StepCountValue = 5;

struct DrawingSettings {
    uint8_t FigureType = 1;                 // 1..3
    std::array<float, 4> Coefficients{};    // a, b, c, d: degrees per sample
    uint16_t StepCount = 400;               // samples
    uint8_t StepIndex = StartStepIndex;     // 1..13
    float StepSize = StepSizes[StartStepIndex];
    uint8_t PenShape = 1;                   // 1..4
    uint32_t PenColor = Palette[0];
    uint8_t PaletteIndex = 0;               // 0..6, never stored in a file
    bool Smooth = false;
    bool Grid = false;
    FigureView View;                        // kept in the file's extension block
    CurveColours Colours;                   // kept there too

    bool operator==(const DrawingSettings&) const = default;
};

// The window's stepping of its value boxes, apart from the figure: nothing
// of it is drawn, stored, undone or passed on.
struct ValueStepping {
    bool Busy = false;     // set while a figure is rendered
    uint8_t HeldValue = 0; // value index of the held box; 0 also means none
    bool StepUp = true;
};

// A number in the pattern "#0.0###": rounded half away from zero to four
// decimals, trailing zeros after the first decimal dropped, "." as the decimal
// point whatever the locale.
std::string FormatValue(float value);

// The text of value box `index` (0..5); none for any other index.
std::optional<std::string> ValueText(const DrawingSettings& settings, uint8_t index);

// A value that cannot be stepped: a coefficient that is not a number or is
// infinite, which only a settings file can bring.
class StepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One step of value `index` up or down. The caller shows the new text
// (ValueText(settings, index)) and repaints. Throws StepError, changing
// nothing, when the coefficient is not finite.
void StepValue(DrawingSettings& settings, uint8_t index, bool up);

// The settings side of the "X" button: step size back to 1, coefficients to 0.
void ResetValues(DrawingSettings& settings);

} // namespace sinevane
