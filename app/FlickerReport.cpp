// Flicker section of the lumetra report; the waveform file format is in
// WaveformFile.h.

#include "Report.h"
#include "WaveformFile.h"

#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/LightFlickermeter.h>

#include <QVector>

#include <algorithm>
#include <cmath>

using Lumetra::Flicker;
using Lumetra::FlickerStandards;
using Lumetra::LightFlickermeter;
using Lumetra::MeasureInvalidSettlingTime;
using Lumetra::MeasureNoCycle;
using Lumetra::MeasureNoMemory;
using Lumetra::MeasureNonFiniteValue;
using Lumetra::MeasureNonPositiveMean;
using Lumetra::MeasureNoSamples;
using Lumetra::MeasureOk;
using Lumetra::MeasureRecordTooShort;
using Lumetra::MeasureSamplingRateTooLow;
using Lumetra::MeasureStatus;

namespace {

// The report searches the whole spectrum for the flicker peak: dimmed LEDs
// flicker far above the mains frequencies.
constexpr double kNoSearchLimit = 0.0;

// Two percent-flicker and two flicker-index figures meet in one report; each
// label says which it is. The flicker section's are Flicker's: each cycle's
// 100 (max - min) / (max + min) averaged over the cycles of the flicker
// frequency, and the area above the midpoint of the record's extremes. The
// standards section's follow the IES Lighting Handbook: the extremes and the
// area above the mean level over the whole cycles of the fundamental.
const QString kPercentFlickerCycles = QStringLiteral("percent flicker (cycle mean)");
const QString kFlickerIndexMidpoint = QStringLiteral("flicker index (midpoint level)");
const QString kPercentFlickerIes = QStringLiteral("percent flicker (IES)");
const QString kFlickerIndexIes = QStringLiteral("flicker index (IES, mean level)");

void flickerSection(InputReport &report, const Flicker &flicker)
{
    Section s;
    s.key = QStringLiteral("flicker");
    s.title = QStringLiteral("flicker");
    s.description = QStringLiteral("percent flicker averaged over the cycles of the flicker frequency, flicker "
                                   "index against the midpoint of minimum and maximum");
    const int n = flicker.size();
    const double rate = flicker.samplingRate();
    s.add(QStringLiteral("samples"), QStringLiteral("samples"), n);
    s.add(QStringLiteral("rate"), QStringLiteral("sampling rate"), rate, QStringLiteral("Hz"));
    s.add(QStringLiteral("duration"), QStringLiteral("duration"), n / rate, QStringLiteral("s"));
    // The DC level is bin 0 of the spectrum: without a spectrum it is not known.
    const bool spectrum = !flicker.frequencyAmplitudes().isEmpty();
    s.add(QStringLiteral("minimum"), QStringLiteral("minimum"), flicker.minimumAmplitude());
    s.add(QStringLiteral("maximum"), QStringLiteral("maximum"), flicker.maximumAmplitude());
    if (!spectrum) {
        switch (flicker.spectrumStatus()) {
        case Flicker::SpectrumTooManySamples:
            report.error = QStringLiteral("the amplitude spectrum could not be computed (more than %1 samples)")
                               .arg(Flicker::maximumSampleCount);
            break;
        case Flicker::SpectrumNoSamples:
            report.error = QStringLiteral("the amplitude spectrum could not be computed (no samples)");
            break;
        default:
            report.error = QStringLiteral("the amplitude spectrum could not be computed (not enough memory)");
            break;
        }
        report.sections << s;
        return;
    }
    s.add(QStringLiteral("mean"), QStringLiteral("mean (DC level)"), flicker.flickerDCLevel());
    const double frequency = flicker.flickerFrequency();
    // The waveform's picture, steady light included.
    const QVector<double> frequencies = flicker.frequencies();
    report.plot.waveform = flicker.timeAmplitudes();
    report.plot.rate = rate;
    // frequencies() holds the bins 0 ... n/2 - 1 already; halving it again cut
    // the chart at a quarter of the sampling rate.
    report.plot.frequencies = frequencies;
    report.plot.amplitudes = flicker.frequencyAmplitudes().mid(0, frequencies.size());
    report.plot.flickerFrequency = std::max(frequency, 0.0);
    if (frequency <= 0) {
        s.none(QStringLiteral("flicker_frequency"), QStringLiteral("flicker frequency"),
               QStringLiteral("no modulation"), QStringLiteral("Hz"));
        report.sections << s;
        return;
    }
    const int peakBin = static_cast<int>(std::lround(flicker.maximumFrequencyIndex()));
    s.add(QStringLiteral("flicker_frequency"), QStringLiteral("flicker frequency"), frequency, QStringLiteral("Hz"), 2,
          QStringLiteral("half-area estimate over the bins around the spectral peak"));
    if (peakBin >= 0 && peakBin < frequencies.size()) {
        s.add(QStringLiteral("peak_frequency"), QStringLiteral("spectral peak at"), frequencies[peakBin],
              QStringLiteral("Hz"), 2, QStringLiteral("largest bin of the amplitude spectrum"));
        s.add(QStringLiteral("peak_amplitude"), QStringLiteral("spectral peak"), flicker.maximumFrequency());
    }
    const double cycles = flicker.cycleCount(frequency);
    s.add(QStringLiteral("cycles"), QStringLiteral("cycles in record"), cycles, QString(), 2);
    if (cycles < 2.0)
        report.warnings << QStringLiteral("fewer than two whole flicker cycles in the record (%1): the cycle "
                                          "metrics rest on too little")
                               .arg(cycles, 0, 'f', 2);
    const int whole = static_cast<int>(std::floor(cycles));
    if (flicker.status() == Flicker::FlickerStatusNoCycles) {
        const QString reason = QStringLiteral("not one whole cycle in the record");
        s.none(QStringLiteral("percent_flicker"), kPercentFlickerCycles, reason, QStringLiteral("%"));
        s.none(QStringLiteral("flicker_index"), kFlickerIndexMidpoint, reason);
        s.none(QStringLiteral("modulation"), QStringLiteral("modulation (JEITA)"), reason, QStringLiteral("%"));
    } else {
        const QString over =
            QStringLiteral("mean over %1 whole cycle%2").arg(whole).arg(whole == 1 ? QString() : QStringLiteral("s"));
        s.add(QStringLiteral("percent_flicker"), kPercentFlickerCycles, flicker.percentFlicker(), QStringLiteral("%"),
              3, over);
        s.add(QStringLiteral("flicker_index"), kFlickerIndexMidpoint, flicker.flickerIndex(), QString(), 4, over);
        s.add(QStringLiteral("modulation"), QStringLiteral("modulation (JEITA)"), flicker.flickerModulationAmplitude(),
              QStringLiteral("%"), 3, QStringLiteral("weighted at the flicker frequency"));
    }
    // The level is relative to the DC level: without a positive one there is none.
    const int levelBin = static_cast<int>(std::lround(flicker.maximumFlickerLevelIndex()));
    if (!(flicker.flickerDCLevel() > 0)) {
        s.none(QStringLiteral("flicker_level"), QStringLiteral("flicker level"),
               QStringLiteral("the DC level is not positive"), QStringLiteral("dB"));
    } else if (levelBin > 0 && levelBin < frequencies.size()) {
        s.add(QStringLiteral("flicker_level"), QStringLiteral("flicker level"), flicker.flickerLevel(),
              QStringLiteral("dB"), 2,
              QStringLiteral("JEITA weighted, at %1 Hz").arg(frequencies[levelBin], 0, 'f', 2));
        s.add(QStringLiteral("flicker_level_frequency"), QStringLiteral("flicker level at"), frequencies[levelBin],
              QStringLiteral("Hz"), 2);
    }
    report.sections << s;
}

QString statusReason(MeasureStatus status)
{
    switch (status) {
    case MeasureOk:
        return QString();
    case MeasureNoSamples:
        return QStringLiteral("no samples");
    case MeasureNonFiniteValue:
        return QStringLiteral("a sample is not a number");
    case MeasureNonPositiveMean:
        return QStringLiteral("the mean level is not positive");
    case MeasureNoCycle:
        return QStringLiteral("not one whole cycle of the fundamental in the record");
    case MeasureSamplingRateTooLow:
        return QStringLiteral("sampling rate below twice the 2 kHz limit");
    case MeasureRecordTooShort:
        return QStringLiteral("record shorter than 1 s");
    case MeasureNoMemory:
        return QStringLiteral("not enough memory");
    default:
        break;
    }
    return Lumetra::measureStatusText(status);
}

QString regionName(FlickerStandards::Ieee1789Region region)
{
    switch (region) {
    case FlickerStandards::Ieee1789NoObservableEffect:
        return QStringLiteral("no observable effect");
    case FlickerStandards::Ieee1789LowRisk:
        return QStringLiteral("low risk");
    case FlickerStandards::Ieee1789AboveLowRisk:
        return QStringLiteral("above low risk");
    case FlickerStandards::Ieee1789NotAssessed:
        break;
    }
    return QString();
}

QVariantList numbers(const QVector<double> &values)
{
    QVariantList list;
    for (double v : values)
        list << v;
    return list;
}

QString pstReason(const LightFlickermeter &m)
{
    switch (m.status()) {
    case MeasureOk:
        return QString();
    case MeasureNoSamples:
        return QStringLiteral("no samples");
    case MeasureNoMemory:
        return QStringLiteral("not enough memory");
    case MeasureNonFiniteValue:
        return QStringLiteral("a sample is not a number");
    case MeasureNonPositiveMean:
        return QStringLiteral("the mean level is not positive");
    case MeasureSamplingRateTooLow:
        return QStringLiteral("sampling rate below %1 Hz").arg(LightFlickermeter::minimumSamplingRate, 0, 'f', 0);
    case MeasureRecordTooShort:
        if (!m.isComputed())
            return QStringLiteral("record not longer than the %1 s the filters settle in")
                .arg(m.settlingTime(), 0, 'f', 0);
        return QStringLiteral("over %1 s, not the %2 s observation time")
            .arg(m.evaluatedDuration(), 0, 'f', 1)
            .arg(LightFlickermeter::observationTime, 0, 'f', 0);
    case MeasureInvalidSettlingTime:
        return QStringLiteral("the settling time is not a number of seconds of 0 or more");
    default:
        break;
    }
    return Lumetra::measureStatusText(m.status());
}

// The short-term flicker severity of the light waveform, with the user's
// limit.
void pstFigures(InputReport &report, Section &s, const LightFlickermeter &m, const FlickerLimits &limits)
{
    const QString reason = pstReason(m);
    if (m.isComputed()) {
        s.add(QStringLiteral("pst_lm"), QStringLiteral("PstLM"), m.pst(), QString(), 3, reason);
        s.add(QStringLiteral("pst_lm_max_pinst"), QStringLiteral("maximum Pinst"), m.maximumPinst(), QString(), 3);
        s.add(QStringLiteral("pst_lm_duration"), QStringLiteral("PstLM duration"), m.evaluatedDuration(),
              QStringLiteral("s"), 1);
        if (!reason.isEmpty())
            report.warnings << QStringLiteral("PstLM: ") + reason;
    } else {
        s.none(QStringLiteral("pst_lm"), QStringLiteral("PstLM"), reason);
    }
    if (limits.pstLimit > 0) {
        s.add(QStringLiteral("pst_limit"), QStringLiteral("PstLM limit"), limits.pstLimit, QString(), 3);
        if (m.isComputed())
            s.add(QStringLiteral("pst_pass"), QStringLiteral("PstLM within limit"), m.pst() <= limits.pstLimit);
        else
            s.none(QStringLiteral("pst_pass"), QStringLiteral("PstLM within limit"), reason);
    }
}

// The figures of the lighting standards beside the described ones, with the
// user's limit.
void standardsSection(InputReport &report, const FlickerStandards &st, const LightFlickermeter &light,
                      const FlickerLimits &limits)
{
    Section s;
    s.key = QStringLiteral("flicker_standards");
    s.title = QStringLiteral("flicker standards");
    s.description = QStringLiteral("IES percent flicker and flicker index with the mean level, the IEEE 1789-2015 "
                                   "risk regions, the CIE TN 006:2016 stroboscopic visibility measure (SVM) and the "
                                   "short-term flicker severity PstLM of the IEC TR 61547-1 light flickermeter");
    const int cycles = st.cycleCount();
    if (st.fundamentalFrequency() > 0) {
        s.add(QStringLiteral("fundamental"), QStringLiteral("fundamental"), st.fundamentalFrequency(),
              QStringLiteral("Hz"), 2);
        s.add(QStringLiteral("whole_cycles"), QStringLiteral("whole cycles"), cycles);
    }
    if (st.iesStatus() == MeasureOk) {
        const QString over = cycles > 0 ? QStringLiteral("over %1 whole cycle%2 of the fundamental")
                                              .arg(cycles)
                                              .arg(cycles == 1 ? QString() : QStringLiteral("s"))
                                        : QStringLiteral("steady light");
        s.add(QStringLiteral("ies_percent_flicker"), kPercentFlickerIes, st.percentFlicker(), QStringLiteral("%"), 3,
              over);
        s.add(QStringLiteral("ies_flicker_index"), kFlickerIndexIes, st.flickerIndex(), QString(), 4, over);
    } else {
        const QString reason = statusReason(st.iesStatus());
        s.none(QStringLiteral("ies_percent_flicker"), kPercentFlickerIes, reason, QStringLiteral("%"));
        s.none(QStringLiteral("ies_flicker_index"), kFlickerIndexIes, reason);
    }
    if (st.ieee1789Status() == MeasureOk) {
        const FlickerStandards::Ieee1789Region region = st.ieee1789Region();
        s.add(QStringLiteral("ieee1789_region"), QStringLiteral("IEEE 1789 region"), regionName(region));
        s.add(QStringLiteral("ieee1789_low_risk"), QStringLiteral("IEEE 1789 low risk"),
              region != FlickerStandards::Ieee1789AboveLowRisk);
        s.add(QStringLiteral("ieee1789_low_risk_margin"), QStringLiteral("low-risk margin"), st.ieee1789LowRiskMargin(),
              QString(), 3, QStringLiteral("1 - Mod% / limit of the worst component"));
        s.add(QStringLiteral("ieee1789_no_effect_margin"), QStringLiteral("no-effect margin"),
              st.ieee1789NoEffectMargin(), QString(), 3);
        s.add(QStringLiteral("ieee1789_frequencies"), QStringLiteral("components"), numbers(st.ieee1789Frequencies()),
              QStringLiteral("Hz"), 2);
        s.add(QStringLiteral("ieee1789_modulations"), QStringLiteral("Mod%"), numbers(st.ieee1789Modulations()),
              QStringLiteral("%"), 3);
        const QVector<double> frequencies = st.ieee1789Frequencies();
        const QVector<double> modulations = st.ieee1789Modulations();
        for (int i = 0; i < frequencies.size() && i < modulations.size(); ++i)
            report.plot.ieee1789Components << QPointF(frequencies[i], modulations[i]);
    } else {
        s.none(QStringLiteral("ieee1789_region"), QStringLiteral("IEEE 1789 region"),
               statusReason(st.ieee1789Status()));
    }
    const MeasureStatus svmStatus = st.svmStatus();
    const bool svmComputed = svmStatus == MeasureOk || svmStatus == MeasureSamplingRateTooLow
        || svmStatus == MeasureRecordTooShort;
    if (svmComputed) {
        QString note = statusReason(svmStatus);
        if (svmStatus == MeasureSamplingRateTooLow)
            note += QStringLiteral(": up to %1 Hz only").arg(st.svmBandLimit(), 0, 'f', 0);
        s.add(QStringLiteral("svm"), QStringLiteral("SVM"), st.svm(), QString(), 3, note);
        if (!note.isEmpty())
            report.warnings << QStringLiteral("SVM: ") + note;
    } else {
        s.none(QStringLiteral("svm"), QStringLiteral("SVM"), statusReason(svmStatus));
    }
    if (limits.svmLimit > 0) {
        s.add(QStringLiteral("svm_limit"), QStringLiteral("SVM limit"), limits.svmLimit, QString(), 3);
        if (svmComputed)
            s.add(QStringLiteral("svm_pass"), QStringLiteral("SVM within limit"), st.svm() <= limits.svmLimit);
        else
            s.none(QStringLiteral("svm_pass"), QStringLiteral("SVM within limit"), statusReason(svmStatus));
    }
    pstFigures(report, s, light, limits);
    report.sections << s;
}

} // namespace

