// The shared value-semantics test (tests/ValueSemantics.h) for the filters.
// name() and filter() are not const: the probes call them on a copy.

#include <lumetra/filters/DSPFilter.h>
#include <lumetra/filters/LimitFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>

#include "ValueSemantics.h"

using Lumetra::DSPFilter;
using Lumetra::LimitFilter;
using Lumetra::MovingAverageFilter;

namespace lumetra_test {

namespace {

const QVector<double> kSeries{0.0, 4.0, 8.0, 2.0, 6.0, 1.0, 7.0, 3.0};

} // namespace

// The sampling rate is not part of a copy, so the samples keep the default.
template <>
struct ValueSample<MovingAverageFilter> {
    static MovingAverageFilter sample()
    {
        MovingAverageFilter f;
        f.setAverage(3);
        f.setEnabled(false);
        return f;
    }
    static void probe(const MovingAverageFilter &f, Probe &p)
    {
        MovingAverageFilter copy(f);
        p << f.average() << f.samplingRate() << f.isValid() << f.isEnabled() << f.minimumAverage() << f.maximumAverage()
          << f.correction(1.0, 2.0) << copy.name() << copy.filter(1.0, kSeries);
    }
};

template <>
struct ValueSample<LimitFilter> {
    static LimitFilter sample()
    {
        LimitFilter f;
        f.setLimits(0.25, 0.75);
        return f;
    }
    static void probe(const LimitFilter &f, Probe &p)
    {
        LimitFilter copy(f);
        p << f.lowerLimit() << f.upperLimit() << f.samplingRate() << f.isValid() << f.isEnabled() << f.minimumLimit()
          << f.maximumLimit() << f.correction(1.0, 2.0) << copy.name() << copy.filter(1.0, kSeries);
    }
};

template <>
struct ValueSample<DSPFilter> {
    static DSPFilter sample() { return DSPFilter(Lumetra::Butterworth, Lumetra::LowPass, 3, 50.0, 10.0); }
    static void probe(const DSPFilter &f, Probe &p)
    {
        DSPFilter copy(f);
        p << f.family() << f.type() << f.order() << f.cutoffFrequency() << f.bandwidth() << f.isValid() << f.isEnabled()
          << f.correction(1.0, 2.0) << copy.name() << copy.filter(1000.0, kSeries);
    }
};

// Every value type of the subsystem; a new one is added here.
using FiltersValueTypes = testing::Types<MovingAverageFilter, LimitFilter, DSPFilter>;
INSTANTIATE_TYPED_TEST_SUITE_P(Filters, ValueSemantics, FiltersValueTypes);

} // namespace lumetra_test
