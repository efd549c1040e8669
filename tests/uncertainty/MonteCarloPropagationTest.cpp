// The Monte Carlo method of GUM S1: agreement with the GUM where the model
// is nearly linear, the adaptive procedure, the coverage intervals, and the
// validation of the GUM where it holds and where it does not.
//
// Trials are kept to a few thousand (a 2-core CI); LUMETRA_UNCERTAINTY_TRIALS
// runs the agreement check with more.

#include "UncertaintyTestSupport.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/GumValidation.h>
#include <lumetra/uncertainty/MonteCarloPropagation.h>

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <cmath>

using namespace Lumetra;
using namespace UncertaintyTestSupport;
using Component = SpectralUncertaintyComponent;

namespace {

int agreementTrials()
{
    const int n = qEnvironmentVariableIntValue("LUMETRA_UNCERTAINTY_TRIALS");
    return n > 0 ? n : 10000;
}

// Relative standard uncertainties of 0.1 %: noise, the lamp's level, smooth
// deviations, a correlation length and a 0.01 nm wavelength-scale error.
SpectralUncertainty smallModel()
{
    return SpectralUncertainty(QVector<Component>{
        Component::independent({0.001}, true), Component::fullyCorrelated({0.001}, true),
        Component::smoothDeviation({0.001}, 3, true),
        Component::correlationLength({0.001}, 20.0, Component::Exponential, true), Component::wavelengthShift(0.01)});
}

TEST(MonteCarloPropagation, AgreesWithTheGumWithinTwoPercentAtSmallUncertainties)
{
    // CIE F7 (6500 K, Ra 90): away from the reference switches of CRI and Rf.
    const Spectrum s = lamp("cie_illuminant_f7.spd");
    UncertaintyOptions options;
    options.setTrials(agreementTrials());
    const UncertaintyResult gum = GumPropagation::propagate(s, smallModel(), allFigures(), options);
    const UncertaintyResult mc = MonteCarloPropagation::propagate(s, smallModel(), allFigures(), options);
    ASSERT_EQ(gum.status(), MeasureOk);
    ASSERT_EQ(mc.status(), MeasureOk);
    EXPECT_EQ(mc.trials(), options.trials());
    // 2 %, or three relative standard errors of a standard deviation from
    // N normal draws, 1 / √(2 (N − 1)), where N is too small for 2 % (2.1 %
    // at the default 10⁴; 10⁵ trials pass at 2 %).
    const double tolerance = std::max(0.02, 3.0 / std::sqrt(2.0 * (mc.trials() - 1)));
    for (UncertaintyFigure f : allFigures()) {
        const QByteArray name = uncertaintyFigureName(f).toUtf8();
        ASSERT_TRUE(gum.isDefined(f) && mc.isDefined(f)) << name.constData();
        const double u = gum.standardUncertainty(f);
        EXPECT_NEAR(mc.standardUncertainty(f) / u, 1.0, tolerance) << name.constData();
        // The mean of the draws is the figure of the spectrum within 4
        // standard errors and the bias of the curvature (Rg: 0.05 u).
        EXPECT_NEAR(mc.estimate(f), gum.estimate(f), 4.0 * u / std::sqrt(double(mc.trials())) + 0.1 * u)
            << name.constData();
    }
    EXPECT_NEAR(mc.correlation(Figure_x, Figure_y), gum.correlation(Figure_x, Figure_y), 0.03);
    EXPECT_NEAR(mc.correlation(FigureCCT, FigureDuv), gum.correlation(FigureCCT, FigureDuv), 0.03);
    EXPECT_NEAR(mc.correlation(FigureCCTOhno, FigureDuvOhno), gum.correlation(FigureCCTOhno, FigureDuvOhno), 0.03);
    EXPECT_NEAR(mc.correlation(FigureCCTOhno, FigureCCT), gum.correlation(FigureCCTOhno, FigureCCT), 0.03);
}

// On the locus (CIE illuminant A, Duv 7e-7) Robertson's Duv is, within some
// 1e-5, the length of a short vector that turns with the point, and its slope
// differs above and below the locus: the GUM reads each side's slope and mixes
// them by the draws' side, so that it agrees with the Monte Carlo trials and
// with Ohno's Duv, which is smooth there. It read the slope at the point and
// gave 0.000183 for the 0.000243 of the trials.
TEST(MonteCarloPropagation, RobertsonsDuvOnTheLocusAgreesWithTheTrials)
{
    const Spectrum s = lamp("cie_illuminant_a.spd");
    const SpectralUncertainty model(
        QVector<Component>{Component::independent({0.005}, true), Component::fullyCorrelated({0.01}, true),
                           Component::smoothDeviation({0.01}, 3, true), Component::wavelengthShift(0.2)});
    UncertaintyOptions options;
    options.setTrials(agreementTrials());
    const QVector<UncertaintyFigure> figures{FigureCCT, FigureDuv, FigureDuvOhno};
    const UncertaintyResult gum = GumPropagation::propagate(s, model, figures, options);
    const UncertaintyResult mc = MonteCarloPropagation::propagate(s, model, figures, options);
    ASSERT_EQ(gum.status(), MeasureOk);
    ASSERT_EQ(mc.status(), MeasureOk);
    ASSERT_LT(std::fabs(gum.estimate(FigureDuv)), 1e-5);
    const double tolerance = std::max(0.03, 3.0 / std::sqrt(2.0 * (mc.trials() - 1)));
    EXPECT_NEAR(gum.standardUncertainty(FigureDuv) / mc.standardUncertainty(FigureDuv), 1.0, tolerance);
    EXPECT_NEAR(gum.standardUncertainty(FigureDuv) / gum.standardUncertainty(FigureDuvOhno), 1.0, 0.03);
    EXPECT_NEAR(gum.correlation(FigureCCT, FigureDuv), mc.correlation(FigureCCT, FigureDuv), 0.03);
}

TEST(MonteCarloPropagation, IntervalsOfALinearFigureAreTheNormalOnes)
{
    const Spectrum s = Spectrum::blackbody(380.0, 780.0, 5.0, 2856.0);
    const SpectralUncertainty model(QVector<Component>{Component::independent({0.01}, true)});
    UncertaintyOptions options;
    options.setTrials(4000);
    options.setKeepsDraws(true);
    const UncertaintyResult mc = MonteCarloPropagation::propagate(s, model, {FigureY}, options);
    const double y = mc.estimate(FigureY), u = mc.standardUncertainty(FigureY);
    const double kp = GumPropagation::normalCoverageFactor(0.95);
    // Ends of a 95 % interval from 4000 normal draws scatter by about 0.04 u.
    EXPECT_NEAR(mc.symmetricLow(FigureY), y - kp * u, 0.15 * u);
    EXPECT_NEAR(mc.symmetricHigh(FigureY), y + kp * u, 0.15 * u);
    EXPECT_NEAR(mc.shortestHigh(FigureY) - mc.shortestLow(FigureY), 2.0 * kp * u, 0.2 * u);
    EXPECT_LE(mc.shortestHigh(FigureY) - mc.shortestLow(FigureY), mc.symmetricHigh(FigureY) - mc.symmetricLow(FigureY));
    EXPECT_EQ(mc.draws(FigureY).size(), 4000);
    EXPECT_EQ(mc.draws(FigureX).size(), 0);

    options.setKeepsDraws(false);
    EXPECT_TRUE(MonteCarloPropagation::propagate(s, model, {FigureY}, options).draws(FigureY).isEmpty());
}

TEST(MonteCarloPropagation, IntervalsOfOneBatchAreThoseOfItsSortedDraws)
{
    // GUM S1 7.7 on the kept draws, sorted here by std::sort: with one batch
    // the intervals are exactly these. Duv of a Planckian source straddles 0,
    // so negative and positive draws are ordered together.
    const Spectrum s = Spectrum::blackbody(380.0, 780.0, 5.0, 2856.0);
    const SpectralUncertainty model(QVector<Component>{Component::independent({0.01}, true)});
    UncertaintyOptions options;
    options.setTrials(3001);
    options.setBatchSize(3001);
    options.setKeepsDraws(true);
    const QVector<UncertaintyFigure> figures{FigureDuv, FigureX, Figure_y};
    const UncertaintyResult mc = MonteCarloPropagation::propagate(s, model, figures, options);
    ASSERT_EQ(mc.status(), MeasureOk);
    for (UncertaintyFigure f : figures) {
        QVector<double> v = mc.draws(f);
        ASSERT_EQ(v.size(), 3001);
        std::sort(v.begin(), v.end());
        const int m = v.size();
        const int q = int(std::floor(0.95 * m + 0.5));
        const int r = (m - q + 1) / 2;
        EXPECT_EQ(mc.symmetricLow(f), v[r - 1]) << int(f);
        EXPECT_EQ(mc.symmetricHigh(f), v[r - 1 + q]) << int(f);
        int best = 0;
        for (int k = 1; k + q < m; ++k)
            if (v[k + q] - v[k] < v[best + q] - v[best])
                best = k;
        EXPECT_EQ(mc.shortestLow(f), v[best]) << int(f);
        EXPECT_EQ(mc.shortestHigh(f), v[best + q]) << int(f);
    }
    EXPECT_LT(mc.symmetricLow(FigureDuv), 0.0);
    EXPECT_GT(mc.symmetricHigh(FigureDuv), 0.0);
}

TEST(MonteCarloPropagation, AdaptiveProcedureStopsWhenTheFiguresAreStable)
{
    const Spectrum s = Spectrum::blackbody(380.0, 780.0, 10.0, 3000.0);
    const SpectralUncertainty model(QVector<Component>{Component::independent({0.01}, true)});
    UncertaintyOptions options;
    options.setSignificantDigits(1);
    options.setBatchSize(2000); // the least GUM S1 7.9.2 allows for p = 0.95
    options.setMaximumTrials(200000);
    const UncertaintyResult stable = MonteCarloPropagation::propagate(s, model, {FigureX, Figure_x}, options);
    EXPECT_EQ(stable.status(), MeasureOk);
    EXPECT_GE(stable.trials(), 4000);
    EXPECT_EQ(stable.trials() % 2000, 0);
    EXPECT_LT(stable.trials(), 200000);

    options.setSignificantDigits(4);
    options.setMaximumTrials(6000);
    const UncertaintyResult capped = MonteCarloPropagation::propagate(s, model, {FigureX, Figure_x}, options);
    EXPECT_EQ(capped.status(), MeasureNotConverged);
    EXPECT_EQ(capped.trials(), 6000);
    EXPECT_TRUE(capped.isDefined(FigureX));

    options.setBatchSize(1000); // too few for p = 0.95
    EXPECT_EQ(MonteCarloPropagation::propagate(s, model, {FigureX}, options).status(), MeasureInvalidSettings);
}

// A model that moves nothing: every trial is the spectrum itself. The
// trials compute the tristimulus group from the drawn amplitudes without a
// Spectrum, by the arithmetic of Spectrum::toTristimulus; any difference of
// one unit in the last place shows as a non-zero uncertainty or an estimate
// off the spectrum's own. On the observer's own grid, on grids on its nodes,
// off them (the resampled tables), and for each observer.
struct StillCase {
    const char *name;
    double start, end, delta;
    ColorMatchingFunctionType observer;
};

class MonteCarloStill : public testing::TestWithParam<StillCase>
{};

TEST_P(MonteCarloStill, TrialsGiveTheSpectrumsOwnFigures)
{
    const StillCase &c = GetParam();
    const Spectrum s = Spectrum::blackbody(c.start, c.end, c.delta, 4500.0);
    const QVector<UncertaintyFigure> figures = tristimulusFigures();
    UncertaintyOptions options;
    options.setObserver(c.observer);
    options.setTrials(130); // three blocks of trials, the last one short
    options.setThreads(2);
    const SpectralUncertainty still(QVector<Component>{Component::independent({0.0}, true)});
    const UncertaintyResult mc = MonteCarloPropagation::propagate(s, still, figures, options);
    ASSERT_EQ(mc.status(), MeasureOk);
    for (UncertaintyFigure f : figures) {
        ASSERT_TRUE(mc.isDefined(f)) << int(f);
        EXPECT_EQ(mc.standardUncertainty(f), 0.0) << int(f);
    }
    const Tristimulus t = s.toTristimulus(c.observer);
    double energy = 0.0, photons = 0.0;
    ASSERT_TRUE(s.radiometricEnergy(energy, photons));
    EXPECT_EQ(mc.estimate(FigureX), t.X());
    EXPECT_EQ(mc.estimate(FigureY), t.Y());
    EXPECT_EQ(mc.estimate(FigureZ), t.Z());
    EXPECT_EQ(mc.estimate(FigureRadiantEnergy), energy);
    EXPECT_EQ(mc.estimate(FigurePhotonRate), photons);
}

INSTANTIATE_TEST_SUITE_P(Uncertainty, MonteCarloStill,
                         testing::Values(StillCase{"ownGrid1931", 360.0, 830.0, 1.0, CIE1931},
                                         StillCase{"nodes5nm1931", 380.0, 780.0, 5.0, CIE1931},
                                         StillCase{"offNodes1931", 380.3, 779.9, 0.7, CIE1931},
                                         StillCase{"beyondTables1964", 300.0, 900.0, 2.0, CIE1964},
                                         StillCase{"offNodesJuddVos", 400.5, 700.5, 3.0, JuddVos}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(GumValidation, HoldsForSmallNoiseAndFailsForAScaleErrorOnANarrowLine)
{
    UncertaintyOptions options;
    options.setTrials(4000);
    const Spectrum lamp = Spectrum::blackbody(380.0, 780.0, 5.0, 2856.0);
    const SpectralUncertainty noise(QVector<Component>{Component::independent({0.005}, true)});
    const QVector<UncertaintyFigure> figures{FigureX, FigureY, Figure_x, Figure_y, FigureCCT};
    const GumValidation linear(GumPropagation::propagate(lamp, noise, figures, options),
                               MonteCarloPropagation::propagate(lamp, noise, figures, options), 1);
    EXPECT_EQ(linear.figures().size(), figures.size());
    EXPECT_TRUE(linear.isValid());

    // A 10 nm wide line at the peak of V(λ) (555 nm) on a 1 nm grid with a
    // 1 nm scale uncertainty: Y sits at a maximum in the shift, its GUM
    // uncertainty is about zero while the draws spread to one side.
    QVector<double> line(401);
    for (int i = 0; i < line.size(); ++i)
        line[i] = std::exp(-0.5 * std::pow((380.0 + i - 555.0) / 4.25, 2));
    const Spectrum narrow(380.0, 780.0, 1.0, line);
    const SpectralUncertainty shift(QVector<Component>{Component::wavelengthShift(1.0)});
    const GumValidation invalid(GumPropagation::propagate(narrow, shift, {FigureY}, options),
                                MonteCarloPropagation::propagate(narrow, shift, {FigureY}, options), 1);
    EXPECT_FALSE(invalid.isValid(FigureY));
    EXPECT_GT(invalid.lowDifference(FigureY), invalid.tolerance(FigureY));
    EXPECT_FALSE(invalid.isValid());
}

} // namespace