bool readWaveformInput(InputReport &report, const QString &path, double rate, const WaveformSettings &settings,
                       QVector<double> &samples, double &fileRate)
{
    report.path = path;
    report.name = path;
    Waveform waveform = readWaveform(path == QStringLiteral("-") ? QStringLiteral("/dev/stdin") : path, settings);
    if (!waveform.problem.isEmpty()) {
        report.error = waveform.problem;
        return false;
    }
    fileRate = waveform.rate;
    if (rate > 0)
        waveform.rate = rate;
    // The sampling interval is 1 / rate: it must be a number too.
    if (!(waveform.rate > 0) || !std::isfinite(waveform.rate) || !std::isfinite(1.0 / waveform.rate)) {
        report.error = QStringLiteral("no sampling rate: give --rate or a \"# rate: <Hz>\" line");
        return false;
    }
    samples = waveform.samples;
    fileRate = waveform.rate;
    return true;
}

void analyseFlicker(InputReport &report, const QVector<double> &samples, double rate, const FlickerLimits &limits)
{
    report.kind = QStringLiteral("flicker");
    const Flicker flicker(1.0 / rate, samples, 0, 0, kNoSearchLimit);
    flickerSection(report, flicker);
    if (report.error.isEmpty())
        standardsSection(report, FlickerStandards(rate, samples), LightFlickermeter(rate, samples), limits);
}

InputReport flickerDemo()
{
    InputReport report;
    report.kind = QStringLiteral("flicker");
    report.name = QStringLiteral("flicker (simulated 50 + 50 sin, 120 Hz, 1024 samples at 40960 Hz)");
    flickerSection(report, Flicker::simulate(Lumetra::SimulationSine));
    return report;
}
