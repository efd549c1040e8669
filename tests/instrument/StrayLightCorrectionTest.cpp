/*
 * Tests the stray-light correction from three sides: its matrices against a reference script, its
 * effect on a simulated source, and its handling of bad input. Each test passes line-spread
 * functions, a pixel count and an in-band half-width to fromLineSpreadFunctions and reads the
 * status before using the result. The first sends the same numbers to Python as text and compares
 * element by element. The second has a known answer, because the simulation can leave its stray
 * light out.
 */
#include "SimulatedInstrument.h"

#include <lumetra/instrument/StrayLightCorrection.h>

#include "colorimetry/ColorimetryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using Lumetra::LineSpreadFunction;
using Lumetra::StrayLightCorrection;
using lumetra_test::SimulatedInstrument;

// The matrices against an independent numpy computation of the same
// construction (scripts/instrument_reference.py: the distribution functions,
// their interpolation in offset and position, and numpy.linalg.inv).
TEST(StrayLightCorrection, MatricesEqualAnIndependentComputation)
{
    const int n = 48;
    QVector<LineSpreadFunction> functions;
    // The script reads the pixel count and the in-band half-width from the first line, then one
    // line per function with its centre and 48 values. The 3 must equal the half-width passed to
    // fromLineSpreadFunctions below, or the two sides compute different matrices.
    QByteArray input = QByteArray::number(n) + " 3\n";
    // 23.4 falls between two pixels, so offsets from that centre are not whole numbers.
    for (double c : {6.0, 23.4, 41.0}) {
        LineSpreadFunction f;
        f.centre = c;
        for (int i = 0; i < n; ++i)
            f.values.append(
                std::exp(-0.5 * (i - c) * (i - c)) + 1e-3 * std::exp(-std::fabs(i - c) / (8.0 + c / 10)) + 2e-4);
        functions.append(f);
        // 17 significant digits carry a double through text unchanged, so both computations start
        // from the same values.
        input += QByteArray::number(c, 'g', 17);
        for (double v : f.values)
            input += ' ' + QByteArray::number(v, 'g', 17);
        input += '\n';
    }
    // Starts as a failure, so the assertion passes only if the call really writes MeasureOk.
    Lumetra::MeasureStatus status = Lumetra::MeasureNoMemory;
    const StrayLightCorrection correction = StrayLightCorrection::fromLineSpreadFunctions(n, functions, 3, &status);
    ASSERT_EQ(status, Lumetra::MeasureOk);
    const ColorimetryTestSupport::PythonResult reference = ColorimetryTestSupport::runReferencePython(
        "import os, runpy, sys\n"
        "sys.argv = [os.path.join(sys.argv[1], 'scripts', 'instrument_reference.py'), 'straylight']\n"
        "runpy.run_path(sys.argv[0], run_name='__main__')\n",
        input);
    // Without a usable Python the comparison is skipped; a script that starts but does not run
    // through is a failure.
    if (!reference.available)
        GTEST_SKIP() << reference.message.toStdString();
    ASSERT_TRUE(reference.ran) << reference.message.toStdString();
    const QVector<QVector<double>> rows = ColorimetryTestSupport::parseRows(reference.output);
    // Rows 0 to n - 1 hold the distribution matrix, rows n to 2n - 1 the correction matrix.
    ASSERT_EQ(rows.size(), 2 * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(correction.distribution(i, j), rows[i][j], 1e-15) << i << ' ' << j;
            // C - I is kept in single precision.
            const double excess = rows[n + i][j] - (i == j ? 1.0 : 0.0);
            // Rounding to single precision costs at most about 6e-8 of the stored number, which is
            // the excess over the identity and not the element itself. An excess of 1e-3 therefore
            // allows an error of about 6e-11.
            EXPECT_NEAR(correction.correction(i, j), rows[n + i][j], 6e-8 * std::fabs(excess) + 1e-15) << i << ' ' << j;
        }
}

