// Concurrent const use of the RGB and correction value types (see
// ConcurrencyTestSupport.h). RGB fills its matrix cache on first use, the
// four-colour matrix and the filter match share one record among copies, and
// the spectral classes carry a spectrum's cached statistics: each is built
// fresh in every round.

#include "ConcurrencyTestSupport.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/FilterMatch.h>
#include <lumetra/rgb/FourColorMatrix.h>
#include <lumetra/rgb/Gamma.h>
#include <lumetra/rgb/MatchCorrection.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/rgb/RMatrix.h>
#include <lumetra/rgb/SpectralMatchCorrection.h>
#include <lumetra/spectral/Spectrum.h>

#include <cmath>
#include <memory>

using concurrency::Fingerprint;
using namespace Lumetra;

namespace {

// sRGB primaries and D65 (IEC 61966-2-1).
ColorProfile srgb()
{
    return ColorProfile(QStringLiteral("sRGB"), 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 2.4,
                        ColorProfile::sRGBCompanding);
}

ColorProfile measured()
{
    return ColorProfile(QStringLiteral("panel"), 0.63, 0.34, 0.31, 0.59, 0.155, 0.07, 0.31, 0.33);
}

void append(Fingerprint &f, const Matrix3x3 &m)
{
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            f.push_back(m(i, j));
}

Spectrum ramp(double slope)
{
    QVector<double> values(401);
    for (int i = 0; i < values.size(); ++i)
        values[i] = 0.2 + slope * i + 0.1 * std::sin(0.05 * i);
    return Spectrum(380, 780, 1, values);
}

} // namespace

TEST(RgbValueConcurrency, ProfileAndRgb)
{
    concurrency::expectConcurrentConstUse<ColorProfile>(srgb, [](const ColorProfile &p) {
        const ColorProfile copy(p);
        return Fingerprint{p.red().X(),
                           p.green().Y(),
                           p.blue().Z(),
                           p.white().X(),
                           p.gamma(),
                           double(p.companding()),
                           double(p.isValid()),
                           double(p.isGamutValid()),
                           double(p == copy),
                           double(p.isSimilar(copy)),
                           double(p.name().size())};
    });
    // The matrix cache of a fresh RGB is filled by whichever thread comes first.
    concurrency::expectConcurrentConstUse<RGB>(
        [] { return RGB(srgb(), 0.2, 0.5, 0.7); },
        [](const RGB &c) {
            Fingerprint f{c.R(), c.G(), c.B(), double(c.InsideGamut()), double(c.HighGamut()), double(c.LowGamut())};
            append(f, c.KMMatrix());
            const RGB copy(c);
            append(f, copy.KMMatrix());
            f.push_back(copy.profile().gamma());
            return f;
        });
}

TEST(RgbValueConcurrency, CorrectionMatrices)
{
    concurrency::expectConcurrentConstUse<FourColorMatrix>([] { return FourColorMatrix(srgb(), measured()); },
                                                           [](const FourColorMatrix &m) {
                                                               Fingerprint f;
                                                               append(f, m);
                                                               append(f, m.ComputeRMatrixDebug());
                                                               append(f, m.NMatrix());
                                                               append(f, m.MMatrix());
                                                               const Vector3D mw = m.Mw();
                                                               f.push_back(mw.x());
                                                               f.push_back(m.WrVector().y());
                                                               f.push_back(m.WmVector().z());
                                                               f.push_back(m.YAdjustment(Matrix3x3()));
                                                               f.push_back(m.reference().white().Y());
                                                               // A copy shares the record: it reads the same state.
                                                               const FourColorMatrix copy(m);
                                                               append(f, copy.NMatrix());
                                                               const std::unique_ptr<RMatrix> clone(m.clone());
                                                               append(f, *clone);
                                                               const Tristimulus corrected = m.correct(
                                                                   Tristimulus(40, 35, 20));
                                                               f.push_back(corrected.X());
                                                               f.push_back(corrected.Z());
                                                               return f;
                                                           });
    concurrency::expectConcurrentConstUse<RMatrix>(
        [] { return RMatrix(QStringLiteral("probe"), 3, Matrix3x3(1.1, 0.02, 0, 0.01, 0.98, 0.03, 0, 0.04, 1.2)); },
        [](const RMatrix &m) {
            Fingerprint f{double(m.version()), double(m.name().size())};
            append(f, m);
            const Tristimulus t = m.correct(Tristimulus(40, 35, 20));
            f.push_back(t.X());
            f.push_back(t.Y());
            const std::unique_ptr<RMatrix> clone(m.clone());
            append(f, *clone);
            return f;
        });
}

TEST(RgbValueConcurrency, MatchCorrectionsFilterMatchAndGamma)
{
    concurrency::expectConcurrentConstUse<MatchCorrection>(
        [] { return MatchCorrection(QStringLiteral("probe"), 1.02, 0.99, 1.05); },
        [](const MatchCorrection &m) {
            const std::unique_ptr<MatchCorrection> clone(m.clone());
            return Fingerprint{m.X(), m.Y(), m.Z(), double(m.name().size()), clone->Y()};
        });
    concurrency::expectConcurrentConstUse<SpectralMatchCorrection>(
        [] { return SpectralMatchCorrection(QStringLiteral("probe"), ramp(0.001)); },
        [](const SpectralMatchCorrection &m) {
            const std::unique_ptr<SpectralMatchCorrection> clone(m.clone());
            return Fingerprint{m.maximum(), m.minimum(), m.integratedRadiometricEnergy(), clone->maximum(),
                               double(m.name().size())};
        });
    concurrency::expectConcurrentConstUse<FilterMatch>(
        [] {
            Spectrum reference = ramp(0.001);
            Spectrum measuredSpectrum = ramp(0.0012);
            Spectrum source = ramp(0.0);
            return FilterMatch(reference, measuredSpectrum, source, 400, 700);
        },
        [](const FilterMatch &m) {
            const FilterMatch copy(m);
            return Fingerprint{m.normalizer(),          m.f1prime(), copy.f1prime(), m.transmitted().maximum(),
                               m.reference().maximum(), m.start(),   m.end()};
        });
    concurrency::expectConcurrentConstUse<Gamma>([] { return Gamma(2.2, 2.4, 2.1); },
                                                 [](const Gamma &g) {
                                                     return Fingerprint{g.X(), g.Y(), g.Z(), double(g == Gamma(g))};
                                                 });
}
