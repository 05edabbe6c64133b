/*
 * Checks how drawing settings start, turn into box texts, step and reset. A value index picks the
 * box: 0 is the step size, 1 to 4 the coefficients, 5 the sample count, and higher ones have no
 * text and do not step. Most tests fill a Held, call the local StepValue, then compare the
 * settings as a whole and the text of the box. Where a NaN or the sign of a zero matters, the
 * float's bits are compared instead. The text checks sit in one function, which runs once plainly
 * and once with a German locale switched on around it.
 */
#include "core/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace sinevane {
namespace {

// The settings with the window's stepping state beside them, stepped as the
// window steps its held box.
struct Held : DrawingSettings, ValueStepping {};
// The call passes three arguments and is qualified, so it reaches the function under test and not
// this wrapper again.
void StepValue(Held& s) { sinevane::StepValue(s, s.HeldValue, s.StepUp); }

std::string Text(const DrawingSettings& s, uint8_t index)
{
    const auto text = ValueText(s, index);
    return text ? *text : "<none>";
}

// Takes an index from 1 to 4: coefficients are stored one below their value index, so 0 would
// reach outside the array.
Held WithCoefficient(uint8_t index, float value, uint8_t stepIndex)
{
    Held s;
    s.Coefficients[index - 1] = value;
    s.StepIndex = stepIndex;
    // Index and size are separate fields, so both are set to keep them in agreement.
    s.StepSize = StepSizes[stepIndex];
    s.HeldValue = index;
    return s;
}

TEST(DrawingSettingsTest, StartValues)
{
    const DrawingSettings s;
    EXPECT_EQ(s.FigureType, 1);
    EXPECT_EQ(s.Coefficients, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(s.StepCount, 400);
    EXPECT_EQ(s.StepIndex, 10);
    EXPECT_EQ(s.StepSize, 1.0f);
    EXPECT_EQ(s.PenShape, 1);
    EXPECT_EQ(s.PenColor, 0x00FFFFFFu);
    EXPECT_EQ(s.PaletteIndex, 0);
    EXPECT_FALSE(s.Smooth);
    EXPECT_FALSE(s.Grid);
    EXPECT_FALSE(ValueStepping{}.Busy);
    EXPECT_EQ(ValueStepping{}.HeldValue, 0);
    EXPECT_TRUE(ValueStepping{}.StepUp);

    // Coefficients are padded with blanks, while the step size and the sample count are not.
    const std::vector<std::string> texts = {"1.0", "0.0  ", "0.0  ", "0.0  ", "0.0  ", "400"};
    for (uint8_t i = 0; i < texts.size(); ++i) EXPECT_EQ(Text(s, i), texts[i]) << int(i);
    // 6 is the first index past the sample count, 255 the largest a uint8_t holds.
    EXPECT_FALSE(ValueText(s, 6));
    EXPECT_FALSE(ValueText(s, 255));
}

TEST(DrawingSettingsTest, TablesHoldTheNearestFloatsAndThePaletteWords)
{
    // The list starts at 0.001 while the table's steps start at index 1, hence the i - 1 below.
    const double decimals[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10};
    for (int i = 1; i <= 13; ++i) {
        const float entry = StepSizes[i];
        // Measured in double, because 0.1 and its like have no exact float and the error would
        // vanish if the decimal were rounded to float first.
        const double error = std::fabs(double(entry) - decimals[i - 1]);
        // No neighbouring float is nearer to the decimal.
        EXPECT_LE(error, std::fabs(double(std::nextafter(entry, 1e9f)) - decimals[i - 1])) << i;
        EXPECT_LE(error, std::fabs(double(std::nextafter(entry, -1e9f)) - decimals[i - 1])) << i;
    }
    // The stored tenth lies slightly above 0.1. Steps are multiples of such stored values, so
    // their tiny excess can show in a result.
    EXPECT_EQ(double(StepSizes[7]), 0.100000001490116119384765625);
    EXPECT_EQ(Palette, (std::array<uint32_t, 7>{0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                                0xFF00FF, 0x00FFFF}));
}

// Texts are checked twice: as they are and under a comma-decimal locale.
void CheckTexts()
{
    const std::vector<std::string> stepTexts = {"0.001", "0.002", "0.005", "0.01", "0.02",
                                                "0.05",  "0.1",   "0.2",   "0.5",  "1.0",
                                                "2.0",   "5.0",   "10.0"};
    for (uint8_t i = 1; i <= 13; ++i) {
        DrawingSettings s;
        s.StepIndex = i;
        s.StepSize = StepSizes[i];
        EXPECT_EQ(Text(s, 0), stepTexts[i - 1]) << "step index " << int(i);
    }

    // A coefficient is rounded to four decimals, loses its trailing zeros down to one decimal, and
    // is filled with blanks to the width of three. So 0.25 gives "0.25 " with one blank, 0.1 gives
    // "0.1  " with two, and 0.03125 keeps all four digits as "0.0313".
    const struct {
        float value;
        const char* text;
    } coefficients[] = {
        {0.0f, "0.0  "},
        {-0.0f, "0.0  "},
        {-0.00001f, "0.0  "},     // rounds to zero: no sign
        {0.00004f, "0.0  "},
        {0.00005f, "0.0  "},      // the float lies just below the half
        {0.03125f, "0.0313"},     // an exact half goes away from zero
        {-0.03125f, "-0.0313"},
        {0.25f, "0.25 "},
        {0.125f, "0.125"},
        {-12.25f, "-12.25 "},
        {1000.0f, "1000.0  "},
        {-1000.0f, "-1000.0  "},
        {1000.0001f, "1000.0001"},
        {0.1f, "0.1  "},
        {-0.3f, "-0.3  "},
        {2.0005f, "2.0005"},      // 2.000499963..., rounds up at the fifth decimal
        {0.99995f, "0.9999"},     // 0.999949991...
        {9.99996f, "10.0  "},     // the carry runs into the whole digits
        {-9.99996f, "-10.0  "},
        {123456.5f, "123456.5  "}, // no thousands separator
        {16777216.0f, "16777216.0  "},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.0  "},
        {std::numeric_limits<float>::denorm_min(), "0.0  "},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::bit_cast<float>(0xFFC01234u), "NaN"},
        {std::numeric_limits<float>::infinity(), "INF"},
        {-std::numeric_limits<float>::infinity(), "-INF"},
    };
    for (const auto& c : coefficients) {
        for (uint8_t index = 1; index <= 4; ++index) {
            DrawingSettings s;
            s.Coefficients[index - 1] = c.value;
            EXPECT_EQ(Text(s, index), c.text) << "value " << c.value << " in box " << int(index);
        }
    }

    // 75 and 1025 are the furthest values that stepping reaches from within its limits; 65535 is
    // the largest the field holds.
    for (const uint16_t count : {uint16_t(400), uint16_t(75), uint16_t(1025), uint16_t(65535)}) {
        DrawingSettings s;
        s.StepCount = count;
        EXPECT_EQ(Text(s, 5), std::to_string(count));
    }
    DrawingSettings thousand;
    thousand.StepCount = 1000;
    // Written out as a literal, because a German locale would group the digits as "1.000" if the
    // text went through its number formatting.
    EXPECT_EQ(Text(thousand, 5), "1000");
}

TEST(ValueTextTest, Texts)
{
    CheckTexts();
}

class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string at once, since a later setlocale call may overwrite the text the
        // pointer refers to.
        oldC_ = std::setlocale(LC_ALL, nullptr);
        // A failed setlocale changes nothing. The skip leaves SetUp here, but TearDown still runs,
        // so switched_ stays false to tell it that there is nothing to restore.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        oldGlobal_ = std::locale::global(std::locale("de_DE.UTF-8"));
        switched_ = true;
    }
    void TearDown() override
    {
        if (!switched_) return;
        // Installing a named C++ locale also sets the C locale, so the C locale is put back last
        // and ends up exactly as it was saved.
        std::locale::global(oldGlobal_);
        std::setlocale(LC_ALL, oldC_.c_str());
    }

