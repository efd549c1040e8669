#ifndef LUMETRA_TEMPORAL_FLICKERSTANDARDS_H
#define LUMETRA_TEMPORAL_FLICKERSTANDARDS_H

#include <lumetra/LumetraExport.h>
#include <lumetra/MeasureStatus.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/temporal/Temporal.h>

#include <QVector>

namespace Lumetra {

class FlickerStandardsPrivate;

/// Flicker metrics of the lighting standards, computed once from a light
/// waveform (samples with their sampling interval) and read back through the
/// accessors. Beside Flicker, whose figures it leaves alone (Flicker's flicker
/// index takes the midpoint of the extremes as its level):
///  1. IES percent flicker and flicker index (IES Lighting Handbook, 10th ed.;
///     IES RP-16): 100 (max - min) / (max + min), and the area above the mean
///     level over the total area, both over the whole cycles of the
///     fundamental at the start of the record.
///  2. IEEE 1789-2015: the modulation (percent) of the fundamental and of each
///     significant harmonic, each assessed against the low-risk region
///     (Recommended Practice 1) and the no-observable-effect region
///     (Recommended Practice 2), with the margin of the worst component.
///  3. SVM, the stroboscopic visibility measure of CIE TN 006:2016: the
///     Fourier components of the relative waveform up to 2 kHz, each divided by
///     the visibility threshold of a sine at its frequency (svmThreshold()),
///     summed as a Minkowski norm with exponent 3.7 (1 is the threshold of
///     visibility; the Sin-2 and Sqr-1 test waveforms of IEC TR 63158 give 1).
///
/// The fundamental is the strongest spectral component, or its second, third
/// or fourth subharmonic when that carries at least a tenth of its amplitude
/// (so that a waveform whose harmonic outweighs its fundamental is still
/// counted in its own cycles); a caller who knows it can give it.
///
/// Bad input gives zeros and a reason, never an exception: each metric has its
/// own MeasureStatus. The waveform's failures are those of LightFlickermeter
/// (MeasureNoSamples, MeasureInvalidSamplingRate, MeasureNonFiniteValue,
/// MeasureNonPositiveMean, checked the same way); beside them
/// MeasureTooManySamples (more than the spectrum's transform takes),
/// MeasureNoCycle (no fundamental, or less than one cycle of it) and
/// MeasureNoMemory. Requirements a record misses that still allow a figure
/// (SVM: a sampling rate below twice the frequency limit,
/// MeasureSamplingRateTooLow; a record shorter than one second,
/// MeasureRecordTooShort) give the figure with the status saying so.
///
/// Copies are deep and independent; a moved-from object is a default one (no
/// samples, every status MeasureNoSamples). Const members may be called from
/// several threads at once.
/// \ingroup temporal
class LUMETRA_EXPORT FlickerStandards
{
public:
    /// IEEE 1789-2015 regions of a modulation at a frequency (section 8,
    /// Recommended Practices 1 and 2).
    enum Ieee1789Region : int {
        Ieee1789NotAssessed = -1,       ///< no figure (see ieee1789Status())
        Ieee1789NoObservableEffect = 0, ///< inside Recommended Practice 2 (hence also 1)
        Ieee1789LowRisk = 1,            ///< inside Recommended Practice 1 only
        Ieee1789AboveLowRisk = 2        ///< outside both
    };

    /// CIE TN 006:2016: components up to this frequency enter the SVM.
    static constexpr double svmFrequencyLimit = 2000.0;
    /// CIE TN 006:2016: the Minkowski exponent of the SVM.
    static constexpr double svmExponent = 3.7;
    /// Record length the SVM asks, in seconds: at least a second of the
    /// waveform, so that the components are resolved to 1 Hz (as summaries of
    /// CIE TN 006:2016 and IEC TR 63158 state it).
    static constexpr double svmMinimumDuration = 1.0;
    /// Harmonics whose modulation is below this fraction of the fundamental's
    /// are not assessed against IEEE 1789.
    static constexpr double significantHarmonicFraction = 0.01;

