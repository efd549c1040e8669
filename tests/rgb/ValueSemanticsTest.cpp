// The shared value-semantics test (tests/ValueSemantics.h) for the RGB and
// display-correction types.

#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/FilterMatch.h>
#include <lumetra/rgb/FourColorMatrix.h>
#include <lumetra/rgb/Gamma.h>
#include <lumetra/rgb/MatchCorrection.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/rgb/RMatrix.h>
#include <lumetra/rgb/SpectralMatchCorrection.h>

#include "ValueSemantics.h"
using namespace Lumetra;

namespace lumetra_test {

namespace {

void probeTristimulus(const Tristimulus &t, Probe &p)
{
    p << t.Xr() << t.Xb() << t.Y() << t.Z() << t.attributes();
}

void probeProfile(const ColorProfile &c, Probe &p)
{
    p << c.name() << c.description() << c.gamma() << c.companding() << c.isEmpty() << c.isValid() << c.isGamutEmpty()
      << c.isGamutValid();
    for (const Tristimulus &t : {c.red(), c.green(), c.blue(), c.white()})
        probeTristimulus(t, p);
}

void probeMatrix(const Matrix3x3 &m, Probe &p)
{
    for (unsigned i = 0; i < 9; ++i)
        p << m(i / 3, i % 3);
}

void probeSpectrum(const Spectrum &s, Probe &p)
{
    p << s.start() << s.end() << s.delta() << s.isValid() << s.data();
}

ColorProfile display()
{
    return ColorProfile(QStringLiteral("display"), 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 2.2,
                        ColorProfile::sRGBCompanding);
}

} // namespace

template <>
struct ValueSample<ColorProfile> {
    static ColorProfile sample() { return display(); }
    static void probe(const ColorProfile &c, Probe &p) { probeProfile(c, p); }
};

template <>
struct ValueSample<RGB> {
    static RGB sample() { return RGB(display(), 0.1, 0.2, 0.3); }
    static void probe(const RGB &v, Probe &p)
    {
        p << v.R() << v.G() << v.B() << v.InsideGamut();
        probeProfile(v.profile(), p);
        probeMatrix(v.KMMatrix(), p);
        RGB converted(v);
        converted.fromTristimulus(0.3, 0.4, 0.5);
        p << converted.R() << converted.G() << converted.B();
    }
};

template <>
struct ValueSample<RMatrix> {
    static RMatrix sample() { return RMatrix(QStringLiteral("probe"), 2, 1.1, 0.0, 0.0, 0.0, 1.2, 0.0, 0.0, 0.0, 1.3); }
    static void probe(const RMatrix &m, Probe &p)
    {
        p << m.name() << m.version();
        probeMatrix(m, p);
        probeTristimulus(m.correct(Tristimulus(1.0, 2.0, 3.0)), p);
    }
};

template <>
struct ValueSample<FourColorMatrix> {
    static FourColorMatrix sample()
    {
        ColorProfile measured(QStringLiteral("measured"), 0.642, 0.331, 1.0, 0.297, 0.603, 1.0, 0.151, 0.058, 1.0,
                              0.3140, 0.3305, 112.5);
        return FourColorMatrix(display(), measured);
    }
    static void probe(const FourColorMatrix &m, Probe &p)
    {
        p << m.name() << m.version();
        probeMatrix(m, p);
        probeProfile(m.reference(), p);
        probeProfile(m.measurement(), p);
        probeMatrix(m.NMatrix(), p);
        probeMatrix(m.ComputeRMatrixDebug(), p);
        const Vector3D w = m.WmVector();
        p << w.x() << w.y() << w.z() << m.YAdjustment(Matrix3x3());
    }
};

template <>
struct ValueSample<MatchCorrection> {
    static MatchCorrection sample() { return MatchCorrection(QStringLiteral("m"), 1.01, 0.99, 1.02); }
    static void probe(const MatchCorrection &m, Probe &p)
    {
        p << m.name();
        probeTristimulus(m, p);
    }
};

template <>
struct ValueSample<SpectralMatchCorrection> {
    static SpectralMatchCorrection sample()
    {
        return SpectralMatchCorrection(QStringLiteral("s"), 400.0, 410.0, 5.0, {1.0, 1.1, 0.9});
    }
    static void probe(const SpectralMatchCorrection &s, Probe &p)
    {
        p << s.name();
        probeSpectrum(s, p);
    }
};

template <>
struct ValueSample<FilterMatch> {
    static FilterMatch sample()
    {
        Spectrum reference(400.0, 700.0, 10.0, 1.0);
        Spectrum measured(400.0, 700.0, 10.0, 0.5);
        Spectrum source(400.0, 700.0, 10.0, 2.0);
        return FilterMatch(reference, measured, source, 450.0, 650.0);
    }
    static void probe(const FilterMatch &f, Probe &p)
    {
        probeSpectrum(f.reference(), p);
        probeSpectrum(f.measured(), p);
        probeSpectrum(f.source(), p);
        probeSpectrum(f.transmitted(), p);
        p << f.start() << f.end() << f.normalizer() << f.f1prime();
    }
};

template <>
struct ValueSample<Gamma> {
    static Gamma sample() { return Gamma(1.8, 2.2, 2.4); }
    static void probe(const Gamma &g, Probe &p) { p << g.X() << g.Y() << g.Z() << g.isEmpty(); }
};

// Every value type of the subsystem; a new one is added here.
using RgbValueTypes = testing::Types<ColorProfile, RGB, RMatrix, FourColorMatrix, MatchCorrection,
                                     SpectralMatchCorrection, FilterMatch, Gamma>;
INSTANTIATE_TYPED_TEST_SUITE_P(Rgb, ValueSemantics, RgbValueTypes);

} // namespace lumetra_test
