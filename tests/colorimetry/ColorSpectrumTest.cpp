#include <lumetra/colorimetry/ColorSpectrum.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Lumetra;

namespace {

struct Case {
    const char *name;
    double wavelength;
    int r;
    int g;
    int b;
};

class WavelengthToRGB : public testing::TestWithParam<Case>
{};

TEST_P(WavelengthToRGB, GivesTheRampColour)
{
    const Case &c = GetParam();
    int r = -1;
    int g = -1;
    int b = -1;
    ASSERT_TRUE(ColorSpectrum::wavelengthToRGB(c.wavelength, &r, &g, &b));
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Colorimetry, WavelengthToRGB,
                         testing::Values(
                             // Interval ends: (f * c)^0.45 * 255, truncated; f = 0.3 at 380 and 780 nm.
                             Case{"violet_end", 380, 148, 0, 148}, Case{"blue", 440, 0, 0, 255},
                             Case{"green", 510, 0, 255, 0}, Case{"yellow", 580, 255, 255, 0},
                             Case{"red", 645, 255, 0, 0}, Case{"red_end", 780, 148, 0, 0},
                             // Full intensity from 420 nm; just below it the fade starts.
                             Case{"fade_ends", 420, 155, 0, 255}, Case{"fade_starts", 419.9, 155, 0, 254},
                             // Mid-interval: cyan ramp 490-510 and the red fade above 700 nm.
                             Case{"cyan", 500, 0, 255, 186}, Case{"deep_red", 740, 210, 0, 0},
                             // Invisible wavelengths, and no wavelength at all, are black.
                             Case{"below_violet", 379.999, 0, 0, 0}, Case{"above_red", 780.001, 0, 0, 0},
                             Case{"where_fade_turns_negative", 300, 0, 0, 0}, Case{"infrared", 900, 0, 0, 0},
                             Case{"not_a_number", kNaN, 0, 0, 0}, Case{"minus_infinity", -kInfinity, 0, 0, 0},
                             Case{"plus_infinity", kInfinity, 0, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WavelengthToRGBRange, StaysWithinEightBitsAcrossTheVisibleRange)
{
    for (int i = 0; i <= 4000; ++i) {
        const double w = 380.0 + 0.1 * i;
        int r = -1;
        int g = -1;
        int b = -1;
        ASSERT_TRUE(ColorSpectrum::wavelengthToRGB(w, &r, &g, &b));
        for (int c : {r, g, b}) {
            ASSERT_GE(c, 0) << w;
            ASSERT_LE(c, 255) << w;
        }
    }
}

TEST(WavelengthToRGBRange, NullPointerWritesNothing)
{
    for (int missing = 0; missing < 3; ++missing) {
        int values[3] = {-7, -7, -7};
        int *pointers[3] = {&values[0], &values[1], &values[2]};
        pointers[missing] = nullptr;
        EXPECT_FALSE(ColorSpectrum::wavelengthToRGB(550.0, pointers[0], pointers[1], pointers[2]));
        EXPECT_EQ(values[0], -7);
        EXPECT_EQ(values[1], -7);
        EXPECT_EQ(values[2], -7);
    }
}

} // namespace
