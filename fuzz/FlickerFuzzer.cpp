// libFuzzer target: the flicker analysis and every filter on arbitrary samples.
//
// Input layout: a 32-byte header of four doubles (sampling interval, peak
// search limit, a time and a spare frequency: any bit pattern, so NaN,
// infinities, zero and negative values all occur), four bytes of filter
// settings (moving-average window, DSPFilter order, type and a cycle index),
// then the samples as doubles. Everything the analysis produces is read, the
// single-cycle metrics are asked for fuzzed cycles, and the samples go through
// MovingAverageFilter, LimitFilter and DSPFilter of several types. The metrics
// of the lighting standards (FlickerStandards) run on the same samples at the
// fuzzed rate, with the spare frequency as a given fundamental and without,
// and so does the short-term flicker severity (LightFlickermeter), with its
// default settling time and with the fuzzed time as one. Nothing may
// read outside a buffer, trip UBSan or take time out of proportion to the input.

#include "FuzzSupport.h"

#include <lumetra/filters/DSPFilter.h>
#include <lumetra/filters/IDigitalFilter.h>
#include <lumetra/filters/LimitFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>
#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/LightFlickermeter.h>
#include <lumetra/temporal/Temporal.h>

#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Lumetra;

namespace {

constexpr size_t kHeaderDoubles = 4;
constexpr size_t kSettingBytes = 4;
// Bounds the work per input: the filters run up to 100 sections a sample.
constexpr size_t kMaximumSamples = 1 << 14;

void consume(const QVector<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    sink = sum;
}

void analyse(const Flicker &f, double spareFrequency, int cycle)
{
    consume(f.frequencies());
    consume(f.frequencyAmplitudes());
    sink = f.minimumFrequency() + f.minimumFrequencyIndex() + f.maximumFrequency() + f.maximumFrequencyIndex()
        + f.maximumFlickerLevelIndex() + f.totalFrequencyAmplitude() + f.flickerDCLevel() + f.flickerFrequency()
        + f.percentFlicker() + f.flickerIndex() + f.flickerModulationAmplitude() + f.flickerLevel()
        + f.cycleCount(f.flickerFrequency()) + f.status();
    for (double frequency : {f.flickerFrequency(), spareFrequency}) {
        for (int c : {cycle, -1, 0, 1}) {
            sink = f.percentFlicker(frequency, c, 0) + f.flickerIndex(frequency, c, 0)
                + f.flickerModulationAmplitude(frequency, c, 0) + f.averageArea(frequency, c);
        }
    }
}

void runFilter(IDigitalFilter &filter, double rate, const QVector<double> &samples)
{
    const QVector<double> out = filter.filter(rate, samples);
    if (out.size() != samples.size())
        __builtin_trap();
    consume(out);
    // A clone compares similar unless a setting is NaN; only ask.
    const QSharedPointer<IDigitalFilter> copy = filter.clone();
    if (!copy)
        __builtin_trap();
    sink = filter.isSimilar(copy) + copy->isValid();
    sink = filter.correction(rate, samples.isEmpty() ? 0.0 : samples.first());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const size_t header = kHeaderDoubles * sizeof(double) + kSettingBytes;
    if (size < header)
        return 0;
    const double interval = readDouble(data);
    const double searchLimit = readDouble(data + 8);
    const double time = readDouble(data + 16);
    const double spareFrequency = readDouble(data + 24);
    const uint8_t *settings = data + 32;
    const int average = static_cast<int8_t>(settings[0]);
    const int order = settings[1] % 56 - 2; // -2 ... 53: inside and outside 1 ... 50
    const int type = settings[2] % 10;      // every FilterType and one past them
    const int cycle = static_cast<int8_t>(settings[3]) * 1000;

    const size_t count = std::min((size - header) / sizeof(double), kMaximumSamples);
    QVector<double> samples(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
        samples[static_cast<int>(i)] = readDouble(data + header + i * sizeof(double));

    const Flicker flicker(interval, samples, -1, 1, searchLimit);
    analyse(flicker, spareFrequency, cycle);
    analyse(Flicker::fromFrequencyData(interval, samples, 0, 1, searchLimit), spareFrequency, cycle);
    const Flicker copy = flicker;
    sink = (copy == flicker) + copy.isValid();
    sink = Temporal::findClosestIndex(interval, samples, time);

    const double rate = flicker.samplingRate();
    for (double fundamental : {0.0, spareFrequency}) {
        const FlickerStandards standards(1.0 / interval, samples, fundamental);
        consume(standards.ieee1789Frequencies());
        consume(standards.ieee1789Modulations());
        sink = standards.fundamentalFrequency() + standards.cycleCount() + standards.evaluatedSamples()
            + standards.meanLevel() + standards.percentFlicker() + standards.flickerIndex() + standards.iesStatus()
            + standards.ieee1789Region() + standards.ieee1789LowRiskMargin() + standards.ieee1789NoEffectMargin()
            + standards.ieee1789Status() + standards.svm() + standards.svmBandLimit() + standards.svmStatus();
        if (standards.evaluatedSamples() > samples.size() || standards.cycleCount() > samples.size())
            __builtin_trap();
    }
    // The default settling time (20 s refuses most fuzzed records) and the
    // fuzzed time as the settling time (NaN, negative, zero and huge ones).
    for (const Lumetra::LightFlickermeter &meter : {Lumetra::LightFlickermeter(1.0 / interval, samples),
                                                    Lumetra::LightFlickermeter(1.0 / interval, samples, time)}) {
        sink = meter.pst() + meter.p0_1() + meter.p1s() + meter.p3s() + meter.p10s() + meter.p50s()
            + meter.maximumPinst() + meter.meanPinst() + meter.evaluatedDuration() + meter.meanLevel() + meter.status()
            + meter.settlingTime();
        if (!std::isfinite(meter.pst()) || meter.pst() < 0 || (meter.isComputed() && meter.evaluatedDuration() <= 0)
            || (meter.status() == Lumetra::MeasureInvalidSettlingTime && meter.isComputed()))
            __builtin_trap();
    }
    MovingAverageFilter movingAverage;
    movingAverage.setAverage(average);
    movingAverage.setSamplingRate(rate);
    runFilter(movingAverage, rate, samples);

    LimitFilter limit;
    limit.setLimits(searchLimit, spareFrequency);
    runFilter(limit, rate, samples);

    // The fuzzed design, then a fixed set of sound ones on the same samples.
    DSPFilter fuzzed(Butterworth, static_cast<FilterType>(type), order, spareFrequency, time);
    runFilter(fuzzed, rate, samples);
    const double nyquist = 0.5 * (rate > 0 ? rate : 1000.0);
    const FilterType types[] = {LowPass, HighPass, BandPass, BandStop, LowShelf};
    for (FilterType t : types) {
        const double bandwidthOrGain = t == LowShelf ? 6.0 : 0.2 * nyquist;
        DSPFilter sound(Butterworth, t, 4, 0.4 * nyquist, bandwidthOrGain);
        runFilter(sound, 2 * nyquist, samples);
    }
    return 0;
}