private:
    std::string oldC_;
    std::locale oldGlobal_;
    bool switched_ = false;
};

TEST_F(CommaLocaleTest, TextsKeepThePoint)
{
    // The locale must really be in force, or this test would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // std::to_string formats a double as printf would, so the comma shows that the C locale
    // reaches number formatting too.
    ASSERT_EQ(std::to_string(0.5), "0,500000");
    CheckTexts();
}

struct CoefficientStep {
    float value;
    uint8_t stepIndex;
    bool up;
    float expected;
    const char* text;
};

class CoefficientStepTest : public ::testing::TestWithParam<CoefficientStep> {};

// Each case is run on every coefficient; the other three must not move.
TEST_P(CoefficientStepTest, StepsOnlyTheHeldCoefficient)
{
    const CoefficientStep c = GetParam();
    for (uint8_t index = 1; index <= 4; ++index) {
        Held s = WithCoefficient(index, c.value, c.stepIndex);
        s.StepUp = c.up;
        // Copying into the base type drops the stepping state and keeps the settings from before
        // the step, with only the expected coefficient replaced.
        DrawingSettings expected = s;
        expected.Coefficients[index - 1] = c.expected;

        StepValue(s);
        // Bits tell 0.0 from -0.0, which compare equal as floats: -0.25 stepped up by 0.5 must end
        // at a positive zero.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.Coefficients[index - 1]), std::bit_cast<uint32_t>(c.expected))
            << "box " << int(index) << ": got " << s.Coefficients[index - 1];
        if (!std::isnan(c.expected)) {
            EXPECT_EQ(s, expected) << "box " << int(index);
        }
        EXPECT_EQ(Text(s, index), c.text) << "box " << int(index);
    }
}

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float Max = std::numeric_limits<float>::max();

