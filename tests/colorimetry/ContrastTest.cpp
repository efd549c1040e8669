#include <lumetra/colorimetry/Contrast.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include <gtest/gtest.h>

#include <string>

using namespace Lumetra;

namespace {

struct Case {
    const char *name;
    double (*form)(double, double);
    double (*tristimulusForm)(const Tristimulus &, const Tristimulus &);
    double a;
    double b;
    double expected;
};

class ContrastMeasure : public testing::TestWithParam<Case>
{};

TEST_P(ContrastMeasure, GivesTheMeasureOfTheTwoLuminances)
{
    const Case &c = GetParam();
    EXPECT_DOUBLE_EQ(c.form(c.a, c.b), c.expected);
    // The tristimulus forms take Y and nothing else.
    EXPECT_DOUBLE_EQ(c.tristimulusForm(Tristimulus(7.0, c.a, 3.0), Tristimulus(c.b + 1.0, c.b, 11.0)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Colorimetry, ContrastMeasure,
    testing::Values(
        Case{"ratio", &Contrast::contrastRatio, &Contrast::contrastRatio, 300, 0.25, 1200},
        Case{"ratio_dark_state_zero", &Contrast::contrastRatio, &Contrast::contrastRatio, 100, 0, 0},
        // Exact zero tests: a tiny dark state is a real, huge contrast.
        Case{"ratio_tiny_dark_state", &Contrast::contrastRatio, &Contrast::contrastRatio, 1, 1e-13, 1e13},
        Case{"modulation_depth", &Contrast::depthOfModulation, &Contrast::depthOfModulation, 300, 100, 50},
        Case{"modulation_depth_no_light", &Contrast::depthOfModulation, &Contrast::depthOfModulation, 0, 0, 0},
        Case{"modulation_depth_opposite", &Contrast::depthOfModulation, &Contrast::depthOfModulation, 1, -1, 0},
        Case{"modulation_depth_equal", &Contrast::depthOfModulation, &Contrast::depthOfModulation, 40, 40, 0},
        Case{"raster", &Contrast::rasterModulation, &Contrast::rasterModulation, 200, 50, 75},
        Case{"raster_bright_state_zero", &Contrast::rasterModulation, &Contrast::rasterModulation, 0, 5, 0},
        Case{"raster_inverted", &Contrast::rasterModulation, &Contrast::rasterModulation, 50, 200, -300},
        // Denominators that are not zero but overflow the quotient used to give
        // infinities: the zero result instead. A difference that overflows on
        // the way to a representable measure still gives the measure.
        Case{"ratio_overflowing", &Contrast::contrastRatio, &Contrast::contrastRatio, 1, 5e-324, 0},
        Case{"modulation_depth_overflowing", &Contrast::depthOfModulation, &Contrast::depthOfModulation, 1, 5e-324 - 1,
             0},
        Case{"modulation_depth_huge_difference", &Contrast::depthOfModulation, &Contrast::depthOfModulation, 1.5e308,
             -1e308, 500},
        Case{"raster_overflowing", &Contrast::rasterModulation, &Contrast::rasterModulation, 5e-324, -1, 0},
        Case{"raster_huge_difference", &Contrast::rasterModulation, &Contrast::rasterModulation, 1e308, -1e308, 200}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
