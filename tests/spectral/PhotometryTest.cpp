#include <lumetra/spectral/Photometry.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using Lumetra::Photometry;

struct TransmittanceCase {
    const char *name;
    double reference, sample;
    bool ok;
    double percent; // 0 when !ok
};

class PhotometricTransmittance : public testing::TestWithParam<TransmittanceCase>
{};

TEST_P(PhotometricTransmittance, IsPercentOfTheReference)
{
    const TransmittanceCase &c = GetParam();
    EXPECT_EQ(Photometry::photometricTransmittance(c.reference, c.sample), c.percent);

    double result = -123.0;
    EXPECT_EQ(Photometry::photometricTransmittance(c.reference, c.sample, result), c.ok);
    EXPECT_EQ(result, c.ok ? c.percent : -123.0);
}

INSTANTIATE_TEST_SUITE_P(Photometry, PhotometricTransmittance,
                         testing::Values(TransmittanceCase{"Quarter", 200, 50, true, 25},
                                         TransmittanceCase{"AboveReference", 50, 200, true, 400},
                                         TransmittanceCase{"NegativeSample", 100, -10, true, -10},
                                         TransmittanceCase{"ZeroSample", 100, 0, true, 0},
                                         TransmittanceCase{"ZeroReference", 0, 5, false, 0},
                                         TransmittanceCase{"NegativeZeroReference", -0.0, 5, false, 0},
                                         // Only an exact zero is refused; a tiny reference divides normally.
                                         TransmittanceCase{"TinyReference", 1e-300, 1e-3, true, 1e-3 * 100 / 1e-300}),
                         [](const auto &i) { return std::string(i.param.name); });
