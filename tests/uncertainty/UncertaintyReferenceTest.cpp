// Tristimulus values and chromaticity of CIE illuminant A with five
// correlated components of uncertainty, against an independent numpy
// implementation (scripts/uncertainty_reference.py, stored output in
// data/uncertainty_reference.txt): its GUM propagation forms the dense
// covariance of the amplitudes, its Monte Carlo method draws 2 × 10⁵
// spectra with numpy's generator (the correlation length by a Cholesky
// factor, the shift by numpy.interp).

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/MonteCarloPropagation.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Lumetra;
using Component = SpectralUncertaintyComponent;

namespace {

struct Reference {
    QVector<double> amplitudes;
    QMap<QString, QVector<double>> rows; // name: value, GUM u, MC mean, MC u, MC low, MC high
};

Reference readReference(const char *name = "uncertainty_reference.txt")
{
    Reference out;
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/uncertainty/data/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty() || fields[0].startsWith(QLatin1Char('#')))
            continue;
        QVector<double> values;
        for (int i = 1; i < fields.size(); ++i)
            values << fields[i].toDouble();
        if (fields[0] == QLatin1String("amplitudes"))
            out.amplitudes = values;
        else
            out.rows.insert(fields[0], values);
    }
    return out;
}

SpectralUncertainty referenceModel()
{
    return SpectralUncertainty(QVector<Component>{
        Component::independent({0.005}, true), Component::fullyCorrelated({0.01}, true),
        Component::smoothDeviation({0.01}, 3, true),
        Component::correlationLength({0.005}, 20.0, Component::Exponential, true), Component::wavelengthShift(0.2)});
}

const struct {
    const char *name;
    UncertaintyFigure figure;
} kFigures[] = {{"X", FigureX},  {"Y", FigureY},    {"Z", FigureZ},   {"x", Figure_x},
                {"y", Figure_y}, {"u'", Figure_up}, {"v'", Figure_vp}};

class UncertaintyReference : public testing::Test
{
protected:
    void SetUp() override
    {
        reference = readReference();
        ASSERT_EQ(reference.amplitudes.size(), 81);
        spectrum = Spectrum(380.0, 780.0, 5.0, reference.amplitudes);
    }
    Reference reference;
    Spectrum spectrum;
    const QVector<UncertaintyFigure> figures{FigureX, FigureY, FigureZ, Figure_x, Figure_y, Figure_up, Figure_vp};
};

TEST_F(UncertaintyReference, GumMatchesTheDenseNumpyPropagation)
{
    const UncertaintyResult r = GumPropagation::propagate(spectrum, referenceModel(), figures);
    ASSERT_EQ(r.status(), MeasureOk);
    for (const auto &f : kFigures) {
        const QVector<double> row = reference.rows.value(QString::fromUtf8(f.name));
        ASSERT_EQ(row.size(), 6) << f.name;
        EXPECT_NEAR(r.estimate(f.figure), row[0], 1e-12 * std::fabs(row[0])) << f.name;
        EXPECT_NEAR(r.standardUncertainty(f.figure), row[1], 1e-9 * row[1]) << f.name;
    }
    const double cxy = reference.rows.value(QStringLiteral("cov_xy")).value(0);
    const double cupvp = reference.rows.value(QStringLiteral("cov_upvp")).value(0);
    EXPECT_NEAR(r.covariance(Figure_x, Figure_y), cxy, 1e-8 * std::fabs(cxy));
    EXPECT_NEAR(r.covariance(Figure_up, Figure_vp), cupvp, 1e-8 * std::fabs(cupvp));
}

TEST_F(UncertaintyReference, MonteCarloMatchesTheNumpyMonteCarlo)
{
    UncertaintyOptions options;
    options.setTrials(10000);
    options.setSeed(29);
    const UncertaintyResult r = MonteCarloPropagation::propagate(spectrum, referenceModel(), figures, options);
    ASSERT_EQ(r.status(), MeasureOk);
    const double n = double(r.trials());
    for (const auto &f : kFigures) {
        const QVector<double> row = reference.rows.value(QString::fromUtf8(f.name));
        ASSERT_EQ(row.size(), 6) << f.name;
        const double u = row[3];
        // Means within 4 standard errors, u within 3 relative standard
        // errors of a standard deviation of 10⁴ draws (2.1 %), the interval
        // ends within 0.15 u (their spread from 10⁴ draws is about 0.04 u).
        EXPECT_NEAR(r.estimate(f.figure), row[2], 4.0 * u / std::sqrt(n)) << f.name;
        EXPECT_NEAR(r.standardUncertainty(f.figure) / u, 1.0, 3.0 / std::sqrt(2.0 * (n - 1))) << f.name;
        EXPECT_NEAR(r.symmetricLow(f.figure), row[4], 0.15 * u) << f.name;
        EXPECT_NEAR(r.symmetricHigh(f.figure), row[5], 0.15 * u) << f.name;
    }
}