// A step first moves the value to the nearest multiple of the step size, then adds or subtracts
// one step unless the moved value is already at or past 1000 in that direction. With step 10, 995
// is 99.5 steps, moves to 1000 and stays there going up, but goes on to 990 going down. With step
// 0.5, 0.25 moves to 0.5 and then to 1 or 0. For the largest float, the count of 0.001 steps is
// about 3.4e41, beyond float's range, and the value must still come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rules, CoefficientStepTest,
    ::testing::Values(
        CoefficientStep{0.0f, 10, true, 1.0f, "1.0  "},
        CoefficientStep{0.0f, 10, false, -1.0f, "-1.0  "},
        CoefficientStep{-0.0f, 10, true, 1.0f, "1.0  "},
        CoefficientStep{995.0f, 13, true, 1000.0f, "1000.0  "},  // moved to 1000 first: no step
        CoefficientStep{995.0f, 13, false, 990.0f, "990.0  "},
        CoefficientStep{999.9f, 10, true, 1000.0f, "1000.0  "},
        CoefficientStep{0.25f, 9, true, 1.0f, "1.0  "},          // halves go away from zero
        CoefficientStep{0.25f, 9, false, 0.0f, "0.0  "},
        CoefficientStep{-0.25f, 9, true, 0.0f, "0.0  "},
        CoefficientStep{-0.25f, 9, false, -1.0f, "-1.0  "},
        CoefficientStep{1000.0f, 10, true, 1000.0f, "1000.0  "},
        CoefficientStep{1000.0f, 10, false, 999.0f, "999.0  "},
        CoefficientStep{-1000.0f, 10, false, -1000.0f, "-1000.0  "},
        CoefficientStep{-1000.0f, 10, true, -999.0f, "-999.0  "},
        CoefficientStep{12.345f, 10, true, 13.0f, "13.0  "},
        CoefficientStep{12.345f, 10, false, 11.0f, "11.0  "},
        // 0.001 is stored a little too large, so 12346 steps lie above 12.346.
        CoefficientStep{12.345f, 1, true, 12.3460006f, "12.346"},
        CoefficientStep{-7.3f, 12, true, 0.0f, "0.0  "},          // -7.3 is first moved to -5
        CoefficientStep{-7.3f, 12, false, -10.0f, "-10.0  "},
        CoefficientStep{1234.0f, 13, true, 1230.0f, "1230.0  "}, // beyond the bound: moved, not stepped
        CoefficientStep{-5000.0f, 10, false, -5000.0f, "-5000.0  "},
        CoefficientStep{Max, 1, false, Max, "340282346638528859811704183484516925440.0  "},
        CoefficientStep{-Max, 1, true, -Max, "-340282346638528859811704183484516925440.0  "}));

