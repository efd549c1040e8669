#ifndef LUMETRA_TEMPORAL_FLICKER_H
#define LUMETRA_TEMPORAL_FLICKER_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/temporal/PhotometricType.h>
#include <lumetra/temporal/Temporal.h>
#include <lumetra/temporal/TemporalSimulationType.h>

#include <QVector>

class QDataStream;
class QTextStream;
class QVariant;

namespace Lumetra {

class FlickerPrivate;

/// Flicker analysis of a light waveform.
///
/// Every constructor that takes samples analyses them once and stores the
/// results, read back through the accessors:
///  1. the amplitude spectrum (n bins: bin 0 the mean, bin k = 2 |X[k]| / n of
///     the DFT in single precision, the upper half mirroring the lower);
///  2. its search: the largest bin within the search limit (refined to a
///     fractional bin by a half-area estimate), the smallest bin, the sum of
///     the bins and the bin of the largest JEITA-weighted level;
///  3. the flicker frequency, a half-area estimate over at most 20 bins
///     around the peak, all of them inside bins 1 ... n/2 - 1; a record of
///     fewer than 4 samples has no such bin and flicker frequency 0;
///  4. percent flicker, flicker index and the modulation figures averaged over
///     the whole flicker cycles of the record (not attempted at frequency 0;
///     status() is FlickerStatusNoCycles when not one cycle could be
///     evaluated).
/// Steady light (the bins around the peak are all zero, as for a constant
/// series) has flicker frequency 0 and status FlickerStatusNoCycles.
/// Bins 1 ... n/2 - 1 are analysed. Degenerate input (no samples, a zero,
/// negative or NaN interval, or one whose reciprocal overflows) gives zeros,
/// never an exception. A series holding a sample that is NaN or infinite is
/// not analysed: spectrumStatus() is SpectrumNonFiniteSample, and every
/// figure keeps its "not analysed" value (no spectrum, the spectral results,
/// flicker frequency and level 0, the cycle metrics not attempted, status()
/// FlickerStatusOk), as for the other failures of step 1. A finite sample
/// beyond the single-precision range of the transform (above about 3.4e38)
/// still spreads through the spectrum as infinity. A single-cycle metric of
/// a cycle holding a non-finite sample is NaN or infinite.
///
/// Analyses may run on any number of threads at once: the transform keeps
/// the tables of a few recent lengths, immutable and shared, and its working
/// buffers per thread. The transform is KissFFT's, or FFTW's when the library
/// is configured with -DLUMETRA_FFT=fftw; the two spectra agree to
/// single-precision rounding, not bit for bit.
///
/// Element access, comparison and emptiness address the spectrum, not the
/// samples (use timeAmplitudes() for those). Copies are deep and independent;
/// a moved-from Flicker is a default (empty) one.
/// \ingroup temporal
class LUMETRA_EXPORT Flicker : public Temporal
{
public:
    /// Whether the cycle metrics could be measured.
    enum FlickerStatus : int {
        FlickerStatusOk = 0,      ///< cycle metrics computed, or not attempted
        FlickerStatusNoCycles = 1 ///< no whole cycle fits, or steady light (no flicker at all)
    };

    /// Whether step 1 of the analysis, the amplitude spectrum, was had. When
    /// it was not, the spectral results and the flicker frequency are 0 and
    /// the cycle metrics are not attempted (status() FlickerStatusOk).
    enum SpectrumStatus : int {
        SpectrumComputed = 0,       ///< computed (or given to fromFrequencyData)
        SpectrumNoSamples = 1,      ///< no samples: nothing to transform
        SpectrumTooManySamples = 2, ///< more than maximumSampleCount samples
        SpectrumNoMemory = 3,       ///< the memory for the transform, or for the series' own time axis
                                    ///< (Temporal::isOutOfMemory()), could not be had
        SpectrumNonFiniteSample = 4 ///< a sample is NaN or infinite: nothing is analysed
    };

