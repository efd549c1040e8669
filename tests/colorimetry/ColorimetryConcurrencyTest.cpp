// Concurrent const use of the colorimetric value types (see
// ConcurrencyTestSupport.h). Several of them hold spectra, whose statistics
// are computed when first read: the objects are built fresh in every round.

#include "ConcurrencyTestSupport.h"

#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorMatchingFunction.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/Illuminant.h>
#include <lumetra/colorimetry/LCHab.h>
#include <lumetra/colorimetry/LCHuv.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Luv.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/colorimetry/XYZ.h>
#include <lumetra/spectral/Spectrum.h>

#include <QVariant>

#include <atomic>
#include <thread>
#include <vector>

using concurrency::Fingerprint;
using namespace Lumetra;

namespace {

Fingerprint tristimulusProbe(const Tristimulus &t)
{
    const QPointF xy = t.CIExy();
    const QPointF upvp = t.CIEupvp();
    const Vector3D v = t.toVector3D(true);
    QVariant variant;
    variant << t;
    return Fingerprint{t.X(),
                       t.Xr(),
                       t.Xb(),
                       t.Y(),
                       t.Z(),
                       double(t.attributes()),
                       xy.x(),
                       xy.y(),
                       upvp.x(),
                       upvp.y(),
                       t.CCT(),
                       v.x(),
                       v.z(),
                       double(t.isValid()),
                       double(t == Tristimulus(t)),
                       double(variant.toMap().size())};
}

// A warm-white lamp: smooth, 360-830 nm at 5 nm.
Spectrum lamp()
{
    return Spectrum::blackbody(360, 830, 5, 3200) * 1e-9;
}

} // namespace

TEST(ColorimetryConcurrency, TristimulusAndIlluminant)
{
    concurrency::expectConcurrentConstUse<Tristimulus>([] { return Tristimulus(95.047, 100.0, 108.883); },
                                                       tristimulusProbe);
    concurrency::expectConcurrentConstUse<Illuminant>(
        [] { return Illuminant(QStringLiteral("D65"), 95.047, 100.0, 108.883); },
        [](const Illuminant &i) {
            Fingerprint f = tristimulusProbe(i);
            f.push_back(double(i.name().size()));
            f.push_back(double(Illuminant(i).name() == i.name()));
            return f;
        });
}

TEST(ColorimetryConcurrency, UniformColorSpaces)
{
    const Tristimulus white(95.047, 100.0, 108.883);
    const Tristimulus sample(40.0, 35.0, 20.0);
    concurrency::expectConcurrentConstUse<Lab>(
        [&] { return Lab::fromTristimulus(white, sample); },
        [](const Lab &c) {
            return Fingerprint{
                c.L(), c.a(), c.b(), c.Cab(), c.Hab(), Lab::deltaEab(c, Lab()), Lab::deltaHab(c, Lab(c))};
        });
    concurrency::expectConcurrentConstUse<Luv>(
        [&] { return Luv::fromTristimulus(white, sample); },
        [](const Luv &c) {
            return Fingerprint{
                c.L(), c.u(), c.v(), c.Cuv(), c.Suv(), c.Huv(), Luv::deltaEuv(c, Luv()), Luv::deltaHuv(c, Luv(c))};
        });
    concurrency::expectConcurrentConstUse<LCHab>([&] { return LCHab::fromTristimulus(sample, white); },
                                                 [](const LCHab &c) {
                                                     return Fingerprint{c.L(), c.C(), c.H(), double(c == LCHab(c))};
                                                 });
    concurrency::expectConcurrentConstUse<LCHuv>([&] { return LCHuv::fromTristimulus(sample, white); },
                                                 [](const LCHuv &c) {
                                                     return Fingerprint{c.L(), c.C(), c.H(), double(c == LCHuv(c))};
                                                 });
    concurrency::expectConcurrentConstUse<XYZ>(
        [] { return XYZ(40.0, 35.0, 20.0); },
        [](const XYZ &c) {
            const Vector3D v = c.toVector3D(true);
            return Fingerprint{c.X(), c.Y(), c.Z(), v.x(), v.z(), double(c == XYZ(c)), double(c.isEmpty())};
        });
}

TEST(ColorimetryConcurrency, DominantWavelength)
{
    concurrency::expectConcurrentConstUse<DominantWavelength>(
        [] { return DominantWavelength(CIE1931, 0.3127, 0.3290, 0.55, 0.40); },
        [](const DominantWavelength &w) {
            const DominantWavelength copy(w);
            return Fingerprint{w.dominantWavelength(), w.purity(),       double(w.isComplimentary()),
                               double(w.error()),      w.first().x(),    w.first().y(),
                               w.second().x(),         w.second().y(),   w.whitePoint().x(),
                               w.sample().y(),         double(w.type()), copy.purity()};
        });
}

TEST(ColorimetryConcurrency, ColorRenderingIndex)
{
    // The measurement and reference are fresh spectra inside the object.
    concurrency::expectConcurrentConstUse<CRI>([] { return CRI(lamp(), Spectrum()); },
                                               [](const CRI &c) {
                                                   const QVector<double> indices = c.data();
                                                   Fingerprint f(indices.begin(), indices.end());
                                                   f.push_back(c.average());
                                                   f.push_back(double(c.length()));
                                                   f.push_back(c.at(0));
                                                   f.push_back(c[13]);
                                                   f.push_back(c.referenceColorTemperature());
                                                   f.push_back(c.measurement().maximum());
                                                   f.push_back(c.measurement().integratedRadiometricEnergy());
                                                   f.push_back(c.reference().maximum());
                                                   f.push_back(double(c.isValid()));
                                                   f.push_back(double(c == CRI(c)));
                                                   return f;
                                               });
}

