// Propagation by the GUM law: the linear stage is exact for every structure
// of the model, the invariants of a common scale factor hold, and failures
// of the figures come through.
//
// References:
//  * The dense covariance of each component written out here (n × n) and
//    contracted with the CIE 1931 observer of data/cie: the propagation must
//    give the same u(X) without forming it.
//  * The standard normal quantile 1.959963984540054 of p = 0.95 (and
//    2.5758293035489 of 0.99), NIST/SEMATECH e-Handbook 1.3.6.7.1.
//  * GUM 5.1.2 written out through the whole chain: each figure's
//    sensitivity to every amplitude by central differences of the library's
//    own classes on the perturbed spectrum, then Σ cᵢ cⱼ uᵢ² (GUM 5.1.3 with
//    the covariance of GUM Supplement 2, 6.2.1.3). The propagation
//    differentiates only the last stage, analytically or from a few
//    intermediate values, and must agree.

#include "UncertaintyTestSupport.h"

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/MonteCarloPropagation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace Lumetra;
using namespace UncertaintyTestSupport;
using Component = SpectralUncertaintyComponent;

namespace {

Spectrum lamp2856()
{
    return Spectrum::blackbody(380.0, 780.0, 5.0, 2856.0);
}

// The dense covariance of a component on spectrum s, written from its
// definition.
using DenseCovariance = std::function<std::vector<double>(const Spectrum &s)>;

std::vector<double> dense(const Spectrum &s, const std::function<double(int, int)> &entry)
{
    const int n = s.length();
    std::vector<double> out(std::size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out[std::size_t(i) * n + j] = entry(i, j);
    return out;
}

double perSample(int i)
{
    return 0.001 * (1 + i % 7);
} // absolute, varied over the grid

QVector<double> perSampleVector(int n)
{
    QVector<double> u(n);
    for (int i = 0; i < n; ++i)
        u[i] = perSample(i);
    return u;
}

struct StructureCase {
    const char *name;
    std::function<Component(const Spectrum &)> component;
    DenseCovariance covariance;
};

class GumLinearStage : public testing::TestWithParam<StructureCase>
{};

TEST_P(GumLinearStage, GivesTheDenseCovarianceOfXYZWithoutFormingIt)
{
    const Spectrum s = lamp2856();
    const SpectralUncertainty model(QVector<Component>{GetParam().component(s)});
    const UncertaintyResult r = GumPropagation::propagate(s, model, {FigureX, FigureY, FigureZ});
    ASSERT_EQ(r.status(), MeasureOk);
    const std::vector<double> cov = GetParam().covariance(s);
    const std::vector<double> wx = observerWeights(s, "x_bar");
    const std::vector<double> wy = observerWeights(s, "y_bar");
    const std::vector<double> wz = observerWeights(s, "z_bar");
    EXPECT_NEAR(r.standardUncertainty(FigureX), std::sqrt(quadratic(wx, cov)), 1e-11 * r.standardUncertainty(FigureX));
    EXPECT_NEAR(r.standardUncertainty(FigureY), std::sqrt(quadratic(wy, cov)), 1e-11 * r.standardUncertainty(FigureY));
    EXPECT_NEAR(r.standardUncertainty(FigureZ), std::sqrt(quadratic(wz, cov)), 1e-11 * r.standardUncertainty(FigureZ));
    // u(X + Y) gives the covariance of X and Y.
    std::vector<double> wxy(wx.size());
    for (std::size_t i = 0; i < wx.size(); ++i)
        wxy[i] = wx[i] + wy[i];
    const double cxy = 0.5 * (quadratic(wxy, cov) - quadratic(wx, cov) - quadratic(wy, cov));
    EXPECT_NEAR(r.covariance(FigureX, FigureY), cxy, 1e-10 * std::fabs(cxy) + 1e-300);
}

INSTANTIATE_TEST_SUITE_P(
    Uncertainty, GumLinearStage,
    testing::Values(
        // u(X) = √Σ (Km Δλ x̄ᵢ uᵢ)², exactly.
        StructureCase{"independentAbsolute",
                      [](const Spectrum &s) { return Component::independent(perSampleVector(s.length()), false); },
                      [](const Spectrum &s) {
                          return dense(s, [](int i, int j) { return i == j ? perSample(i) * perSample(i) : 0.0; });
                      }},
        StructureCase{"independentRelative", [](const Spectrum &) { return Component::independent({0.005}, true); },
                      [](const Spectrum &s) {
                          return dense(s, [&](int i, int j) { return i == j ? std::pow(0.005 * s.at(i), 2) : 0.0; });
                      }},
        StructureCase{
            "fullyCorrelated",
            [](const Spectrum &s) { return Component::fullyCorrelated(perSampleVector(s.length()), false); },
            [](const Spectrum &s) { return dense(s, [](int i, int j) { return perSample(i) * perSample(j); }); }},
        StructureCase{
            "exponentialLength",
            [](const Spectrum &) { return Component::correlationLength({0.01}, 25.0, Component::Exponential, true); },
            [](const Spectrum &s) {
                return dense(s, [&](int i, int j) {
                    return 1e-4 * s.at(i) * s.at(j) * std::exp(-std::fabs(i - j) * s.delta() / 25.0);
                });
            }},
        StructureCase{
            "gaussianLength",
            [](const Spectrum &) { return Component::correlationLength({0.01}, 30.0, Component::Gaussian, true); },
            [](const Spectrum &s) {
                return dense(s, [&](int i, int j) {
                    const double d = (i - j) * s.delta() / 30.0;
                    return 1e-4 * s.at(i) * s.at(j) * std::exp(-0.5 * d * d);
                });
            }},
        StructureCase{"smoothOrderFour", [](const Spectrum &) { return Component::smoothDeviation({0.01}, 4, true); },
                      [](const Spectrum &s) {
                          const int n = s.length();
                          return dense(s, [&](int i, int j) {
                              double c = 0.0;
                              for (int k = 1; k <= 4; ++k)
                                  c += std::cos(M_PI * k * double(i - j) / (n - 1)) / 4.0;
                              return 1e-4 * s.at(i) * s.at(j) * c;
                          });
                      }},
        StructureCase{"callersCorrelation",
                      [](const Spectrum &s) {
                          const int n = s.length();
                          QVector<double> r(n * n);
                          for (int i = 0; i < n; ++i)
                              for (int j = 0; j < n; ++j)
                                  r[i * n + j] = i == j ? 1.0 : 0.3 + 0.2 * std::cos(0.05 * (i - j));
                          return Component::correlated(perSampleVector(n), r, false);
                      },
                      [](const Spectrum &s) {
                          return dense(s, [](int i, int j) {
                              return perSample(i) * perSample(j)
                                  * (i == j ? 1.0 : 0.3 + 0.2 * std::cos(0.05 * (i - j)));
                          });
                      }},
        StructureCase{"covariance",
                      [](const Spectrum &s) {
                          const int n = s.length();
                          QVector<double> c(n * n);
                          for (int i = 0; i < n; ++i)
                              for (int j = 0; j < n; ++j)
                                  c[i * n + j] = perSample(i) * perSample(j) * std::exp(-std::fabs(i - j) / 3.0);
                          return Component::covariance(c);
                      },
                      [](const Spectrum &s) {
                          return dense(s, [](int i, int j) {
                              return perSample(i) * perSample(j) * std::exp(-std::fabs(i - j) / 3.0);
                          });
                      }},
        // A shift δ moves aᵢ by −δ a′(λᵢ): a′ by central differences, one-sided at the ends.
        StructureCase{"wavelengthShift", [](const Spectrum &) { return Component::wavelengthShift(0.2); },
                      [](const Spectrum &s) {
                          const int n = s.length();
                          auto g = [&](int i) {
                              const int lo = i > 0 ? i - 1 : i, hi = i + 1 < n ? i + 1 : i;
                              return -0.2 * (s.at(hi) - s.at(lo)) / ((hi - lo) * s.delta());
                          };
                          return dense(s, [&](int i, int j) { return g(i) * g(j); });
                      }}),
    [](const auto &i) { return std::string(i.param.name); });

// Figures a common factor of every amplitude cannot move: chromaticity,
// temperature, the indices, the ratios.
const UncertaintyFigure kScaleFree[] = {Figure_x,
                                        Figure_y,
                                        Figure_u,
                                        Figure_v,
                                        Figure_up,
                                        Figure_vp,
                                        FigureCCT,
                                        FigureDuv,
                                        FigureCCTOhno,
                                        FigureDuvOhno,
                                        FigureCentroid,
                                        FigureDominantWavelength,
                                        FigurePurity,
                                        FigureRa,
                                        FigureR1,
                                        UncertaintyFigure(FigureR1 + 8),
                                        FigureRf,
                                        FigureRg,
                                        UncertaintyFigure(FigureDaylightEfficacyRatio + 4)};

struct MethodCase {
    const char *name;
    UncertaintyResult (*propagate)(const Spectrum &, const SpectralUncertainty &, const QVector<UncertaintyFigure> &,
                                   const UncertaintyOptions &);
};

class ScaleInvariance : public testing::TestWithParam<MethodCase>
{};

TEST_P(ScaleInvariance, FullyCorrelatedRelativeComponentMovesOnlyTheLinearFigures)
{
    // CIE illuminant F11: every figure defined, Ra and Rf well below 100.
    const Spectrum s = lamp("cie_illuminant_f11.spd");
    const double r = 0.02;
    const SpectralUncertainty model(QVector<Component>{Component::fullyCorrelated({r}, true)});
    UncertaintyOptions options;
    options.setTrials(200);
    const UncertaintyResult result = GetParam().propagate(s, model, allFigures(), options);
    ASSERT_EQ(result.status(), MeasureOk);
    // In proportion: u(X) / X = r (to rounding by the GUM; the Monte Carlo to
    // the spread of its 200 draws).
    const double tolerance = result.method() == UncertaintyResult::Gum ? 1e-9 : 0.15;
    for (UncertaintyFigure f : {FigureX, FigureY, FigureZ, FigureRadiantEnergy, FigurePhotonRate,
                                UncertaintyFigure(FigureAlphaOpicIrradiance + 4)}) {
        ASSERT_TRUE(result.isDefined(f)) << qPrintable(uncertaintyFigureName(f));
        EXPECT_NEAR(result.standardUncertainty(f) / result.estimate(f), r, r * tolerance)
            << qPrintable(uncertaintyFigureName(f));
    }
    EXPECT_NEAR(result.correlation(FigureX, FigureZ), 1.0, 1e-9);
    for (UncertaintyFigure f : kScaleFree) {
        ASSERT_TRUE(result.isDefined(f)) << qPrintable(uncertaintyFigureName(f));
        EXPECT_LE(result.standardUncertainty(f), 1e-9 * std::max(1.0, std::fabs(result.estimate(f))))
            << qPrintable(uncertaintyFigureName(f));
    }
}

INSTANTIATE_TEST_SUITE_P(Uncertainty, ScaleInvariance,
                         testing::Values(MethodCase{"gum", &GumPropagation::propagate},
                                         MethodCase{"monteCarlo", &MonteCarloPropagation::propagate}),
                         [](const auto &i) { return std::string(i.param.name); });

class FigureFailure : public testing::TestWithParam<MethodCase>
{};

TEST_P(FigureFailure, GivesTheFiguresOwnFailureForEstimateAndUncertainty)
{
    const SpectralUncertainty model(
        QVector<Component>{Component::independent({0.01}, true), Component::independent({1e-6}, false)});
    UncertaintyOptions options;
    options.setTrials(50);

    // Black: tristimulus values of zero, no chromaticity, no temperature.
    const UncertaintyResult black = GetParam().propagate(
        Spectrum(380.0, 780.0, 5.0, 0.0), model, {FigureY, Figure_x, FigureCCT, FigureRa, FigureCentroid}, options);
    ASSERT_EQ(black.status(), MeasureOk);
    EXPECT_TRUE(black.isDefined(FigureY));
    EXPECT_FALSE(black.isDefined(Figure_x));
    EXPECT_TRUE(std::isnan(black.standardUncertainty(Figure_x)));
    EXPECT_FALSE(black.isDefined(FigureCCT));
    EXPECT_FALSE(black.isDefined(FigureRa));
    EXPECT_EQ(black.figureFlag(FigureRa), CRI::InvalidTemperature);
    EXPECT_TRUE(std::isnan(black.standardUncertainty(FigureRa)));
    // No positive content: no centroid (the report's "no positive content").
    EXPECT_FALSE(black.isDefined(FigureCentroid));
    EXPECT_TRUE(std::isnan(black.standardUncertainty(FigureCentroid)));

    // A narrow blue line: far from the Planckian locus, no CCT; x and y are fine.
    QVector<double> line(81, 0.0);
    line[14] = 1.0; // 450 nm
    const UncertaintyResult blue = GetParam().propagate(
        Spectrum(380.0, 780.0, 5.0, line), model,
        {Figure_x, Figure_y, FigureCCT, FigureDuv, FigureCCTOhno, FigureDuvOhno}, options);
    EXPECT_TRUE(blue.isDefined(Figure_x));
    EXPECT_GT(blue.standardUncertainty(Figure_x), 0.0);
    EXPECT_FALSE(blue.isDefined(FigureCCT));
    EXPECT_FALSE(blue.isDefined(FigureDuv));
    EXPECT_EQ(blue.figureFlag(FigureCCT), CCT::OutOfRange);
    EXPECT_EQ(blue.estimate(FigureCCT), 0.0);
    EXPECT_TRUE(std::isnan(blue.standardUncertainty(FigureCCT)));
    // Ohno's method refuses it likewise (its nearest locus point is the
    // table's end).
    for (UncertaintyFigure f : {FigureCCTOhno, FigureDuvOhno}) {
        EXPECT_FALSE(blue.isDefined(f));
        EXPECT_EQ(blue.figureFlag(f), CCT::OutOfRange);
        EXPECT_TRUE(std::isnan(blue.standardUncertainty(f)));
    }
}

TEST_P(FigureFailure, RefusedModelGivesOnlyItsStatus)
{
    SpectralUncertainty model;
    model.add(Component::independent({0.01}, true));
    model.add(Component::independent({0.01, 0.02}, true));
    const UncertaintyResult r = GetParam().propagate(lamp2856(), model, {FigureX, FigureCCT}, UncertaintyOptions());
    EXPECT_EQ(r.status(), MeasureSizeMismatch);
    EXPECT_EQ(r.failedComponent(), 1);
    EXPECT_FALSE(r.isDefined(FigureX));
    EXPECT_TRUE(std::isnan(r.standardUncertainty(FigureX)));

    UncertaintyOptions bad;
    bad.setCoverageProbability(1.0);
    EXPECT_EQ(GetParam().propagate(lamp2856(), SpectralUncertainty(), {FigureX}, bad).status(), MeasureInvalidSettings);
}

INSTANTIATE_TEST_SUITE_P(Uncertainty, FigureFailure,
                         testing::Values(MethodCase{"gum", &GumPropagation::propagate},
                                         MethodCase{"monteCarlo", &MonteCarloPropagation::propagate}),
                         [](const auto &i) { return std::string(i.param.name); });

// The figures of one spectrum as the library's classes give them.
using ChainFigures = std::function<std::vector<double>(const Spectrum &)>;

std::vector<double> cctDuv(const Spectrum &s)
{
    const Tristimulus t = s.toTristimulus(CIE1931);
    const QPointF uv = CIE::XYZ_to_uv(t.X(), t.Y(), t.Z());
    double cct = 0, mired = 0, duv = 0;
    CCT::uv_to_CCT(uv.x(), uv.y(), cct, mired, duv);
    return {cct, duv};
}

std::vector<double> cctDuvOhno(const Spectrum &s)
{
    const Tristimulus t = s.toTristimulus(CIE1931);
    const QPointF uv = CIE::XYZ_to_uv(t.X(), t.Y(), t.Z());
    double cct = 0, duv = 0;
    AccurateCCT::uv_to_CCT(uv.x(), uv.y(), AccurateCCT::Ohno2014, cct, duv);
    return {cct, duv};
}

std::vector<double> rendering(const Spectrum &s)
{
    const CRI cri(s, Spectrum());
    return {cri.average(), cri.at(0), cri.at(8), cri.at(12)};
}

std::vector<double> fidelity(const Spectrum &s)
{
    const ColorFidelity f(s);
    return {f.Rf(), f.Rg()};
}

// On the fidelity index's own grid, 380-780 nm at 1 nm.
Spectrum whiteLedOneNanometre()
{
    QVector<double> v(401);
    for (int i = 0; i < 401; ++i) {
        const double l = 380.0 + i;
        v[i] = std::exp(-0.5 * std::pow((l - 450.0) / 10.0, 2))
            + 0.8 * std::exp(-0.5 * std::pow((l - 570.0) / 50.0, 2));
    }
    return Spectrum(380.0, 780.0, 1.0, v);
}

Spectrum f11OneNanometre()
{
    return Interpolation::linear(lamp("cie_illuminant_f11.spd"), 380.0, 780.0, 1.0);
}

const QVector<UncertaintyFigure> kRendering{FigureRa, FigureR1, UncertaintyFigure(FigureR1 + 8),
                                            UncertaintyFigure(FigureR1 + 12)};

struct ChainCase {
    const char *name;
    Spectrum (*spectrum)();
    QVector<UncertaintyFigure> figures;
    ChainFigures evaluate;
    double tolerance; // relative, of the central differences through the chain
};

class WholeChain : public testing::TestWithParam<ChainCase>
{};

TEST_P(WholeChain, AgreesWithDifferencesThroughEveryStage)
{
    const Spectrum s = GetParam().spectrum();
    const int n = s.length();
    const SpectralUncertainty model(QVector<Component>{Component::independent(perSampleVector(n), false)});
    const UncertaintyResult r = GumPropagation::propagate(s, model, GetParam().figures);
    ASSERT_EQ(r.status(), MeasureOk);
    const int k = GetParam().figures.size();
    const QVector<double> a = s.data();
    double peak = 0.0;
    for (double x : a)
        peak = std::max(peak, std::fabs(x));
    const double h = 1e-6 * peak;
    // c[f][i]: sensitivity of figure f to amplitude i.
    std::vector<std::vector<double>> c(k, std::vector<double>(n));
    for (int i = 0; i < n; ++i) {
        QVector<double> up = a, down = a;
        up[i] += h;
        down[i] -= h;
        const std::vector<double> fp = GetParam().evaluate(Spectrum(s.start(), s.end(), s.delta(), up));
        const std::vector<double> fm = GetParam().evaluate(Spectrum(s.start(), s.end(), s.delta(), down));
        for (int f = 0; f < k; ++f)
            c[f][i] = (fp[f] - fm[f]) / (2 * h);
    }
    for (int f = 0; f < k; ++f)
        for (int g = f; g < k; ++g) {
            double expected = 0.0, scale = 0.0;
            for (int i = 0; i < n; ++i) {
                expected += c[f][i] * c[g][i] * perSample(i) * perSample(i);
                scale += std::fabs(c[f][i] * c[g][i]) * perSample(i) * perSample(i);
            }
            const UncertaintyFigure ff = GetParam().figures[f], fg = GetParam().figures[g];
            EXPECT_NEAR(r.covariance(ff, fg), expected, GetParam().tolerance * scale)
                << qPrintable(uncertaintyFigureName(ff)) << " with " << qPrintable(uncertaintyFigureName(fg));
        }
}

Spectrum whiteLed()
{
    QVector<double> v(81);
    for (int i = 0; i < 81; ++i) {
        const double l = 380.0 + 5.0 * i;
        v[i] = std::exp(-0.5 * std::pow((l - 450.0) / 10.0, 2))
            + 0.8 * std::exp(-0.5 * std::pow((l - 570.0) / 50.0, 2));
    }
    return Spectrum(380.0, 780.0, 5.0, v);
}

Spectrum fluorescentF11()
{
    return lamp("cie_illuminant_f11.spd");
}

INSTANTIATE_TEST_SUITE_P(
    Uncertainty, WholeChain,
    // Robertson's Duv off the locus (the white LED, and F11 5e-5 from it by
    // many standard uncertainties); on it the propagation reads each side's
    // slope, not the point's (MonteCarloPropagationTest, on the locus).
    testing::Values(ChainCase{"cctDuvOfAWhiteLed", &whiteLed, {FigureCCT, FigureDuv}, &cctDuv, 1e-6},
                    ChainCase{"cctDuvOfF11", &fluorescentF11, {FigureCCT, FigureDuv}, &cctDuv, 1e-6},
                    // Ohno's solution is piecewise, its parts' slopes within a
                    // few parts in 10³ of the broad one the propagation reads;
                    // the chain's differences of 1e-6 of the peak read one part.
                    ChainCase{"ohnoOfIlluminantA", &lamp2856, {FigureCCTOhno, FigureDuvOhno}, &cctDuvOhno, 5e-3},
                    ChainCase{"ohnoOfAWhiteLed", &whiteLed, {FigureCCTOhno, FigureDuvOhno}, &cctDuvOhno, 5e-3},
                    ChainCase{"renderingOfAWhiteLed", &whiteLed, kRendering, &rendering, 1e-5},
                    ChainCase{"renderingOfF11", &fluorescentF11, kRendering, &rendering, 1e-5},
                    ChainCase{"fidelityOfAWhiteLed", &whiteLedOneNanometre, {FigureRf, FigureRg}, &fidelity, 1e-5},
                    ChainCase{"fidelityOfF11", &f11OneNanometre, {FigureRf, FigureRg}, &fidelity, 1e-5}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(GumPropagation, CommonFactorMovesNoIndexOnTheFidelityGrid)
{
    // On 380-780 nm at 1 nm Rf and Rg go through the index's own stages;
    // a fully correlated relative component must still move neither.
    const SpectralUncertainty model(QVector<Component>{Component::fullyCorrelated({0.02}, true)});
    for (const Spectrum &s : {whiteLedOneNanometre(), f11OneNanometre()}) {
        const UncertaintyResult r = GumPropagation::propagate(s, model, {FigureRa, FigureR1, FigureRf, FigureRg});
        ASSERT_EQ(r.status(), MeasureOk);
        for (UncertaintyFigure f : {FigureRa, FigureR1, FigureRf, FigureRg}) {
            ASSERT_TRUE(r.isDefined(f)) << qPrintable(uncertaintyFigureName(f));
            EXPECT_LE(r.standardUncertainty(f), 1e-9 * std::fabs(r.estimate(f)))
                << qPrintable(uncertaintyFigureName(f));
        }
    }
}

TEST(GumPropagation, PropagatesTheRepairedMatrixWhenAsked)
{
    // Higham's indefinite [[1 1 0] [1 1 1] [0 1 1]] as the correlation of
    // three samples: refused, or with the repair the nearest correlation
    // matrix, as if the caller had given that one.
    const Spectrum three(400.0, 420.0, 10.0, QVector<double>{1.0, 2.0, 1.0});
    const Component broken = Component::correlated({0.01}, {1, 1, 0, 1, 1, 1, 0, 1, 1}, true);
    SpectralUncertainty model(QVector<Component>{broken});
    EXPECT_EQ(GumPropagation::propagate(three, model, {FigureX}).status(), MeasureNotSemidefinite);
    model.setRepairsMatrices(true);
    const UncertaintyResult repaired = GumPropagation::propagate(three, model, {FigureX, FigureY});
    ASSERT_EQ(repaired.status(), MeasureOk);
    double distance = 0.0;
    const SpectralUncertainty fixed(QVector<Component>{broken.repaired(&distance)});
    EXPECT_GT(distance, 0.5);
    EXPECT_EQ(repaired.repairDistance(), distance);
    const UncertaintyResult direct = GumPropagation::propagate(three, fixed, {FigureX, FigureY});
    EXPECT_EQ(repaired.standardUncertainty(FigureY), direct.standardUncertainty(FigureY));
    EXPECT_GT(direct.standardUncertainty(FigureY), 0.0);
}

TEST(GumPropagation, ExpandsByTheCoverageFactorAndTheNormalQuantile)
{
    EXPECT_NEAR(GumPropagation::normalCoverageFactor(0.95), 1.959963984540054, 1e-13);
    EXPECT_NEAR(GumPropagation::normalCoverageFactor(0.99), 2.5758293035489004, 1e-13);
    EXPECT_TRUE(std::isnan(GumPropagation::normalCoverageFactor(1.0)));

    const SpectralUncertainty model(QVector<Component>{Component::independent({0.01}, true)});
    UncertaintyResult r = GumPropagation::propagate(lamp2856(), model, {FigureCCT, FigureDuv, FigureRa});
    const double u = r.standardUncertainty(FigureCCT);
    EXPECT_GT(u, 0.0);
    EXPECT_EQ(r.coverageFactor(), 2.0);
    EXPECT_DOUBLE_EQ(r.expandedUncertainty(FigureCCT), 2.0 * u);
    EXPECT_NEAR(r.symmetricHigh(FigureCCT) - r.estimate(FigureCCT), 1.959963984540054 * u,
                1e-12 * r.estimate(FigureCCT));
    r.setCoverageFactor(3.0);
    EXPECT_DOUBLE_EQ(r.expandedUncertainty(FigureCCT), 3.0 * u);
    // Covariances within a group, none across groups.
    EXPECT_TRUE(std::isfinite(r.covariance(FigureCCT, FigureDuv)));
    EXPECT_TRUE(std::isnan(r.covariance(FigureCCT, FigureRa)));
    EXPECT_FALSE(r.contains(FigureX));
}

} // namespace
