/*
 * Compares two ways of reading and writing decimal numbers, the functions used by default and
 * their namesakes in the portable namespace, on chosen edge cases and on large random sets. The
 * generators have fixed seeds, so each run tries the same values and a failure can be repeated.
 */
#include "core/decimal_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace sinevane {
namespace {

// The portable forms stand in for the library's where it lacks them; here,
// where it has them, they must agree with it in every case.

TEST(DecimalTextTest, ReadingAgreesWithTheLibraryOnEveryKindOfText)
{
    // The list mixes partial exponents, signs, spaces, spellings of infinity and NaN, and values
    // around the limits of double, such as 2e-324 and 3e-324 on either side of half the smallest
    // subnormal. Whether a text is accepted is not stated here, only that both readers decide
    // alike.
    const std::vector<std::string> texts = {
        "0", "-0", "1", "-2.5", "1.", ".5", "00012", "1e3", "1E-3", "1e", "1e+", "e5", "+1", " 1", "1 ", "",
        "-", ".", "0x10", "1,5", "1.5e3x", "inf", "-infinity", "Infinity", "INF", "infx", "nan", "NaN",
        "nan(abc)", "nan(", "-nan", "1e400", "-1e400", "1e-400", "-1e-400", "1e-320", "4.9e-324", "2e-324",
        "2.5e-324", "3e-324", "1.7976931348623157e308", "1.7976931348623159e308", "1.797693134862315807e308",
        "1e-4000000000", "1e4000000000", "0e999999", "0.000000000000000000000000000000000001e-300",
        "123456789012345678901234567890", "0.1", "999.99", "1000.0001", "-31.5", "3.4028235e38"};
    for (const std::string& text : texts) {
        const std::optional<double> library = ReadDecimal(text);
        const std::optional<double> portable = portable::ReadDecimal(text);
        ASSERT_EQ(library.has_value(), portable.has_value()) << '"' << text << '"';
        if (library) {
            // Comparing bits tells -0 from 0 and lets equal NaNs match, neither of which == would
            // do.
            EXPECT_EQ(std::bit_cast<uint64_t>(*library), std::bit_cast<uint64_t>(*portable)) << text;
        }
    }
}

TEST(DecimalTextTest, ReadingAgreesOnRandomNumbers)
{
    std::mt19937_64 rng(7);
    // Drawn only from characters of numbers, so that many of the texts, 1 to 24 long, are valid or
    // nearly so.
    const char* const alphabet = "0123456789.e-+";
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const int length = 1 + int(rng() % 24);
        for (int k = 0; k < length; ++k) text += alphabet[rng() % 14];
        const std::optional<double> library = ReadDecimal(text);
        const std::optional<double> portable = portable::ReadDecimal(text);
        ASSERT_EQ(library.has_value(), portable.has_value()) << text;
        if (library) {
            ASSERT_EQ(std::bit_cast<uint64_t>(*library), std::bit_cast<uint64_t>(*portable)) << text;
        }
    }
}

TEST(DecimalTextTest, ShortestTextAgreesWithTheLibrary)
{
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.001f, 1000.0001f, 123456792.0f, 1e20f, 1e-20f,
                                 100000.0f, 1234567.0f, 1e7f, 1e-5f, 0.0001f, 3.4028235e38f,
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    // Powers of two have the narrower interval below them, where a shortest
    // form is easiest to get wrong.
    for (int e = -149; e <= 127; ++e) values.push_back(std::ldexp(1.0f, e));
    std::mt19937 rng(11);
    // Random bit patterns rather than random numbers, so every exponent is equally likely and
    // subnormals and NaNs turn up too.
    for (int i = 0; i < 300000; ++i) values.push_back(std::bit_cast<float>(uint32_t(rng())));
    for (const float v : values) {
        // ASSERT stops at the first difference instead of printing thousands, and the bits name
        // the exact value that failed.
        ASSERT_EQ(ShortestText(v), portable::ShortestText(v)) << std::bit_cast<uint32_t>(v);
    }
}

TEST(DecimalTextTest, ShortestDoubleTextAgreesWithTheLibrary)
{
    std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 1.0 / 3, -1000.5, 2e-05, 360.0, 1e22, 1e23, 123456789012345680.0,
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // Every seventh power from the smallest subnormal double upward, 300 values in all.
    for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
    std::mt19937_64 rng(17);
    for (int i = 0; i < 100000; ++i) values.push_back(std::bit_cast<double>(uint64_t(rng())));
    for (const double v : values) {
        ASSERT_EQ(ShortestDoubleText(v), portable::ShortestDoubleText(v)) << std::bit_cast<uint64_t>(v);
    }
}

TEST(DecimalTextTest, FixedTextAgreesWithTheLibrary)
{
    std::mt19937_64 rng(13);
    // 0.5 and 2.5 are exact ties when no decimals are kept, and 999.99995 sits next to a carry
    // through all its digits at four.
    std::vector<double> values = {0.0, -0.0, 0.5, 2.5, 1e300, 5e-324, 0.1, 999.99995};
    for (int i = 0; i < 3000; ++i) values.push_back(std::bit_cast<double>(uint64_t(rng())));
    for (const double v : values) {
        // Random patterns include infinities and NaNs, which have no fixed decimals to compare.
        if (!std::isfinite(v)) continue;
        for (const int decimals : {0, 1, 4, 17, 149}) {
            ASSERT_EQ(FixedText(v, decimals), portable::FixedText(v, decimals)) << v << " " << decimals;
        }
    }
}

} // namespace
} // namespace sinevane