    /// Longest series whose spectrum is computed: 2^24 samples, seven minutes
    /// of a 40 kHz photodetector.
    static constexpr int maximumSampleCount = 1 << 24;

    /// Search limit of the spectral peak when none is given, in hertz.
    static constexpr double defaultMaximumFlickerSearchFrequency = 120.0;

    /// No samples and no results.
    Flicker();
    /// maximumflickerSearchFrequency: the spectral peak is searched among bins
    /// up to this frequency + 2 Hz; 0 or less searches every bin.
    Flicker(double samplingInterval, QVector<double> amplitudes, double minimumAmplitudeLimit,
            double maximumAmplitudeLimit, double maximumflickerSearchFrequency);
    /// With a calibration factor, as for Temporal.
    Flicker(double samplingInterval, QVector<double> amplitudes, double minimumAmplitudeLimit,
            double maximumAmplitudeLimit, double maximumflickerSearchFrequency, double calibrationFactor,
            PhotometricType type);
    /// The series of temporal, analysed with the given search limit (Hz).
    Flicker(const Temporal &temporal, double maximumflickerSearchFrequency);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Flicker(const Flicker &other);
    Flicker(Flicker &&other) noexcept;
    Flicker &operator=(const Flicker &other);
    Flicker &operator=(Flicker &&other) noexcept;
    ~Flicker() override;
    ///@}

    /// True when there is no spectrum and the series is empty.
    bool isEmpty() const override;

    /// Frequency in hertz of bins 0 ... n/2 - 1 (all 0 for a zero interval).
    QVector<double> frequencies() const;
    /// The amplitude spectrum, n bins, bin 0 cleared to 0 (the mean is
    /// flickerDCLevel()).
    QVector<double> frequencyAmplitudes() const;
    /// Smallest and largest spectral amplitudes among bins 1 ... n/2 - 1, the
    /// largest within the search limit; their bins as doubles, the largest
    /// refined to a fractional bin.
    ///@{
    double minimumFrequency() const;
    double minimumFrequencyIndex() const;
    double maximumFrequency() const;
    double maximumFrequencyIndex() const;
    ///@}
    /// Bin (as a double) whose JEITA-weighted level is the largest within the
    /// search limit.
    double maximumFlickerLevelIndex() const;
    /// Sum of the spectral amplitudes of bins 1 ... n/2 - 1.
    double totalFrequencyAmplitude() const;
    /// Mean of the samples.
    double flickerDCLevel() const;
    /// Flicker frequency in hertz; never negative.
    double flickerFrequency() const;
    /// Means over the evaluated cycles: percent flicker
    /// 100 (max - min) / (max + min) and flicker index (area above the
    /// mid level over the total area).
    ///@{
    double percentFlicker() const;
    double flickerIndex() const;
    ///@}
    double maximumflickerSearchFrequency() const; ///< the search limit of the spectral peak, Hz
    FlickerStatus status() const;                 ///< whether the cycle metrics were measured
    /// Outcome of step 1 of the last analysis (see SpectrumStatus); a default
    /// or moved-from Flicker reports SpectrumNoSamples.
    SpectrumStatus spectrumStatus() const;

    /// scalingFactor(flickerFrequency) times the mean peak modulation
    /// 100 (max - min) / max when that reaches 13, else times the mean DC
    /// modulation 100 (max - min) / flickerDCLevel.
    double flickerModulationAmplitude() const;
    /// JEITA-weighted level in dB of bin maximumFlickerLevelIndex():
    /// 20 log10(bin * scalingFactor(f) / flickerDCLevel), 0 when undefined.
    double flickerLevel() const;
    /// Number of periods of frequency in the record: samplingInterval * n *
    /// frequency; 0 without a sampling rate (see Temporal::samplingRate).
    double cycleCount(double frequency) const;

    /// Spectrum access without bounds check: i must lie in 0 ... n - 1.
    ///@{
    double &operator[](int i);
    const double &operator[](int i) const;
    const double &at(int i) const;
    ///@}

