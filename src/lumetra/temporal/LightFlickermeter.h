#ifndef LUMETRA_TEMPORAL_LIGHTFLICKERMETER_H
#define LUMETRA_TEMPORAL_LIGHTFLICKERMETER_H

#include <lumetra/LumetraExport.h>
#include <lumetra/MeasureStatus.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/temporal/Temporal.h>

#include <QVector>

namespace Lumetra {

class LightFlickermeterPrivate;

/// Short-term flicker severity of a light waveform, PstLM, by the light
/// flickermeter of IEC TR 61547-1:2015 (Annex A), computed once and read back
/// through the accessors:
///  1. Input adaptation (A.2.2): the samples divided by their mean, less 1
///     (the relative fluctuation; the 1 is a constant the high-pass below
///     removes anyway, taken off first so that it starts no transient).
///  2. Filters (A.2.3): the band-pass of equation (A.4), a first-order
///     high-pass at 0.05 Hz and a sixth-order Butterworth low-pass at 35 Hz,
///     and the weighting filter of equation (A.5), the eye-brain response
///     alone (the IEC 61000-4-15 weighting with its reference lamp divided
///     out):
///     (b1 s^4 + b2 s^3 + b3 s^2 + b4 s) / (s^4 + a2 s^3 + a3 s^2 + a4 s + a5),
///     b1 = 0.041661, b2 = 44.758, b3 = 2715.6, b4 = 29839,
///     a2 = 196.32, a3 = 11781, a4 = 534820, a5 = 3505380 (s in rad/s).
///  3. Squaring and smoothing (A.2.4, as block 4 of IEC 61000-4-15): the
///     square, a first-order low-pass with a 0.3 s time constant, and the
///     scaling of equation (A.6), pinstScale, which puts the output on the
///     perceptibility scale: the instantaneous flicker sensation Pinst.
///  4. Statistics (A.2.5, as block 5 of IEC 61000-4-15): the levels P_x that
///     Pinst exceeds for x % of the evaluated time (exact order statistics of
///     the samples, linearly interpolated, in place of a meter's class
///     counts), smoothed as P50s = (P30 + P50 + P80) / 3,
///     P10s = (P6 + P8 + P10 + P13 + P17) / 5, P3s = (P2.2 + P3 + P4) / 3,
///     P1s = (P0.7 + P1 + P1.5) / 3, and
///     Pst = sqrt(0.0314 P0.1 + 0.0525 P1s + 0.0657 P3s + 0.28 P10s + 0.08 P50s).
///
/// Each analog filter is discretised at the record's own rate by the bilinear
/// transform, prewarped at the frequency that matters for it (the high-pass
/// and low-pass corners, matchFrequency for the weighting filter, the
/// smoothing corner), so that the digital chain follows the analog one
/// closely at any rate the class accepts; unitPinstAmplitude() gives the
/// analog chain's sensitivity.
///
/// Conformance: the chain reproduces the five rectangular-modulation rows of
/// the verification table of IEC TR 61547-1 (Table A.1, the modulations that
/// give PstLM = 1) within 0.3 %, with the default settling time, as measured
/// by an independent review against the published table. The library's own
/// tests check the chain against the published equations (A.4) to (A.6) and
/// an independent numpy/scipy implementation of them, and that a 140 s record
/// of the 39 changes-per-minute rectangular modulation reads what a whole
/// 10-minute observation reads, to 0.05 %.
///
/// The first settlingTime() seconds of Pinst are left out of the statistics
/// while the filters settle: by default defaultSettlingTime, the 20 s that the
/// reference implementation published with IEC TR 61547-1 discards (the
/// 0.05 Hz high-pass has a 3.2 s time constant; after 2 s a slow rectangular
/// modulation still reads 0.1 % low). A record not longer than the settling
/// time is refused (MeasureRecordTooShort, no figure). IEC 61000-4-15
/// evaluates Pst over 10 minutes (observationTime); a shorter record is
/// evaluated over what it holds after the settling time and says so
/// (MeasureRecordTooShort, computed). Bad input gives zeros and a reason,
/// never an exception.
///
/// Copies are deep and independent; a moved-from object is a default one (no
/// samples, MeasureNoSamples). Const members may be called from several threads
/// at once.
/// \ingroup temporal
class LUMETRA_EXPORT LightFlickermeter
{
public:
    /// IEC 61000-4-15: the short-term observation time of Pst, in seconds.
    static constexpr double observationTime = 600.0;
    /// Seconds at the start of the record left out of the statistics while
    /// the filters settle, unless the caller gives another settling time: the
    /// 20 s of the reference implementation published with IEC TR 61547-1.
    static constexpr double defaultSettlingTime = 20.0;
    /// Lowest sampling rate (hertz) that gives a figure: the 35 Hz low-pass
    /// and the weighting filter need the band up to 50 Hz below the Nyquist
    /// frequency. From 2 kHz up (the lowest rate IEC TR 61547-1 recommends) the
    /// digital chain is within 0.1 % of the analog one in Pinst; at lower
    /// rates the bilinear transform's warping of frequencies away from the
    /// ones it keeps exact costs up to 1 % at 20 Hz.
    static constexpr double minimumSamplingRate = 100.0;
    /// IEC TR 61547-1, equation (A.6): Pinst per unit of the smoothed square
    /// of the weighted relative fluctuation.
    static constexpr double pinstScale = 1.101603155420234e6;
    /// Frequency (hertz) at which the digital weighting filter equals the
    /// analog one exactly: 8.8 Hz, near the peak of the eye's sensitivity.
    static constexpr double matchFrequency = 8.8;