// A value that is not finite cannot be compared or rounded: the step fails with
// a message naming the coefficient and changes nothing, not even the text.
TEST(StepValueTest, CoefficientThatIsNotFiniteFailsAndStaysAsItWas)
{
    const struct {
        float value;
        const char* says;
        const char* text;
    } cases[] = {
        {std::bit_cast<float>(0x7FC00000u), "is not a number", "NaN"},
        {std::bit_cast<float>(0xFFC01234u), "is not a number", "NaN"},
        {Inf, "is infinite", "INF"},
        {-Inf, "is infinite", "-INF"},
    };
    for (const auto& c : cases) {
        for (uint8_t index = 1; index <= 4; ++index) {
            for (const bool up : {true, false}) {
                Held s = WithCoefficient(index, c.value, 10);
                s.StepUp = up;
                const std::string what =
                    std::string(c.text) + ", box " + std::to_string(index) + (up ? " up" : " down");
                // Index 1 gives "a" and index 4 gives "d".
                const std::string name(1, char('a' + index - 1));
                // Fails when nothing is thrown or the type is another one; only the start of the
                // message is fixed.
                EXPECT_THAT([&] { StepValue(s); },
                            ::testing::ThrowsMessage<StepError>(::testing::StartsWith("Coefficient " + name + " " + c.says)))
                    << what;
                // A NaN does not equal even itself, so only the bits can show that it was kept,
                // including the sign and payload of 0xFFC01234.
                EXPECT_EQ(std::bit_cast<uint32_t>(s.Coefficients[index - 1]), std::bit_cast<uint32_t>(c.value)) << what;
                EXPECT_EQ(Text(s, index), c.text) << what;
            }
        }
    }
}

// Only the held coefficient matters: the others, the step size and the sample
// count step as usual beside one that is not finite.
TEST(StepValueTest, OtherValuesStepBesideACoefficientThatIsNotFinite)
{
    Held s;
    s.Coefficients = {std::numeric_limits<float>::quiet_NaN(), 2.0f, Inf, 4.0f};
    // The order matters: index 0 comes first and raises the step size from 1 to 2, so the
    // coefficients after it move by 2, from 2 to 4 and from 4 to 6.
    for (const uint8_t index : {0, 2, 4, 5}) {
        s.HeldValue = index;
        EXPECT_NO_THROW(StepValue(s)) << int(index);
    }
    EXPECT_EQ(s.StepSize, 2.0f);
    EXPECT_EQ(s.Coefficients[1], 4.0f);
    EXPECT_EQ(s.Coefficients[3], 6.0f);
    EXPECT_EQ(s.StepCount, 450);
    EXPECT_TRUE(std::isnan(s.Coefficients[0]));
    EXPECT_EQ(s.Coefficients[2], Inf);
}

TEST(StepValueTest, TenStepsOfATenthShowEachTenth)
{
    for (const bool up : {true, false}) {
        Held s = WithCoefficient(2, 0.0f, 7);
        s.StepUp = up;
        for (int k = 1; k <= 10; ++k) {
            StepValue(s);
            // The tenth step is spelled apart, since "0." followed by 10 would read as a tenth
            // again.
            const std::string tenth = (k == 10 ? "1.0" : "0." + std::to_string(k)) + "  ";
            EXPECT_EQ(Text(s, 2), (up ? "" : "-") + tenth) << k;
        }
    }
}

// The stored 0.001 is slightly too large, so a million steps make about 1000.00005, and the
// nearest float shows as 1000.0001. The tenth move lands there, past the bound, and the next step
// up changes nothing. One step down is 999999 steps, shown as 999.999.
TEST(StepValueTest, SmallStepsStopAtTheFirstValueReachingTheBound)
{
    Held s = WithCoefficient(1, 999.99f, 1);
    int moves = 0;
    std::string before;
    // The limit ends the loop even if the value never settles.
    for (int k = 0; k < 100; ++k) {
        const float previous = s.Coefficients[0];
        const std::string previousText = Text(s, 1);
        StepValue(s);
        // Leaves before the text is recorded, so before keeps the text from ahead of the last real
        // move.
        if (s.Coefficients[0] == previous) break;
        ++moves;
        before = previousText;
    }
    EXPECT_EQ(moves, 10); // 999.991 ... 999.999, then the one past the bound
    EXPECT_EQ(before, "999.999");
    EXPECT_GE(s.Coefficients[0], 1000.0f);
    EXPECT_EQ(Text(s, 1), "1000.0001");

    s.StepUp = false;
    StepValue(s);
    EXPECT_EQ(Text(s, 1), "999.999");
}