TEST(ColorimetryConcurrency, ColorMatchingFunction)
{
    concurrency::expectConcurrentConstUse<ColorMatchingFunction>(
        [] {
            return ColorMatchingFunction(QStringLiteral("user"), CIE::CIEXSpectrum(CIE1931) * 2.0,
                                         CIE::CIEYSpectrum(CIE1931) * 2.0, CIE::CIEZSpectrum(CIE1931) * 2.0);
        },
        [](const ColorMatchingFunction &c) {
            const ColorMatchingFunction copy(c);
            return Fingerprint{c.X().maximum(),     c.Y().maximum(),         c.Z().photonRadiometricEnergy(),
                               c.X().integral(),    double(c.name().size()), double(c.isValid()),
                               double(c.isEmpty()), double(c == copy),       copy.Y().maximum()};
        });
}

TEST(ColorimetryConcurrency, SpectrumColorimetry)
{
    concurrency::expectConcurrentConstUse<Spectrum>(lamp, [](const Spectrum &s) {
        const Tristimulus t = s.toTristimulus(CIE1931);
        const Tristimulus t10 = s.tristimulus(CIE1964);
        const Spectrum n = s.normalize(100.0, CIE1931);
        return Fingerprint{t.X(), t.Y(), t.Z(), t10.Y(), n.maximum(), s.maximum(), t.CCT()};
    });
}

namespace {

Fingerprint alphaOpicProbe(const AlphaOpic &a)
{
    Fingerprint f{a.illuminance(), double(a.flags()), double(a.radiometricType()), double(a == AlphaOpic(a))};
    for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
        const auto quantity = static_cast<AlphaOpic::Quantity>(q);
        f.insert(f.end(),
                 {a.irradiance(quantity), a.efficacy(quantity), a.equivalentDaylightIlluminance(quantity),
                  a.daylightEfficacyRatio(quantity), AlphaOpic::daylightEfficacy(quantity)});
    }
    return f;
}

} // namespace

TEST(ColorimetryConcurrency, AlphaOpicConstUse)
{
    concurrency::expectConcurrentConstUse<AlphaOpic>([] { return AlphaOpic(lamp()); }, alphaOpicProbe);
}

// Tristimulus values and colour rendering indices on more grids than the
// grid-table cache keeps, from many threads at once: every result equals the
// one computed alone while the cache's slots are made and replaced.
TEST(ColorimetryConcurrency, TablesOnManyGridsAtOnce)
{
    std::vector<Spectrum> spectra;
    for (int g = 0; g < 20; ++g)
        spectra.push_back(Spectrum::blackbody(360.0 + g, 830.0 - g, g % 2 ? 1.0 : 5.0, 2700.0 + 200.0 * g));
    const auto probe = [](const Spectrum &s) {
        const Tristimulus t = s.toTristimulus(CIE1931);
        const Tristimulus j = s.toTristimulus(JuddVos);
        const CRI cri(s, Spectrum());
        return Fingerprint{t.X(), t.Y(), t.Z(), j.X(), j.Y(), j.Z(), cri.average(), cri.data().value(13)};
    };
    std::vector<Fingerprint> expected;
    for (const Spectrum &s : spectra)
        expected.push_back(probe(s));

    std::atomic<int> waiting{concurrency::kThreads};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < concurrency::kThreads; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (int round = 0; round < 2; ++round) {
                for (size_t i = 0; i < spectra.size(); ++i) {
                    const size_t g = (i + t) % spectra.size();
                    if (!concurrency::sameBits(probe(spectra[g]), expected[g]))
                        mismatches.fetch_add(1);
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Threads computing on more grids than the weight cache keeps, all at once:
// every result equals the one computed alone, and the cache's slots are
// replaced under the threads' feet without a race.
TEST(ColorimetryConcurrency, AlphaOpicOnManyGridsAtOnce)
{
    std::vector<Spectrum> spectra;
    for (int g = 0; g < 12; ++g)
        spectra.push_back(Spectrum::blackbody(360.0 + g, 830.0, 1.0 + 0.5 * g, 2700.0 + 300.0 * g) * 1e-9);
    std::vector<Fingerprint> expected;
    for (const Spectrum &s : spectra)
        expected.push_back(alphaOpicProbe(AlphaOpic(s)));

    std::atomic<int> waiting{concurrency::kThreads};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < concurrency::kThreads; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (int round = 0; round < 4; ++round) {
                for (size_t i = 0; i < spectra.size(); ++i) {
                    const size_t g = (i + t) % spectra.size();
                    if (!concurrency::sameBits(alphaOpicProbe(AlphaOpic(spectra[g])), expected[g]))
                        mismatches.fetch_add(1);
                }
                const QVector<AlphaOpic> batch = AlphaOpic::calculate(
                    QVector<Spectrum>(4, spectra[t % spectra.size()]));
                for (const AlphaOpic &a : batch)
                    if (!concurrency::sameBits(alphaOpicProbe(a), expected[t % spectra.size()]))
                        mismatches.fetch_add(1);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}