// The simulated instrument's stray light (about 1 % of the in-band signal,
// spread over the detector) swamps the blue of an incandescent source where
// the responsivity is low; the correction takes the error down by more than
// an order of magnitude, as Zong et al. report for real instruments.
TEST(StrayLightCorrection, CutsTheBlueErrorOfAnIncandescentSourceTenfold)
{
    const auto lampA = [](double l) { return SimulatedInstrument::planck(l, 2856.0); };
    const QVector<double> measured = SimulatedInstrument::signal(lampA);
    // The same source without stray light is the answer the correction should come back to.
    const QVector<double> inBand = SimulatedInstrument::signal(lampA, true);
    Lumetra::MeasureStatus status;
    const StrayLightCorrection correction = StrayLightCorrection::fromLineSpreadFunctions(
        SimulatedInstrument::pixels, SimulatedInstrument::measuredLineSpreadFunctions(),
        SimulatedInstrument::inBandHalfWidth, &status);
    ASSERT_EQ(status, Lumetra::MeasureOk);
    const QVector<double> corrected = correction.apply(measured);
    ASSERT_EQ(corrected.size(), measured.size());
    double before = 0.0, after = 0.0;
    for (int i = 0; i < SimulatedInstrument::pixels; ++i) {
        // Wavelength rises with the pixel index, so the loop can stop at the first pixel above 420
        // nm.
        if (SimulatedInstrument::wavelength(i) > 420.0)
            break;
        // Both figures are the largest relative error in the blue, taken over the same pixels, so
        // their ratio is the gain from the correction.
        before = std::max(before, std::fabs(measured[i] / inBand[i] - 1.0));
        after = std::max(after, std::fabs(corrected[i] / inBand[i] - 1.0));
    }
    EXPECT_GT(before, 0.05); // the uncorrected blue is several percent high
    EXPECT_LT(after * 10.0, before) << "before " << before << " after " << after;
}

TEST(StrayLightCorrection, RefusesWhatCannotBeAStrayLightModel)
{
    const int n = 20;
    const LineSpreadFunction good{10.0, QVector<double>(n, 1.0)};
    QVector<double> nan(n, 1.0);
    nan[3] = NAN;
    // Some rows break more than one rule, and the expected status then fixes which check comes
    // first: "one pixel" also has a function of the wrong length, yet must report
    // MeasureNoSamples. The oversized row gives its function a matching length so that the size
    // limit is what refuses it.
    struct Case {
        const char *name;
        int pixels;
        QVector<LineSpreadFunction> functions;
        int halfWidth;
        Lumetra::MeasureStatus expected;
    } cases[] = {
        {"one pixel", 1, {good}, 2, Lumetra::MeasureNoSamples},
        {"no functions", n, {}, 2, Lumetra::MeasureNoSamples},
        {"other length", n, {{10.0, QVector<double>(n + 1, 1.0)}}, 2, Lumetra::MeasureSizeMismatch},
        {"NaN value", n, {{10.0, nan}}, 2, Lumetra::MeasureNonFiniteValue},
        {"centre beyond", n, {{25.0, QVector<double>(n, 1.0)}}, 2, Lumetra::MeasureInvalidParameter},
        {"NaN centre", n, {{NAN, QVector<double>(n, 1.0)}}, 2, Lumetra::MeasureInvalidParameter},
        {"negative width", n, {good}, -1, Lumetra::MeasureInvalidParameter},
        {"larger than any array",
         StrayLightCorrection::maximumPixelCount + 1,
         {{10.0, QVector<double>(StrayLightCorrection::maximumPixelCount + 1, 1.0)}},
         2,
         Lumetra::MeasureInvalidParameter},
        {"no in-band signal", n, {{10.0, QVector<double>(n, 0.0)}}, 2, Lumetra::MeasureInvalidParameter},
        // Each pixel's stray light as large as the other's in-band signal: I + D singular.
        {"singular", 2, {{0.0, {1.0, 1.0}}, {1.0, {1.0, 1.0}}}, 0, Lumetra::MeasureIllConditioned},
    };
    for (const Case &c : cases) {
        // Starts as MeasureOk, so a refusal that forgot to set the status would show.
        Lumetra::MeasureStatus status = Lumetra::MeasureOk;
        const StrayLightCorrection s = StrayLightCorrection::fromLineSpreadFunctions(c.pixels, c.functions, c.halfWidth,
                                                                                     &status);
        EXPECT_EQ(status, c.expected) << c.name;
        EXPECT_TRUE(s.isEmpty()) << c.name;
    }
    // A default-constructed correction hands the signal back unchanged, while a built one returns
    // an empty vector for a signal of the wrong length. Indices outside the matrix read as 0.
    const StrayLightCorrection none;
    EXPECT_EQ(none.apply({1.0, 2.0}), (QVector<double>{1.0, 2.0}));
    const StrayLightCorrection built = StrayLightCorrection::fromLineSpreadFunctions(n, {good}, 2);
    ASSERT_FALSE(built.isEmpty());
    EXPECT_TRUE(built.apply(QVector<double>(n - 1, 1.0)).isEmpty());
    EXPECT_EQ(built.correction(-1, 0), 0.0);
    EXPECT_EQ(built.distribution(0, n), 0.0);
}
