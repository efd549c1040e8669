// lm_dominantwavelength against the DominantWavelength class it wraps.

#include <lumetra/capi/LumetraAPI.h>
#include <lumetra/colorimetry/DominantWavelength.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <string>

using namespace Lumetra;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
    const char *name;
    double whiteX, whiteY, x, y;
    int32_t code;
    unsigned char complementary;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class DominantWavelengthApi : public testing::TestWithParam<Case>
{};

TEST_P(DominantWavelengthApi, ReportsTheClassResultsWithTheirCode)
{
    const Case &c = GetParam();
    lm_dominantwavelength_t dw{c.whiteX, c.whiteY, c.x, c.y, -7, -7, 7};
    EXPECT_EQ(lm_dominantwavelength(&dw), c.code);
    EXPECT_EQ(dw.white_x, c.whiteX);
    EXPECT_EQ(dw.y, c.y);
    const DominantWavelength expected(CIE1931, c.whiteX, c.whiteY, c.x, c.y);
    EXPECT_EQ(dw.dominant_wavelength, expected.dominantWavelength());
    EXPECT_EQ(dw.purity, expected.purity());
    EXPECT_EQ(dw.complementary, c.complementary);
    if (c.code == LM_ERR_COINCIDENT_POINTS || c.code == LM_ERR_NOT_DEFINED) {
        EXPECT_EQ(dw.dominant_wavelength, 0.0);
        EXPECT_EQ(dw.purity, 0.0);
    } else {
        EXPECT_GT(dw.dominant_wavelength, 360.0);
        EXPECT_LT(dw.dominant_wavelength, 781.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DominantWavelengthApi,
    testing::Values(Case{"green", 0.3127, 0.3290, 0.30, 0.60, 0, 0}, Case{"orange", 0.3127, 0.3290, 0.50, 0.40, 0, 0},
                    Case{"purple", 0.3127, 0.3290, 0.35, 0.15, 0, 1},
                    Case{"on_the_white_point", 0.3127, 0.3290, 0.3127, 0.3290, LM_ERR_COINCIDENT_POINTS, 0},
                    Case{"outside_the_locus", 0.3127, 0.3290, 0.05, 0.90, LM_ERR_PURITY_ABOVE_LIMIT, 0},
                    Case{"line_missing_the_locus", 0.80, 0.90, 0.90, 0.90, LM_ERR_NOT_DEFINED, 0},
                    Case{"NaN_sample", 0.3127, 0.3290, kNaN, 0.3, LM_ERR_NOT_DEFINED, 0}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(DominantWavelengthApiNull, ReturnsZero)
{
    EXPECT_EQ(lm_dominantwavelength(nullptr), 0);
}

TEST(DominantWavelengthApiNull, CodesHaveNoFlickerText)
{
    // The dominant-wavelength codes have no text of their own: the C library's.
    EXPECT_STREQ(lm_flicker_strerror(LM_ERR_COINCIDENT_POINTS), std::strerror(LM_ERR_COINCIDENT_POINTS));
}

} // namespace
