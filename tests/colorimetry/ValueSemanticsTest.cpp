// The shared value-semantics test (tests/ValueSemantics.h) for the value
// types of the colorimetry subsystem.

#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/ColorMatchingFunction.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/Illuminant.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Luv.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include "ValueSemantics.h"

using Lumetra::AlphaOpic;
using Lumetra::ColorFidelity;
using Lumetra::ColorMatchingFunction;
using Lumetra::CRI;
using Lumetra::DominantWavelength;
using Lumetra::Illuminant;
using Lumetra::Lab;
using Lumetra::Luv;
using Lumetra::Spectrum;
using Lumetra::Tristimulus;

namespace lumetra_test {

namespace {

void probeSpectrum(const Spectrum &s, Probe &p)
{
    p << s.start() << s.end() << s.delta() << s.data() << s.maximum() << s.isValid();
}

} // namespace

template <>
struct ValueSample<Tristimulus> {
    static Tristimulus sample() { return Tristimulus(20.0, 5.0, 30.0, 40.0); }
    static void probe(const Tristimulus &t, Probe &p)
    {
        p << t.X() << t.Xr() << t.Xb() << t.Y() << t.Z() << t.attributes() << t.isTristimulus() << t.isEmpty()
          << t.isValid() << t.isEqual(Tristimulus()) << t.CIExy() << t.CIEuv() << t.CIEupvp() << t.CCT();
        const auto v = t.toVector3D(true);
        p << v.x() << v.y() << v.z();
    }
};

template <>
struct ValueSample<Illuminant> {
    static Illuminant sample() { return Illuminant(QStringLiteral("D65"), 95.047, 100.0, 108.883); }
    static void probe(const Illuminant &i, Probe &p)
    {
        ValueSample<Tristimulus>::probe(i, p);
        p << i.name();
    }
};

template <>
struct ValueSample<ColorMatchingFunction> {
    static ColorMatchingFunction sample()
    {
        return ColorMatchingFunction(QStringLiteral("flat"), Spectrum(400.0, 700.0, 10.0, 1.0),
                                     Spectrum(400.0, 700.0, 10.0, 2.0), Spectrum(400.0, 700.0, 10.0, 0.5));
    }
    static void probe(const ColorMatchingFunction &c, Probe &p)
    {
        p << c.name() << c.isEmpty() << c.isValid();
        probeSpectrum(c.X(), p);
        probeSpectrum(c.Y(), p);
        probeSpectrum(c.Z(), p);
    }
};

template <>
struct ValueSample<CRI> {
    static CRI sample() { return CRI(Spectrum::blackbody(380.0, 780.0, 5.0, 3000.0), Spectrum()); }
    static void probe(const CRI &c, Probe &p)
    {
        p << c.average() << c.data() << c.length() << c.referenceColorTemperature() << c.isEmpty() << c.isValid()
          << c.chromaticityDistance() << c.isWithinChromaticityLimit();
        probeSpectrum(c.measurement(), p);
        probeSpectrum(c.reference(), p);
        CRI copy(c);
        p << copy.calculate() << copy.average();
    }
};

template <>
struct ValueSample<ColorFidelity> {
    static ColorFidelity sample() { return ColorFidelity(Spectrum::blackbody(380.0, 780.0, 1.0, 3000.0)); }
    static void probe(const ColorFidelity &f, Probe &p)
    {
        p << int(f.error()) << f.isValid() << f.Rf() << f.sampleFidelity() << f.Rg() << f.cct() << f.duv()
          << f.binFidelity() << f.binChromaShift() << f.binHueShift();
        for (const QPointF &q : f.binReferenceAverage())
            p << q;
        for (const QPointF &q : f.binTestAverage())
            p << q;
        probeSpectrum(f.reference(), p);
    }
};

// Without a default constructor: a moved-from object reports the results of
// all-zero input (white point and sample coincide).
template <>
struct ValueSample<DominantWavelength> {
    static DominantWavelength sample() { return DominantWavelength(Lumetra::CIE1931, 0.3127, 0.329, 0.5, 0.4); }
    static DominantWavelength empty() { return DominantWavelength(Lumetra::CIE1931, 0.0, 0.0, 0.0, 0.0); }
    static void probe(const DominantWavelength &w, Probe &p)
    {
        p << w.dominantWavelength() << w.purity() << w.isComplimentary() << w.error() << w.first() << w.second()
          << w.type() << w.whitePoint() << w.sample();
    }
};

template <>
struct ValueSample<Lab> {
    static Lab sample() { return Lab(50.0, 10.0, -20.0, 22.4, 5.2); }
    static void probe(const Lab &v, Probe &p) { p << v.L() << v.a() << v.b() << v.Cab() << v.Hab(); }
};

template <>
struct ValueSample<Luv> {
    static Luv sample() { return Luv(50.0, 10.0, -20.0, 22.4, 0.45, 5.2); }
    static void probe(const Luv &v, Probe &p) { p << v.L() << v.u() << v.v() << v.Cuv() << v.Suv() << v.Huv(); }
};

template <>
struct ValueSample<AlphaOpic> {
    static AlphaOpic sample()
    {
        return AlphaOpic(Spectrum::blackbody(380.0, 780.0, 5.0, 4000.0) * 1e-9, Lumetra::RadiometricTypeRadiance);
    }
    static void probe(const AlphaOpic &a, Probe &p)
    {
        p << a.radiometricType() << a.flags() << a.isValid() << a.isRatioDefined() << a.illuminance();
        for (int q = -1; q <= AlphaOpic::quantityCount; ++q) {
            const auto quantity = static_cast<AlphaOpic::Quantity>(q);
            p << a.irradiance(quantity) << a.efficacy(quantity) << a.equivalentDaylightIlluminance(quantity)
              << a.daylightEfficacyRatio(quantity);
        }
    }
};

// Every value type of the subsystem; a new one is added here.
using ColorimetryValueTypes = testing::Types<AlphaOpic, Tristimulus, Illuminant, ColorMatchingFunction, CRI,
                                             ColorFidelity, DominantWavelength, Lab, Luv>;
INSTANTIATE_TYPED_TEST_SUITE_P(Colorimetry, ValueSemantics, ColorimetryValueTypes);

} // namespace lumetra_test
