// The uncertainty column of a spectrum file turned into the uncertainty
// model: a model made from what SpectrumReader read gives the figures' u
// that the same model built by hand gives.
//
// References:
//  * The CIE 1931 observer of data/cie: for an independent component
//    u(X) = √Σ (Km Δλ x̄ᵢ uᵢ)², written out here from the table.

#include "UncertaintyTestSupport.h"

#include <lumetra/spectral/SpectrumReader.h>
#include <lumetra/uncertainty/GumPropagation.h>

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Lumetra;
using namespace UncertaintyTestSupport;
using Component = SpectralUncertaintyComponent;

namespace {

// A 2856 K lamp at 5 nm with a certificate's U (k = 2) in percent that
// rises towards the blue, and the same as the reader should see it.
struct Certificate {
    Spectrum lamp = Spectrum::blackbody(380.0, 780.0, 5.0, 2856.0);
    QVector<double> expandedPercent; // U (k = 2) / %
    QByteArray text;
};

Certificate certificate(const char *header)
{
    Certificate c;
    c.text = QByteArray("Wavelength (nm),Irradiance,") + header + "\n";
    const QVector<double> e = c.lamp.data();
    for (int i = 0; i < e.size(); ++i) {
        const double w = c.lamp.start() + i * c.lamp.delta();
        c.expandedPercent << 0.8 + 2.0 * std::exp(-(w - 380.0) / 60.0);
        c.text += QByteArray::number(w, 'g', 17) + ',' + QByteArray::number(e[i], 'g', 17) + ','
            + QByteArray::number(c.expandedPercent.last(), 'g', 17) + '\n';
    }
    return c;
}

SpectrumReader read(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    SpectrumReader r;
    r.read(&buffer);
    return r;
}

struct KindCase {
    const char *name;
    Component::Kind kind;
};

class ReadUncertainty : public testing::TestWithParam<KindCase>
{};

TEST_P(ReadUncertainty, GivesTheFiguresOfTheModelBuiltByHand)
{
    const Certificate c = certificate("U (k=2) / %");
    const SpectrumReader r = read(c.text);
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    ASSERT_EQ(r.spectra().size(), 1);
    const Spectrum s = r.spectra().at(0);

    QVector<double> relative;
    for (double U : c.expandedPercent)
        relative << U / 2.0 / 100.0;
    Component byHand = GetParam().kind == Component::Independent ? Component::independent(relative, true)
                                                                 : Component::fullyCorrelated(relative, true);
    const Component fromFile = Component::fromReader(r, 0, GetParam().kind);
    EXPECT_EQ(fromFile.kind(), GetParam().kind);
    EXPECT_TRUE(fromFile.isRelative());
    EXPECT_EQ(fromFile.name(), QStringLiteral("U (k=2) / %"));
    ASSERT_EQ(fromFile.uncertainties().size(), relative.size());
    for (int i = 0; i < relative.size(); ++i)
        EXPECT_NEAR(fromFile.uncertainties()[i], relative[i], 1e-16) << i;

    const QVector<UncertaintyFigure> figures{FigureX, FigureY, FigureZ, Figure_x, Figure_y, FigureCCT, FigureDuv};
    const UncertaintyResult a = GumPropagation::propagate(s, SpectralUncertainty({fromFile}), figures);
    const UncertaintyResult b = GumPropagation::propagate(c.lamp, SpectralUncertainty({byHand}), figures);
    ASSERT_EQ(a.status(), MeasureOk);
    ASSERT_EQ(b.status(), MeasureOk);
    for (UncertaintyFigure f : figures) {
        SCOPED_TRACE(int(f));
        EXPECT_NEAR(a.estimate(f), b.estimate(f), 1e-12 * std::fabs(b.estimate(f)) + 1e-15);
        EXPECT_NEAR(a.standardUncertainty(f), b.standardUncertainty(f), 1e-12 * b.standardUncertainty(f) + 1e-15);
    }
    // The independent column against the sum written out from the CIE table.
    if (GetParam().kind == Component::Independent) {
        const std::vector<double> wx = observerWeights(s, "x_bar");
        const QVector<double> e = s.data();
        double sum = 0.0;
        for (int i = 0; i < e.size(); ++i)
            sum += std::pow(wx[i] * e[i] * relative[i], 2);
        EXPECT_NEAR(a.standardUncertainty(FigureX), std::sqrt(sum), 1e-11 * std::sqrt(sum));
    }
}

INSTANTIATE_TEST_SUITE_P(Uncertainty, ReadUncertainty,
                         testing::Values(KindCase{"Independent", Component::Independent},
                                         KindCase{"FullyCorrelated", Component::FullyCorrelated}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(ReadUncertaintyColumn, AbsoluteColumnGivesAnAbsoluteComponent)
{
    const SpectrumReader r = read("nm,E,U (k=2)\n500,2,0.2\n505,4,0.4\n510,6,0.6\n");
    ASSERT_EQ(r.status(), MeasureOk) << r.errorString().toStdString();
    const Component c = Component::fromReader(r, 0);
    EXPECT_EQ(c.kind(), Component::Independent);
    EXPECT_FALSE(c.isRelative());
    EXPECT_EQ(c.uncertainties(), (QVector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(c.check(r.spectra().at(0).length()), MeasureOk);
    // Structures that take no uncertainties per sample give an independent one.
    EXPECT_EQ(Component::fromReader(r, 0, Component::WavelengthShift).kind(), Component::Independent);
}

TEST(ReadUncertaintyColumn, NoColumnGivesTheDefaultComponent)
{
    const SpectrumReader r = read("nm,E\n500,2\n505,4\n");
    ASSERT_EQ(r.status(), MeasureOk);
    for (int index : {-1, 0, 1})
        EXPECT_EQ(Component::fromReader(r, index), Component()) << index;
}

} // namespace
