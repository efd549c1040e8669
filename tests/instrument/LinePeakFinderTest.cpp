#include <lumetra/instrument/LinePeakFinder.h>

#include <gtest/gtest.h>

#include <cmath>

using Lumetra::LinePeak;
using Lumetra::LinePeakFinder;

namespace {

QVector<double> gaussians(int n, const QVector<double> &centres, double sigma, double height, double baseline = 10.0)
{
    QVector<double> y(n, baseline);
    for (double c : centres)
        for (int i = 0; i < n; ++i)
            y[i] += height * std::exp(-0.5 * (i - c) * (i - c) / (sigma * sigma));
    return y;
}

} // namespace

// A Gaussian line is located exactly by the Gaussian fit above half maximum,
// wherever it falls between pixels, and its FWHM is recovered.
TEST(LinePeakFinder, LocatesGaussianLinesToAFractionOfAPixel)
{
    for (double offset : {0.0, 0.17, 0.5, 0.83}) {
        const QVector<double> y = gaussians(200, {40.0 + offset, 120.0 - offset}, 2.0, 1000.0);
        const QVector<LinePeak> peaks = LinePeakFinder::find(y);
        ASSERT_EQ(peaks.size(), 2) << offset;
        EXPECT_NEAR(peaks[0].centre, 40.0 + offset, 1e-9);
        EXPECT_NEAR(peaks[1].centre, 120.0 - offset, 1e-9);
        EXPECT_NEAR(peaks[0].width, 2.0 * 2.3548200450309493, 1e-8);
        EXPECT_FALSE(peaks[0].saturated);
    }
}

TEST(LinePeakFinder, FlagsSaturatedLinesAndIgnoresWeakOnesAndNonFiniteSamples)
{
    QVector<double> y = gaussians(200, {50.0}, 2.0, 500.0);
    const QVector<double> strong = gaussians(200, {150.0}, 2.0, 1000.0, 0.0);
    const QVector<double> weak = gaussians(200, {100.0}, 2.0, 5.0, 0.0); // 0.5 % of the strongest
    for (int i = 0; i < y.size(); ++i)
        y[i] = std::min(y[i] + strong[i] + weak[i], 800.0); // the 150 line is clipped: flat top
    y[0] = NAN;
    QVector<bool> saturated(200, false);
    for (int i = 0; i < 200; ++i)
        saturated[i] = y[i] >= 800.0;
    const QVector<LinePeak> peaks = LinePeakFinder::find(y, 0.01, 3, saturated);
    ASSERT_EQ(peaks.size(), 2);
    EXPECT_FALSE(peaks[0].saturated);
    EXPECT_NEAR(peaks[0].centre, 50.0, 1e-9);
    EXPECT_TRUE(peaks[1].saturated);
    EXPECT_NEAR(peaks[1].centre, 150.0, 0.5); // the plateau's middle
    EXPECT_TRUE(LinePeakFinder::find(QVector<double>(50, 3.0)).isEmpty());
    EXPECT_TRUE(LinePeakFinder::find(QVector<double>{1.0, 2.0}).isEmpty());
}
