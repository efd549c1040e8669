// The shared value-semantics test (tests/ValueSemantics.h) for the value
// types of the uncertainty subsystem.

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/GumValidation.h>
#include <lumetra/uncertainty/SpectralUncertainty.h>
#include <lumetra/uncertainty/UncertaintyOptions.h>
#include <lumetra/uncertainty/UncertaintyResult.h>

#include "ValueSemantics.h"

using namespace Lumetra;

namespace lumetra_test {

namespace {

SpectralUncertainty sampleModel()
{
    SpectralUncertainty model;
    model.add(SpectralUncertaintyComponent::independent({0.01}, true));
    model.add(SpectralUncertaintyComponent::smoothDeviation({0.02}, 2, true));
    return model;
}

UncertaintyResult sampleResult()
{
    return GumPropagation::propagate(Spectrum::blackbody(380.0, 780.0, 10.0, 3000.0), sampleModel(),
                                     {FigureX, Figure_x, Figure_y, FigureCCT});
}

} // namespace

template <>
struct ValueSample<SpectralUncertaintyComponent> {
    static SpectralUncertaintyComponent sample()
    {
        auto c = SpectralUncertaintyComponent::correlationLength({0.01, 0.02}, 15.0,
                                                                 SpectralUncertaintyComponent::Gaussian, true);
        c.setName(QStringLiteral("lamp"));
        return c;
    }
    static void probe(const SpectralUncertaintyComponent &c, Probe &p)
    {
        p << c.kind() << c.uncertainties() << c.isRelative() << c.matrix() << c.correlationLength() << c.kernel()
          << c.order() << c.wavelengthUncertainty() << c.name() << c.check(2);
    }
};

template <>
struct ValueSample<SpectralUncertainty> {
    static SpectralUncertainty sample() { return sampleModel(); }
    static void probe(const SpectralUncertainty &m, Probe &p)
    {
        p << m.count() << m.repairsMatrices() << m.check(Spectrum(400.0, 420.0, 10.0, 1.0));
        for (const SpectralUncertaintyComponent &c : m.components())
            ValueSample<SpectralUncertaintyComponent>::probe(c, p);
    }
};

template <>
struct ValueSample<UncertaintyOptions> {
    static UncertaintyOptions sample()
    {
        UncertaintyOptions o;
        o.setTrials(500);
        o.setCoverageFactor(3.0);
        o.setWhite(0.31, 0.33);
        return o;
    }
    static void probe(const UncertaintyOptions &o, Probe &p)
    {
        p << o.observer() << o.whiteX() << o.whiteY() << o.radiometricType() << o.coverageFactor()
          << o.coverageProbability() << double(o.seed()) << o.trials() << o.batchSize() << o.significantDigits()
          << o.maximumTrials() << o.threads() << o.keepsDraws() << o.check();
    }
};

template <>
struct ValueSample<UncertaintyResult> {
    static UncertaintyResult sample() { return sampleResult(); }
    static void probe(const UncertaintyResult &r, Probe &p)
    {
        p << r.status() << r.method() << r.failedComponent() << r.repairDistance() << r.coverageFactor()
          << r.coverageProbability() << double(r.trials()) << r.figures().size();
        for (UncertaintyFigure f : {FigureX, Figure_x, Figure_y, FigureCCT, FigureRa})
            p << r.contains(f) << r.isDefined(f) << r.estimate(f) << r.standardUncertainty(f)
              << r.covariance(f, Figure_x) << r.symmetricLow(f) << r.shortestHigh(f) << double(r.undefinedDraws(f));
    }
};

template <>
struct ValueSample<GumValidation> {
    static GumValidation sample() { return GumValidation(sampleResult(), sampleResult(), 2); }
    static void probe(const GumValidation &v, Probe &p)
    {
        p << v.figures().size() << v.isValid();
        for (UncertaintyFigure f : {FigureX, Figure_x, FigureRa})
            p << v.isValid(f) << v.lowDifference(f) << v.highDifference(f) << v.tolerance(f);
    }
};

// Every value type of the subsystem; a new one is added here.
using UncertaintyValueTypes = testing::Types<SpectralUncertaintyComponent, SpectralUncertainty, UncertaintyOptions,
                                             UncertaintyResult, GumValidation>;
INSTANTIATE_TYPED_TEST_SUITE_P(Uncertainty, ValueSemantics, UncertaintyValueTypes);

} // namespace lumetra_test
