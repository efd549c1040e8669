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

Reference readReference()
{
    Reference out;
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/uncertainty/data/uncertainty_reference.txt"));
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
} kFigures[] = {{"X", FigureX}, {"Y", FigureY}, {"Z", FigureZ}, {"x", Figure_x},
                {"y", Figure_y}, {"u'", Figure_up}, {"v'", Figure_vp}};

class UncertaintyReference : public testing::Test {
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

} // namespace
