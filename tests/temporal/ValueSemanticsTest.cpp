// The shared value-semantics test (tests/ValueSemantics.h) for the value
// types of the temporal subsystem.

#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/Temporal.h>

#include "ValueSemantics.h"

#include <thread>
#include <vector>

using Lumetra::Flicker;
using Lumetra::FlickerStandards;
using Lumetra::Temporal;

namespace lumetra_test {

template <>
struct ValueSample<Temporal> {
    static Temporal sample()
    {
        return Temporal(0.001, {3.0, 1.0, 3.0, 0.0}, 0.5, 4.0, 2.5, Lumetra::PhotometricType(3));
    }
    static void probe(const Temporal &t, Probe &p)
    {
        p << t.isEmpty() << t.isValid() << t.samplingInterval() << t.samplingRate() << t.calibrationFactor()
          << t.photometricType() << t.maximumAmplitude() << t.maximumAmplitudeIndex() << t.minimumAmplitude()
          << t.minimumAmplitudeIndex() << t.maximumAmplitudeLimit() << t.minimumAmplitudeLimit() << t.timeAmplitudes()
          << t.intervals() << t.size() << t.isSimilar(Temporal());
    }
};

template <>
struct ValueSample<Flicker> {
    static Flicker sample() { return Flicker::simulate(Lumetra::SimulationSine); }
    static void probe(const Flicker &f, Probe &p)
    {
        ValueSample<Temporal>::probe(f, p);
        p << f.frequencies() << f.frequencyAmplitudes() << f.minimumFrequency() << f.minimumFrequencyIndex()
          << f.maximumFrequency() << f.maximumFrequencyIndex() << f.maximumFlickerLevelIndex()
          << f.totalFrequencyAmplitude() << f.flickerDCLevel() << f.flickerFrequency() << f.percentFlicker()
          << f.flickerIndex() << f.maximumflickerSearchFrequency() << f.status() << f.flickerModulationAmplitude()
          << f.flickerLevel() << f.cycleCount(120.0) << f.percentFlicker(120.0, 0) << f.flickerIndex(120.0, 0)
          << f.flickerModulationAmplitude(120.0, 0) << f.averageArea(120.0, 0) << f.isSimilar(Flicker());
    }
};

template <>
struct ValueSample<FlickerStandards> {
    static FlickerStandards sample()
    {
        QVector<double> v(4000);
        for (int i = 0; i < v.size(); ++i)
            v[i] = (i % 40) < 12 ? 1.0 : 0.2;
        return FlickerStandards(4000.0, v);
    }
    static void probe(const FlickerStandards &s, Probe &p)
    {
        p << s.samplingRate() << s.size() << s.fundamentalFrequency() << s.cycleCount() << s.evaluatedSamples()
          << s.meanLevel() << s.percentFlicker() << s.flickerIndex() << s.iesStatus() << s.ieee1789Frequencies()
          << s.ieee1789Modulations() << s.ieee1789Region() << s.ieee1789LowRiskMargin() << s.ieee1789NoEffectMargin()
          << s.ieee1789Status() << s.svm() << s.svmBandLimit() << s.svmStatus();
    }
};

// Every value type of the subsystem; a new one is added here.
using TemporalValueTypes = testing::Types<Temporal, Flicker, FlickerStandards>;
INSTANTIATE_TYPED_TEST_SUITE_P(Temporal, ValueSemantics, TemporalValueTypes);

// Moved-from objects on different threads read one shared default record and
// copy it when they take a new value; neither may race (run under TSan).
TEST(ValueRecordConcurrency, MovedFromObjectsOnSeveralThreads)
{
    const Temporal sample = ValueSample<Temporal>::sample();
    const std::string empty = lumetra_test::probe(Temporal());
    const std::string full = lumetra_test::probe(sample);
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            std::string result;
            for (int i = 0; i < 50; ++i) {
                Temporal a = sample;
                Temporal b(std::move(a));
                result = lumetra_test::probe(a);
                if (result != empty)
                    break;
                a = b; // the moved-from object gets its own record again
                result = lumetra_test::probe(a);
                if (result != full)
                    break;
            }
            seen[t] = result;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const std::string &result : seen)
        EXPECT_EQ(result, full);
}

} // namespace lumetra_test