TEST(StepValueTest, StepSizeStaysWithinTheTable)
{
    const struct {
        uint8_t index;
        bool up;
        uint8_t expected;
        const char* text;
    } cases[] = {
        {13, true, 13, "10.0"}, {1, false, 1, "0.001"}, {10, true, 11, "2.0"},
        {10, false, 9, "0.5"},  {12, true, 13, "10.0"}, {2, false, 1, "0.001"},
        {1, true, 2, "0.002"},
    };
    for (const auto& c : cases) {
        // HeldValue keeps its start value 0, which selects the step size.
        Held s;
        s.Coefficients = {1.5f, -2.5f, 3.25f, 4.0f};
        s.StepIndex = c.index;
        s.StepSize = 0.0f; // set again even when the index stays
        s.StepUp = c.up;
        StepValue(s);
        EXPECT_EQ(s.StepIndex, c.expected) << int(c.index) << (c.up ? " up" : " down");
        EXPECT_EQ(s.StepSize, StepSizes[c.expected]);
        EXPECT_EQ(Text(s, 0), c.text);
        EXPECT_EQ(s.Coefficients, (std::array<float, 4>{1.5f, -2.5f, 3.25f, 4.0f}));
    }
}

// The count moves by 50 from wherever it is, without rounding to a multiple: up only below 1000,
// down only above 100. So 975 goes to 1025 and 125 to 75, and both then stay. Near the ends of
// uint16_t a step must not wrap: 0 less 50 would become 65486, and 65535 plus 50 would become 49.
TEST(StepValueTest, SampleCountStepsByFiftyWithinItsRange)
{
    const struct {
        uint16_t count;
        bool up;
        uint16_t expected;
    } cases[] = {
        {400, true, 450}, {400, false, 350}, {950, true, 1000}, {1000, true, 1000},
        {150, false, 100}, {100, false, 100}, {975, true, 1025}, {1025, true, 1025},
        {125, false, 75},  {75, false, 75},   {75, true, 125},   {0, false, 0},
        {65535, true, 65535}, {65535, false, 65485},
    };
    for (const auto& c : cases) {
        Held s;
        s.HeldValue = 5;
        s.StepCount = c.count;
        s.StepUp = c.up;
        DrawingSettings expected = s;
        expected.StepCount = c.expected;
        StepValue(s);
        EXPECT_EQ(s, expected) << c.count << (c.up ? " up" : " down") << " gave " << s.StepCount;
        EXPECT_EQ(Text(s, 5), std::to_string(c.expected));
    }
}

TEST(StepValueTest, OtherIndicesChangeNothing)
{
    for (const uint8_t index : {6, 7, 200, 255}) {
        for (const bool up : {true, false}) {
            Held s;
            s.Coefficients = {1, 2, 3, 4};
            s.HeldValue = index;
            s.StepUp = up;
            const DrawingSettings before = s;
            StepValue(s);
            EXPECT_EQ(s, before) << int(index);
        }
    }
}

// Each field starts away from its default, so a reset that reaches too far shows up in the
// comparison as surely as one that misses a field.
TEST(ResetValuesTest, ResetsStepSizeAndCoefficientsOnly)
{
    DrawingSettings s;
    s.StepIndex = 3;
    s.StepSize = StepSizes[3];
    // The NaN must be gone after the reset, as it would make the comparison with expected fail.
    s.Coefficients = {12.5f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 999.0f};
    s.StepCount = 650;
    s.FigureType = 2;
    s.PenShape = 4;
    s.PenColor = 0x00FF00FF;
    s.PaletteIndex = 5;
    s.Smooth = true;
    s.Grid = true;

    // Copied before the reset, so the fields not set below state what must be kept.
    DrawingSettings expected = s;
    expected.StepIndex = 10;
    expected.StepSize = 1.0f;
    expected.Coefficients = {0, 0, 0, 0};

    ResetValues(s);
    EXPECT_EQ(s, expected);
    const std::vector<std::string> texts = {"1.0", "0.0  ", "0.0  ", "0.0  ", "0.0  ", "650"};
    for (uint8_t i = 0; i < texts.size(); ++i) EXPECT_EQ(Text(s, i), texts[i]) << int(i);
}

} // namespace
} // namespace sinevane
