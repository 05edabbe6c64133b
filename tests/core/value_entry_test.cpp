// Values typed into a value box: the command-line renderer's rules and ranges
// for the same setting, a message that names the value for anything else.
#include "core/value_entry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/value_readers.h"

namespace sinevane {
namespace {

struct Typed {
    uint8_t index;
    const char* text;
    std::optional<float> value;  // what the value becomes; none: refused
    const char* message = "";   // for a refusal, the whole message
};

float ValueOf(const DrawingSettings& s, uint8_t index)
{
    if (index == StepSizeValue) return s.StepSize;
    if (index == StepCountValue) return float(s.StepCount);
    return s.Coefficients[index - 1];
}

TEST(ValueEntryTest, TakesWhatTheCommandLineTakesAndRefusesTheRest)
{
    const Typed cases[] = {
        {1, "2.5", 2.5f},
        {2, "-1e3", -1000.0f},
        {3, "+7", 7.0f},
        {4, "2000", 2000.0f}, // beyond where stepping goes, as --d takes it
        {1, "0.1", 0.1f},
        {1, "12.345678", 12.345678f},
        {1, "-0", -0.0f},
        // Below single precision's range a value rounds to a zero of its sign,
        // however far below, also beyond double precision's range.
        {1, "1e-46", 0.0f},
        {2, "-1e-46", -0.0f},
        {3, "1e-400", 0.0f},
        {4, "-1e-400", -0.0f},
        {1, "1e-99999", 0.0f},
        {2, "1e400", std::nullopt, "b takes a finite number, not \"1e400\""},
        {1, "abc", std::nullopt, "a takes a finite number, not \"abc\""},
        {2, "", std::nullopt, "b takes a finite number, not \"\""},
        {3, " 5", std::nullopt, "c takes a finite number, not \" 5\""},
        {4, "1e39", std::nullopt, "d takes a finite number, not \"1e39\""},
        {1, "nan", std::nullopt, "a takes a finite number, not \"nan\""},
        {1, "inf", std::nullopt, "a takes a finite number, not \"inf\""},
        {1, "1,5", std::nullopt, "a takes a finite number, not \"1,5\""},
        {5, "650", 650.0f},
        {5, "0", 0.0f},
        {5, "65535", 65535.0f},
        {5, "65536", std::nullopt, "steps takes a whole number from 0 to 65535, not \"65536\""},
        {5, "-5", std::nullopt, "steps takes a whole number from 0 to 65535, not \"-5\""},
        {5, "5.5", std::nullopt, "steps takes a whole number from 0 to 65535, not \"5.5\""},
        {5, "4\n", std::nullopt, "steps takes a whole number from 0 to 65535, not \"4\\n\""},
        {0, "0.05", 0.05f},
        {0, "10", 10.0f},
        {0, "0.0010", 0.001f},
        {0, "1e-3", 0.001f},
        {0, "0.3", std::nullopt,
         "step size takes 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0 or 10.0, not \"0.3\""},
        {0, "20", std::nullopt,
         "step size takes 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0 or 10.0, not \"20\""},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(ValueName(c.index) + " <- \"" + c.text + "\"");
        DrawingSettings s;
        s.Coefficients = {3.0f, 4.0f, 5.0f, 6.0f};
        const DrawingSettings before = s;
        if (c.value) {
            EnterValue(s, c.index, c.text);
            EXPECT_EQ(std::bit_cast<uint32_t>(ValueOf(s, c.index)), std::bit_cast<uint32_t>(*c.value));
            // Nothing else changes; the step size keeps its index in step.
            DrawingSettings others = s;
            if (c.index == StepSizeValue) {
                EXPECT_EQ(StepSizes[s.StepIndex], s.StepSize);
                others.StepIndex = before.StepIndex;
                others.StepSize = before.StepSize;
            } else if (c.index == StepCountValue) {
                others.StepCount = before.StepCount;
            } else {
                others.Coefficients[c.index - 1] = before.Coefficients[c.index - 1];
            }
            EXPECT_EQ(others, before);
        } else {
            try {
                EnterValue(s, c.index, c.text);
                ADD_FAILURE() << "taken";
            } catch (const UsageError& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
            EXPECT_EQ(s, before);
        }
    }
}

TEST(ValueEntryTest, NamesAreTheBoxLabelsAndTheEditTextReadsBackExactly)
{
    EXPECT_EQ(ValueName(0), "step size");
    EXPECT_EQ(ValueName(1), "a");
    EXPECT_EQ(ValueName(4), "d");
    EXPECT_EQ(ValueName(5), "steps");
    EXPECT_EQ(ValueName(6), "");

    DrawingSettings s;
    s.Coefficients = {12.345678f, -0.1f, 1000.0001f, 0.0f};
    s.StepCount = 975;
    s.StepIndex = 3;
    s.StepSize = StepSizes[3];
    EXPECT_EQ(EditText(s, 0), "0.005");
    EXPECT_EQ(EditText(s, 5), "975");
    // A coefficient comes back bit for bit, not as the box rounds it.
    for (uint8_t i = 1; i <= 4; ++i) {
        DrawingSettings again;
        EnterValue(again, i, EditText(s, i));
        EXPECT_EQ(std::bit_cast<uint32_t>(again.Coefficients[i - 1]), std::bit_cast<uint32_t>(s.Coefficients[i - 1]))
            << EditText(s, i);
    }
    EXPECT_EQ(EditText(s, 1), "12.345678");
}

// Names and values in messages stay on one line and readable: control
// characters and the bytes of no valid UTF-8 character become escapes, every
// character of valid UTF-8 stays as it is.
TEST(QuotedTest, EscapesWhatAMessageCannotShow)
{
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"knot.q3d", "\"knot.q3d\""},
        {"", "\"\""},
        {"a\nb\tc\x01\x7F", "\"a\\nb\\tc\\x01\\x7F\""},
        {"inv\xFF.q3d", "\"inv\\xFF.q3d\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8\""},
        {"cut\xC3", "\"cut\\xC3\""},                         // a character cut short at the end
        {"\xE2\x82x", "\"\\xE2\\x82x\""},                     // and in the middle
        {"\xC0\xAF", "\"\\xC0\\xAF\""},                       // an overlong form of "/"
        {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},               // a surrogate
        {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},       // beyond U+10FFFF
        {"\x80lone", "\"\\x80lone\""},                       // a continuation byte alone
    };
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
}

} // namespace
} // namespace sinevane