    /// No samples: every figure 0, MeasureNoSamples.
    LightFlickermeter();
    /// The series' samples at its samplingRate(), with defaultSettlingTime.
    explicit LightFlickermeter(const Temporal &temporal);
    /// The series' samples, the first settlingTime seconds (finite, 0 or
    /// more; else MeasureInvalidSettlingTime) left out of the statistics.
    LightFlickermeter(const Temporal &temporal, double settlingTime);
    /// samples taken at samplingRate (hertz), with defaultSettlingTime or the
    /// given settlingTime in seconds. Copies are deep; a moved-from object is
    /// a default one.
    ///@{
    LightFlickermeter(double samplingRate, QVector<double> samples);
    LightFlickermeter(double samplingRate, QVector<double> samples, double settlingTime);
    LightFlickermeter(const LightFlickermeter &other);
    LightFlickermeter(LightFlickermeter &&other) noexcept;
    LightFlickermeter &operator=(const LightFlickermeter &other);
    LightFlickermeter &operator=(LightFlickermeter &&other) noexcept;
    ~LightFlickermeter();
    ///@}

    /// The sampling rate in hertz and the number of samples analysed.
    ///@{
    double samplingRate() const;
    int size() const;
    ///@}
    /// Mean level of the samples (the normalisation).
    double meanLevel() const;
    /// Seconds of Pinst left out at the start (defaultSettlingTime unless the
    /// constructor was given another).
    double settlingTime() const;
    /// Why a figure is missing or what it misses: MeasureOk (computed; the
    /// record spans at least observationTime); the waveform's failures shared
    /// with FlickerStandards (MeasureNoSamples, MeasureInvalidSamplingRate,
    /// MeasureNonFiniteValue, MeasureNonPositiveMean); MeasureSamplingRateTooLow
    /// (below minimumSamplingRate: no figure); MeasureRecordTooShort (shorter
    /// than observationTime: computed over the record when it is longer than
    /// settlingTime(), else no figure; see isComputed());
    /// MeasureInvalidSettlingTime; MeasureNoMemory (the filter chain's working
    /// record could not be had).
    MeasureStatus status() const;
    /// True when pst() and the levels are computed (MeasureOk, or
    /// MeasureRecordTooShort with more than settlingTime() seconds).
    bool isComputed() const;
    /// Seconds of Pinst that entered the statistics (0 without a figure).
    double evaluatedDuration() const;

    /// The short-term flicker severity (0 without a figure).
    double pst() const;
    /// The levels of Pinst of the Pst formula: P0.1 and the smoothed P1s,
    /// P3s, P10s and P50s.
    ///@{
    double p0_1() const;
    double p1s() const;
    double p3s() const;
    double p10s() const;
    double p50s() const;
    ///@}
    /// Largest and mean instantaneous flicker sensation over the evaluated
    /// time.
    ///@{
    double maximumPinst() const;
    double meanPinst() const;
    ///@}

    /// Magnitude of the analog weighting filter of equation (A.5) (the
    /// eye-brain response alone, without the band-pass) at frequency f in
    /// hertz; 0 at 0 Hz, 0.436 at its peak near 10 Hz. NaN for NaN.
    static double weightingResponse(double frequency);
    /// Relative amplitude (amplitude over mean) of a steady sinusoidal
    /// modulation at frequency f in hertz whose maximum Pinst is 1 in the
    /// analog chain (band-pass, weighting, squaring, smoothing, pinstScale):
    /// 0.00315 at 8.8 Hz. Infinity where the chain does not respond
    /// (f <= 0), NaN for NaN.
    static double unitPinstAmplitude(double frequency);

private:
    void analyse(const QVector<double> &samples);

    ValueRecord<LightFlickermeterPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_LIGHTFLICKERMETER_H
