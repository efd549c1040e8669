#include <lumetra/instrument/BandpassCorrection.h>

#include "colorimetry/ColorimetryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Lumetra::BandpassCorrection;
using Lumetra::Spectrum;

// Stearns and Stearns on a lamp-like spectrum with a line in it, against the
// independent numpy implementation in scripts/instrument_reference.py (the
// end rules included).
TEST(BandpassCorrection, StearnsEqualsAnIndependentComputationEndsIncluded)
{
    QVector<double> values;
    for (int i = 0; i < 41; ++i) {
        const double l = 380.0 + 10.0 * i;
        values.append(100.0 * std::pow(l / 560.0, 3) + (i == 17 ? 40.0 : 0.0));
    }
    const Spectrum measured(380.0, 780.0, 10.0, values);
    const Spectrum corrected = BandpassCorrection::stearns(measured);
    ASSERT_TRUE(corrected.isValid());
    ASSERT_TRUE(corrected.isSimilar(measured));
    QByteArray input;
    for (double v : values)
        input += QByteArray::number(v, 'g', 17) + ' ';
    const ColorimetryTestSupport::PythonResult reference = ColorimetryTestSupport::runReferencePython(
        "import os, runpy, sys\n"
        "sys.argv = [os.path.join(sys.argv[1], 'scripts', 'instrument_reference.py'), 'stearns', '0.083']\n"
        "runpy.run_path(sys.argv[0], run_name='__main__')\n",
        input);
    if (!reference.available)
        GTEST_SKIP() << reference.message.toStdString();
    ASSERT_TRUE(reference.ran) << reference.message.toStdString();
    const QVector<double> expected = ColorimetryTestSupport::parseRows(reference.output).value(0);
    ASSERT_EQ(expected.size(), values.size());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_NEAR(corrected.at(i), expected[i], 1e-12 * std::fabs(expected[i])) << i;
    // A linear spectrum is its own correction inside (the second difference is zero).
    const Spectrum ramp(380.0, 400.0, 5.0, QVector<double>{1, 2, 3, 4, 5});
    EXPECT_DOUBLE_EQ(BandpassCorrection::stearns(ramp).at(2), 3.0);
    EXPECT_DOUBLE_EQ(BandpassCorrection::stearns(ramp).at(0), 1.0 - 0.083);
    EXPECT_FALSE(BandpassCorrection::stearns(Spectrum()).isValid());
}

// A line blurred by a triangular bandpass of 5 nm on a 1 nm grid: Van
// Cittert's iteration takes the peak most of the way back, conserves the
// area, and stops on its own for a smooth spectrum.
TEST(BandpassCorrection, DeconvolutionSharpensABlurredLineAndStopsOnSmoothData)
{
    const QVector<double> h = BandpassCorrection::triangularBandpass(5.0, 1.0);
    ASSERT_EQ(h.size(), 9);
    double sum = 0.0;
    for (double w : h)
        sum += w;
    EXPECT_NEAR(sum, 1.0, 1e-15);
    const int n = 101;
    QVector<double> line(n, 0.0), blurred(n, 0.0);
    for (int i = 0; i < n; ++i)
        line[i] = std::exp(-0.5 * std::pow((i - 50) / 1.5, 2));
    for (int i = 0; i < n; ++i)
        for (int k = -4; k <= 4; ++k)
            if (i - k >= 0 && i - k < n)
                blurred[i] += h[k + 4] * line[i - k];
    const Spectrum measured(400.0, 500.0, 1.0, blurred);
    int iterations = 0;
    const Spectrum restored = BandpassCorrection::deconvolve(measured, h, 20, 1e-9, &iterations);
    ASSERT_TRUE(restored.isValid());
    EXPECT_EQ(iterations, 20);
    const double before = std::fabs(blurred[50] - 1.0), after = std::fabs(restored.at(50) - 1.0);
    EXPECT_LT(after, 0.25 * before) << before << ' ' << after;
    EXPECT_NEAR(restored.sum(), measured.sum(), 1e-9 * measured.sum());

    const Spectrum smooth(400.0, 500.0, 1.0, QVector<double>(n, 2.0));
    const Spectrum same = BandpassCorrection::deconvolve(smooth, h, 50, 1e-6, &iterations);
    EXPECT_EQ(iterations, 1);
    EXPECT_DOUBLE_EQ(same.at(10), 2.0);

    EXPECT_FALSE(BandpassCorrection::deconvolve(measured, {0.5, 0.5}, 5).isValid());      // even length
    EXPECT_FALSE(BandpassCorrection::deconvolve(measured, {1.0, NAN, 1.0}, 5).isValid()); // non-finite
    EXPECT_FALSE(BandpassCorrection::deconvolve(measured, {-1.0, 0.0, 0.5}, 5).isValid());
    EXPECT_TRUE(BandpassCorrection::triangularBandpass(0.0, 1.0).isEmpty());
    EXPECT_TRUE(BandpassCorrection::triangularBandpass(5.0, NAN).isEmpty());
}
