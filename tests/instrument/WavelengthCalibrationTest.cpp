#include "SimulatedInstrument.h"

#include <lumetra/instrument/EmissionLines.h>
#include <lumetra/instrument/WavelengthCalibration.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using Lumetra::EmissionLines;
using Lumetra::MeasureStatus;
using Lumetra::WavelengthCalibration;
using lumetra_test::SimulatedInstrument;

namespace {

using lumetra_test::lampSignal;

double rmsErrorOverDetector(const WavelengthCalibration &c)
{
    double sum = 0.0;
    for (int i = 0; i < SimulatedInstrument::pixels; ++i) {
        const double e = c.wavelength(i) - SimulatedInstrument::wavelength(i);
        sum += e * e;
    }
    return std::sqrt(sum / SimulatedInstrument::pixels);
}

} // namespace

// An Hg-Ar lamp through a grating that differs from its design (alignment
// 0.9 nm off, detector angle 0.25°, distance 0.7 %): both models recover the
// true scale over the whole detector within 0.02 nm RMS with realistic noise.
TEST(WavelengthCalibration, HgArLampRecoversTheScaleWithinTwoHundredthsOfANanometre)
{
    const QVector<double> lines = EmissionLines::lamp(QStringLiteral("hg-ar"));
    const QVector<double> signal = lampSignal(lines, 30000.0, 7u);
    const WavelengthCalibration nominal = WavelengthCalibration::grating(SimulatedInstrument::grating(true));
    ASSERT_GT(rmsErrorOverDetector(nominal), 0.5); // the design alone is not good enough

    WavelengthCalibration::FitOptions options;
    options.matchTolerance = 4.0;
    for (auto model : {WavelengthCalibration::Polynomial, WavelengthCalibration::GratingModel}) {
        options.model = model;
        const WavelengthCalibration fitted = WavelengthCalibration::fit(signal, lines, nominal, options);
        ASSERT_EQ(fitted.status(), Lumetra::MeasureOk) << model;
        EXPECT_GE(fitted.lines().size(), 9) << model;
        EXPECT_LT(fitted.rms(), 0.02) << model;
        EXPECT_LT(rmsErrorOverDetector(fitted), 0.02) << model;
        for (const Lumetra::LineMatch &m : fitted.lines())
            EXPECT_NEAR(m.residual, m.fittedWavelength - m.referenceWavelength, 1e-12);
    }
}

TEST(WavelengthCalibration, RefusesTooFewLinesSaturatedLinesAndBadOptions)
{
    const WavelengthCalibration nominal = WavelengthCalibration::grating(SimulatedInstrument::grating(true));
    WavelengthCalibration::FitOptions options;
    options.matchTolerance = 4.0;
    options.order = 1;
    // Two lines only: a straight line needs three to have a residual.
    const QVector<double> two{435.833, 546.074};
    WavelengthCalibration fitted = WavelengthCalibration::fit(lampSignal(two, 20000.0, 3u), two, nominal, options);
    EXPECT_EQ(fitted.status(), Lumetra::MeasureTooFewLines);
    EXPECT_FALSE(fitted.isValid());
    EXPECT_TRUE(std::isnan(fitted.wavelength(100.0)));

    // Every line saturated: flagged by the peak finder, never matched.
    const QVector<double> lines = EmissionLines::lamp(QStringLiteral("hg-ar"));
    QVector<double> clipped = lampSignal(lines, 30000.0, 5u);
    QVector<bool> saturated(clipped.size(), false);
    for (int i = 0; i < clipped.size(); ++i)
        if (clipped[i] >= 5000.0) {
            clipped[i] = 5000.0;
            saturated[i] = true;
        }
    options.order = 3;
    fitted = WavelengthCalibration::fit(clipped, lines, nominal, options, saturated);
    EXPECT_EQ(fitted.status(), Lumetra::MeasureTooFewLines);
    EXPECT_TRUE(fitted.lines().isEmpty());

    QVector<double> nonFinite = lampSignal(lines, 30000.0, 5u);
    nonFinite[10] = NAN;
    EXPECT_EQ(WavelengthCalibration::fit(nonFinite, lines, nominal, options).status(), Lumetra::MeasureNonFiniteValue);

    struct Bad {
        const char *name;
        int order;
        double tolerance;
        bool validInitial;
    } bad[] = {{"order 0", 0, 4.0, true},
               {"order 7", 7, 4.0, true},
               {"no tolerance", 3, 0.0, true},
               {"NaN tolerance", 3, NAN, true},
               {"no initial scale", 3, 4.0, false}};
    for (const Bad &b : bad) {
        WavelengthCalibration::FitOptions o;
        o.order = b.order;
        o.matchTolerance = b.tolerance;
        const WavelengthCalibration initial = b.validInitial ? nominal : WavelengthCalibration();
        EXPECT_EQ(WavelengthCalibration::fit(lampSignal(lines, 3e4, 1u), lines, initial, o).status(),
                  Lumetra::MeasureInvalidParameter)
            << b.name;
    }
}

// Lines crowded into a fraction of a pixel cannot pin a cubic's curvature:
// the fit says so instead of returning coefficients.
TEST(WavelengthCalibration, LinesThatCannotDetermineTheModelAreIllConditioned)
{
    QVector<Lumetra::LinePeak> peaks(6);
    QVector<double> references;
    for (int i = 0; i < 6; ++i) {
        peaks[i].centre = 500.0 + 1e-7 * i;
        peaks[i].height = 100.0;
        references.append(500.0 + 10.0 * i);
    }
    // A scale steep enough to send each peak to its own reference line.
    const WavelengthCalibration initial = WavelengthCalibration::polynomial({500.0, 1e8}, 500.0, 1.0);
    WavelengthCalibration::FitOptions options;
    options.matchTolerance = 4.0;
    const WavelengthCalibration fitted = WavelengthCalibration::fitPeaks(peaks, references, initial, options);
    EXPECT_EQ(fitted.status(), Lumetra::MeasureIllConditioned);
    EXPECT_EQ(fitted.lines().size(), 6);
    EXPECT_FALSE(fitted.isValid());
}