    /// No samples: every figure 0, every status MeasureNoSamples.
    FlickerStandards();
    /// The series' samples at its samplingRate(). fundamentalFrequency > 0
    /// (hertz) is taken as given; 0 or less (or NaN) finds it in the spectrum.
    explicit FlickerStandards(const Temporal &temporal, double fundamentalFrequency = 0.0);
    /// samples taken at samplingRate (hertz); fundamentalFrequency as above.
    /// Copies are deep; a moved-from object is a default one.
    ///@{
    FlickerStandards(double samplingRate, QVector<double> samples, double fundamentalFrequency = 0.0);
    FlickerStandards(const FlickerStandards &other);
    FlickerStandards(FlickerStandards &&other) noexcept;
    FlickerStandards &operator=(const FlickerStandards &other);
    FlickerStandards &operator=(FlickerStandards &&other) noexcept;
    ~FlickerStandards();
    ///@}

    /// The sampling rate in hertz and the number of samples analysed.
    ///@{
    double samplingRate() const;
    int size() const;
    ///@}
    /// The fundamental in hertz (0 when none was found: steady light, or a
    /// record without a cycle), and the whole cycles of it evaluated.
    ///@{
    double fundamentalFrequency() const;
    int cycleCount() const;
    ///@}
    /// Samples of the evaluated whole cycles, from the first sample (the whole
    /// record when there is no cycle).
    int evaluatedSamples() const;
    /// Mean level of the evaluated samples.
    double meanLevel() const;

    /// 1. IES percent flicker (0 ... 100), flicker index (0 ... 1) and their
    /// status.
    ///@{
    double percentFlicker() const;
    double flickerIndex() const;
    MeasureStatus iesStatus() const;
    ///@}

    /// 2. IEEE 1789-2015. Frequencies (hertz) and modulations (percent) of
    /// the fundamental (first) and of its significant harmonics below 3 kHz
    /// and below the Nyquist frequency, in order of frequency. The
    /// fundamental's modulation is the waveform's own Mod%,
    /// 100 (max - min) / (max + min) (percentFlicker()); a harmonic's is 100
    /// times its Fourier amplitude over the mean level (for a sine the two
    /// agree).
    ///@{
    QVector<double> ieee1789Frequencies() const;
    QVector<double> ieee1789Modulations() const;
    ///@}
    /// The region of the worst component (Ieee1789NotAssessed without a
    /// figure), the margin of the worst component to each region's limit,
    /// 1 - modulation / limit (positive inside the region, 1 for no
    /// modulation, negative outside; 0 without a figure), and the status.
    ///@{
    Ieee1789Region ieee1789Region() const;
    double ieee1789LowRiskMargin() const;
    double ieee1789NoEffectMargin() const;
    MeasureStatus ieee1789Status() const;
    ///@}

    /// 3. SVM (0 for steady light), the highest frequency it took in
    /// (svmFrequencyLimit, or the Nyquist frequency when that is lower) and
    /// its status.
    ///@{
    double svm() const;
    double svmBandLimit() const;
    MeasureStatus svmStatus() const;
    ///@}

    /// IEEE 1789-2015 limits of the modulation (percent) at frequency f in
    /// hertz: Recommended Practice 1 (low risk) 0.025 f below 90 Hz, 0.08 f
    /// from 90 Hz up to 1250 Hz; Recommended Practice 2 (no observable effect)
    /// 0.01 f below 90 Hz, 0.0333 f from 90 Hz up to 3000 Hz. Above those
    /// frequencies the practices set no limit: infinity. 0 for f <= 0 or NaN.
    ///@{
    static double ieee1789LowRiskLimit(double frequency);
    static double ieee1789NoEffectLimit(double frequency);
    ///@}
    /// The region of a modulation (percent) at a frequency (hertz); the
    /// limits are open bounds. Ieee1789NotAssessed for f <= 0 or a negative
    /// or NaN modulation.
    static Ieee1789Region ieee1789Assess(double frequency, double modulationPercent);
    /// CIE TN 006:2016 visibility threshold of a sinusoidal modulation
    /// (amplitude over mean) at frequency f in hertz:
    /// T(f) = 1 / (1 + exp(-a (f - b))) + 20 exp(-f / c),
    /// a = 0.00518 / Hz, b = 306.6 Hz, c = 10 Hz.
    /// The test waveforms of IEC TR 63158:2018, defined to give SVM = 1, fix
    /// the constants: Sin-2, a 100 Hz sine of relative amplitude 0.25628
    /// (T(100 Hz) = 0.25628), and Sqr-1, a 99 Hz square wave of relative
    /// amplitude 0.20049 (its odd harmonics 4 A / (pi k) at 99 k Hz), both
    /// give 1.0000 with these constants.
    static double svmThreshold(double frequency);

private:
    void analyse(double fundamentalFrequency);

    ValueRecord<FlickerStandardsPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_FLICKERSTANDARDS_H