// The Monte Carlo case of the benchmarks (a white LED on 380-780 nm at
// 1 nm; independent 0.5 %, fully correlated 1 %, smooth order 5 1 %) with
// CCT and Duv, against the same Monte Carlo written in NumPy
// (scripts/uncertainty_mc_numpy.py, 10⁵ trials, its own Robertson
// isotemperature lines from Planck's law; stored output in
// data/uncertainty_mc_numpy.txt). Both are Monte Carlo estimates: the
// allowances are their combined standard errors.
TEST(UncertaintyReferenceMonteCarlo, CctAndDuvMatchTheNumpyMonteCarlo)
{
    const Reference reference = readReference("uncertainty_mc_numpy.txt");
    QVector<double> led(401);
    for (int i = 0; i < led.size(); ++i) {
        const double l = 380.0 + i;
        led[i] = std::exp(-0.5 * std::pow((l - 450.0) / 10.0, 2))
            + 0.8 * std::exp(-0.5 * std::pow((l - 570.0) / 50.0, 2));
    }
    const SpectralUncertainty model(QVector<Component>{Component::independent({0.005}, true),
                                                       Component::fullyCorrelated({0.01}, true),
                                                       Component::smoothDeviation({0.01}, 5, true)});
    const struct {
        const char *name;
        UncertaintyFigure figure;
    } figures[] = {{"X", FigureX},  {"Y", FigureY},     {"x", Figure_x},
                   {"y", Figure_y}, {"CCT", FigureCCT}, {"Duv", FigureDuv}};
    QVector<UncertaintyFigure> wanted;
    for (const auto &f : figures)
        wanted << f.figure;
    UncertaintyOptions options;
    options.setTrials(10000);
    options.setSeed(2029);
    const UncertaintyResult r = MonteCarloPropagation::propagate(Spectrum(380.0, 780.0, 1.0, led), model, wanted,
                                                                 options);
    ASSERT_EQ(r.status(), MeasureOk);
    const double n = double(r.trials());
    const double m = 100000.0; // the NumPy trials
    for (const auto &f : figures) {
        const QVector<double> row = reference.rows.value(QString::fromUtf8(f.name));
        ASSERT_EQ(row.size(), 4) << f.name;
        const double u = row[1];
        // Means within 4 combined standard errors, u within 3 of the
        // relative standard errors of two standard deviations, the interval
        // ends within 0.15 u (their spread from 10⁴ draws is about 0.04 u).
        EXPECT_NEAR(r.estimate(f.figure), row[0], 4.0 * u * std::sqrt(1.0 / n + 1.0 / m)) << f.name;
        EXPECT_NEAR(r.standardUncertainty(f.figure) / u, 1.0, 3.0 * std::sqrt(0.5 / (n - 1) + 0.5 / (m - 1))) << f.name;
        EXPECT_NEAR(r.symmetricLow(f.figure), row[2], 0.15 * u) << f.name;
        EXPECT_NEAR(r.symmetricHigh(f.figure), row[3], 0.15 * u) << f.name;
    }
    // Correlations within 4 standard errors, (1 − ρ²) / √n for each side.
    const auto correlation = [&](const char *name, UncertaintyFigure a, UncertaintyFigure b, const char *ua,
                                 const char *ub) {
        const double rho = reference.rows.value(QString::fromUtf8(name)).value(0)
            / (reference.rows.value(QString::fromUtf8(ua)).value(1)
               * reference.rows.value(QString::fromUtf8(ub)).value(1));
        const double mine = r.covariance(a, b) / (r.standardUncertainty(a) * r.standardUncertainty(b));
        EXPECT_NEAR(mine, rho, 4.0 * (1.0 - rho * rho) * std::sqrt(1.0 / n + 1.0 / m)) << name;
    };
    correlation("cov_xy", Figure_x, Figure_y, "x", "y");
    correlation("cov_cct_duv", FigureCCT, FigureDuv, "CCT", "Duv");
}

} // namespace