    /// Equal spectra; nothing else is compared.
    ///@{
    bool operator==(const Flicker &other) const;
    bool operator!=(const Flicker &other) const;
    ///@}
    /// Equal sampling intervals, as for the base; the base's form for any
    /// Temporal stays available.
    ///@{
    bool isSimilar(const Flicker &other) const;
    using Temporal::isSimilar;
    ///@}

    /// Metrics of one cycle of frequency (cycle counted from 0). A cycle that
    /// does not lie wholly inside the record (a negative index, or one past
    /// the last whole cycle) is replaced by the middle cycle. With more
    /// cycles than samples a cycle spans less than one sample: it holds at
    /// most one whole sample besides its interpolated end. The result is 0
    /// when no cycle can be measured: no positive sampling rate, fewer than
    /// one whole cycle in the record (also a zero, negative or NaN frequency),
    /// an infinite number of cycles, or a cycle that ends before the first
    /// sample. The last argument is not used.
    ///@{
    double percentFlicker(double frequency, int cycle, int unused = 0) const;
    double flickerIndex(double frequency, int cycle, int unused = 0) const;
    double flickerModulationAmplitude(double frequency, int cycle, int unused = 0) const;
    ///@}
    /// Mean amplitude of the cycle, the fractional end sample weighted by its fraction.
    double averageArea(double frequency, int cycle) const;

    /// 0.16 f - 5.6.
    static double maximumPercentFlicker(double frequency);
    /// 2 - 4 / (x / y + 1).
    static double stroboscopicEffectAcceptability(double x, double y);
    /// 130 ln(f) - 73.
    static double stroboscopicEffectBorderlineFrequency(double frequency);
    /// (25 y + 140) / (25 y + x + 140) * 100.
    static double stroboscopicEffectDetection(double x, double y);
    /// 20 log10(2 amplitude scalingFactor(frequency) / dcLevel); 0 when dcLevel is 0.
    static double scaleToObserver(double amplitude, double frequency, double dcLevel);
    /// The JEITA flicker weighting: 1 below 20 Hz, then linear pieces through
    /// 0.708, 0.501, 0.251 at 30, 40, 50 Hz down to 0.01 at and above 60 Hz
    /// (0, -3, -6, -12, -40 dB); 0.01 for NaN. The constants are those of the
    /// single-precision table, widened.
    static double scalingFactor(double frequency);

    /// Step 1 of the analysis on its own: the amplitude spectrum of samples
    /// (n bins, bin 0 the mean, not cleared). Empty for no samples, more
    /// than 2^24 of them, or when the memory for the transform cannot be had.
    static QVector<double> amplitudeSpectrum(const QVector<double> &samples);

    /// One of the synthetic waveforms, analysed with amplitude limits 0 and
    /// 100 (pulse) or 50 (the others) and no search limit. The sampling
    /// interval is 1 / rate in single precision, widened. An unknown type
    /// gives an empty Flicker.
    static Flicker simulate(TemporalSimulationType type);
    /// A Flicker of spectrum.size() zero samples whose spectrum is replaced by
    /// spectrum (bin 0 taken as the DC level) before steps 2 to 4 run; the
    /// cycle metrics therefore come out 0. An empty Flicker when the memory
    /// for the zero samples cannot be had.
    static Flicker fromFrequencyData(double samplingInterval, QVector<double> spectrum, double minimumAmplitudeLimit,
                                     double maximumAmplitudeLimit, double maximumflickerSearchFrequency);

private:
    void analyse();
    void analyseSpectrum();
    void calculateFlickerFrequency();
    void calculateCycleMetrics();

    ValueRecord<FlickerPrivate> d;
};

/// As for Temporal: no persistent form; reading never changes the object.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const Flicker &flicker);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, Flicker &flicker);
LUMETRA_EXPORT QTextStream &operator<<(QTextStream &stream, const Flicker &flicker);
LUMETRA_EXPORT QTextStream &operator>>(QTextStream &stream, Flicker &flicker);
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const Flicker &flicker);
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, Flicker &flicker);
///@}

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_FLICKER_H
