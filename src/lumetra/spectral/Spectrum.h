#ifndef LUMETRA_SPECTRAL_SPECTRUM_H
#define LUMETRA_SPECTRAL_SPECTRUM_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

#include <QPointF>
#include <QString>
#include <QVector>

class QDataStream;
class QIODevice;
class QTextStream;
class QVariant;

namespace Lumetra {

class SpectrumPrivate;
class Tristimulus;

/// Tag of the radiometric quantity a spectrum holds. The library stores and
/// compares it but only ever sets RadiometricTypeNone itself.
/// \ingroup spectral
enum RadiometricType : int {
    RadiometricTypeNone = -1,
    RadiometricTypeRadiance = 0,
    RadiometricTypeIrradiance = 1,
    RadiometricTypeIntensity = 2,
    RadiometricTypeFlux = 3
};

class Spectrum;

/// A resampling routine: returns the source on the grid (start, end, delta).
using InterpolationFunction = Spectrum (*)(const Spectrum &source, double start, double end, double delta);

/// A sampled spectral distribution on a uniform wavelength grid in nanometres.
///
/// Sample i belongs to start + i * delta. The stored amplitude vector may be
/// longer than the grid (the standard tables carry trailing zeros) or shorter
/// (then the spectrum is invalid). Minimum, maximum and the two radiometric
/// energies are cached and refreshed by every operation that changes
/// amplitudes, except writes through the non-const operator[].
///
/// A spectrum is valid when start < end, delta is finite and the vector
/// stores at least length() amplitudes.
///
/// Copies are deep and independent. A moved-from spectrum is a default
/// (empty) one. Const members may be called from several threads at once:
/// the cached statistics are computed when first read and published
/// atomically. Changing a spectrum while another thread reads it is not safe.
/// \ingroup spectral
class LUMETRA_EXPORT Spectrum
{
public:
    /// Largest number of samples the library generates for one grid (the
    /// value constructor, resampling, the Planck generator). A grid asking for
    /// more, such as a step of 1e-300 nm, gets no samples and is invalid.
    static constexpr int maximumSampleCount = 1 << 24;

    Spectrum(); ///< empty: grid (0, 0, 0), no samples, invalid
    /// The grid start...end in steps of delta (nm) with the given amplitudes
    Spectrum(double start, double end, double delta, const QVector<double> &amplitudes);
    /// Every grid point value; no samples (invalid) for more than maximumSampleCount points
    Spectrum(double start, double end, double delta, double value);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Spectrum(const Spectrum &other);
    Spectrum(Spectrum &&other) noexcept;
    Spectrum &operator=(const Spectrum &other);
    Spectrum &operator=(Spectrum &&other) noexcept;
    virtual ~Spectrum();
    ///@}

    /// Grid and samples
    double start() const;                    ///< first wavelength of the grid, nm
    double end() const;                      ///< last wavelength of the grid, nm
    double delta() const;                    ///< grid step, nm
    RadiometricType radiometricType() const; ///< the quantity tag (see RadiometricType)
    QVector<double> data() const;            ///< a copy of the stored amplitudes
    /// Number of grid points: trunc((end - start) / delta + 1) when start < end,
    /// else 0; saturates at INT_MAX, and a NaN quotient counts as 0.
    int length() const;
    /// The same count for a given grid, 0 unless start < end (a negative step gives a negative count)
    static int length(double start, double end, double delta);
    /// Index of the grid point at or below wavelength: 0 below start, the last stored index above end
    int toIndex(double wavelength) const;
    /// An index outside the stored vector refers to the value 0 (a write
    /// through the non-const operator[] there is discarded); nothing outside
    /// the vector is ever read or written.
    ///@{
    const double &at(int index) const;
    const double &operator[](int index) const;
    double &operator[](int index);
    ///@}

    /// Cached statistics of the last refresh
    ///@{
    double minimum() const;
    int minimumIndex() const;
    double maximum() const;
    int maximumIndex() const;
    double integratedRadiometricEnergy() const;
    double photonRadiometricEnergy() const;
    ///@}

    bool isValid() const;                        ///< start < end, finite delta and at least length() stored amplitudes
    bool isEmpty() const;                        ///< the default (empty) spectrum
    bool isSimilar(const Spectrum &other) const; ///< the same start, end and delta (exactly)
    bool isSimilar(double start, double end, double delta) const; ///< the grid is exactly (start, end, delta)

    ///@{
    /// Equal grids and amplitudes compared element by element (a NaN amplitude makes spectra unequal).
    bool operator==(const Spectrum &other) const;
    bool operator!=(const Spectrum &other) const;
    ///@}

    /// Arithmetic; a second spectrum on another grid is first resampled
    /// linearly onto this one's grid (zero outside its own range).
    ///@{
    Spectrum &operator+=(const Spectrum &other);
    Spectrum &operator-=(const Spectrum &other);
    Spectrum &operator*=(const Spectrum &other);
    Spectrum &operator/=(const Spectrum &other);
    Spectrum &operator+=(double value);
    Spectrum &operator-=(double value);
    Spectrum &operator*=(double value);
    Spectrum &operator/=(double value);
    ///@}
    Spectrum &pow(double exponent);               ///< every amplitude raised to exponent
    Spectrum filter(const Spectrum &other) const; ///< the product *this * other (a filter's transmittance applied)

    /// Measures
    /// Sum of the stored amplitudes of the grid points from the index of from to the index of to (toIndex, clamped to
    /// the vector); 0 for no samples.
    double sum(double from, double to) const;
    double sum() const;                          ///< sum(start(), end())
    double absSum(double from, double to) const; ///< as sum(from, to) of the absolute amplitudes
    double absSum() const;                       ///< absSum(start(), end())
    /// Delta × the sum of the amplitudes of the grid (rectangle rule); 0 for an invalid spectrum
    static double integral(const Spectrum &spectrum);
    double integral() const; ///< integral(*this)
    /// Delta × the sum over the grid points with from <= wavelength <= to; 0 for an invalid spectrum
    static double integral(const Spectrum &spectrum, double from, double to);
    /// Largest amplitude and, in index, its first position; 0 (index unchanged) for an invalid spectrum
    static double peak(const Spectrum &spectrum, int &index);
    double peak(int &index) const; ///< peak(*this, index)
    /// Fractional index that halves the area of the window of ±halfWidth samples around the largest value in
    /// first...last; 0 when there is none
    static double centroid(const QVector<double> &values, int first, int last, int halfWidth);
    /// Full width at half maximum, in samples, of the largest value in first...last, searched within ±halfWidth; -1
    /// when the half-maximum crossings are not found or the bounds leave the vector
    static double bandwidth(const QVector<double> &values, int first, int last, int halfWidth);
    /// Spectral mismatch f1′ in %: 100 Σ|k·actual − target| / Σ target over the band, with k scaling actual to the
    /// target's sum; a zero target sum gives a non-finite result
    static double f1prime(const Spectrum &target, const Spectrum &actual, double from, double to);
    double f1prime(const Spectrum &actual, double from, double to) const; ///< f1prime(*this, actual, from, to)
    /// The spectral mismatch index f1′ of ISO/CIE 19476:2014 (CIE S 023:2013),
    /// in percent, of a detector's relative spectral responsivity s(λ) against
    /// V(λ) (the CIE 1931 ȳ table), beside the band-sum f1prime above: on the
    /// detector's own grid, with V(λ) and the calibration source S(λ) taken at
    /// its wavelengths (linear interpolation, 0 outside their ranges),
    /// s*(λ) = s(λ) Σ S·V / Σ S·s and f1′ = 100 Σ |s* − V| / Σ V. The
    /// calibration source is CIE standard illuminant A (ISO 11664-2) unless
    /// one is given (for the variants calibrated with another source). The
    /// detector's grid should span the visible range (380 … 780 nm): V(λ)
    /// outside it is not counted. NaN for an invalid detector or source
    /// spectrum, for a detector that S does not excite (Σ S·s = 0), for a grid
    /// outside V(λ), and for sums that are not finite.
    ///@{
    static double f1PrimeISO19476(const Spectrum &responsivity);
    static double f1PrimeISO19476(const Spectrum &responsivity, const Spectrum &calibrationSource);
    double f1PrimeISO19476() const; ///< f1PrimeISO19476(*this)
    ///@}
    /// energy = Σ a·delta and photons = 5.034037e15 Σ a·delta·λ (a spectrum in W/nm gives W and photons per second);
    /// false, outputs untouched, for an invalid spectrum
    static bool radiometricEnergy(const Spectrum &spectrum, double &energy, double &photons);
    bool radiometricEnergy(double &energy, double &photons) const; ///< radiometricEnergy(*this, energy, photons)
    /// The energy of radiometricEnergy, 0 for an invalid spectrum
    static double integratedRadiometricEnergy(const Spectrum &spectrum);
    /// The photon figure of radiometricEnergy, 0 for an invalid spectrum
    static double photonRadiometricEnergy(const Spectrum &spectrum);
    /// (wavelength + xOffset, amplitude + yOffset) of every stored grid point, for plotting
    static QVector<QPointF> spectralPoints(const Spectrum &spectrum, double xOffset, double yOffset);

    /// Resampling; a null function gives Spectrum().
    ///@{
    Spectrum interpolate(const Spectrum &grid, InterpolationFunction function) const;
    Spectrum interpolate(double start, double end, double delta, InterpolationFunction function) const;
    static Spectrum interpolate(double start, double end, double delta, const Spectrum &source,
                                InterpolationFunction function);
    ///@}

    /// Generators
    static Spectrum blackbody(double temperature); ///< blackbody(360, 1100, 2, temperature)
    /// Planck's law at temperature (K) on the grid, scaled by 1/620360; Spectrum() for non-finite or non-positive
    /// arguments, start >= end or more than maximumSampleCount points
    static Spectrum blackbody(double start, double end, double delta, double temperature);
    /// CIE D-series daylight, 300-830 nm at 10 nm, of the temperature raised by 2 % (4000-5500 K), 2.5 % (to 11000 K)
    /// or 4 %; invalid where the daylight locus is not defined
    static Spectrum daylight(double temperature);
    /// Daylight(temperature) resampled linearly onto the grid
    static Spectrum daylight(double start, double end, double delta, double temperature);

    /// Spectrum text files: a name, "start,end,delta", then the amplitudes.
    /// Numbers are read in single precision. An end that falls a rounding
    /// error short of a grid point ((end - start) / delta + 1 within a
    /// millionth below a whole number) is raised to that point, so that
    /// length() counts it, as SpectrumReader does. Files written by toFile (a
    /// wavelength before every amplitude) are recognised and read back as
    /// written; toFile writes every amplitude with all its digits.
    /// fromFile reads until no more data comes, so pipes, FIFOs, standard
    /// input and sockets read like files. It refuses (Spectrum(), name
    /// unchanged) a file holding a NUL byte, a field over 64 KiB, or more
    /// amplitudes than maximumSampleCount, and reads in memory of a small
    /// multiple of the samples kept. A line is UTF-8 when it is valid UTF-8
    /// with a multi-byte sequence, else Latin-1; toFile writes the name in
    /// Latin-1 when that reads back as written, in UTF-8 otherwise.
    ///@{
    static Spectrum fromFile(const QString &path, QString &name);
    static Spectrum fromFile(QIODevice *device, QString &name);
    static bool toFile(const Spectrum &spectrum, const QString &path);
    static bool toFile(const Spectrum &spectrum, QIODevice *device, const QString &name);
    ///@}

    /// Colorimetry (implemented with the colorimetry classes)
    ///@{
    /// Tristimulus values under the observer type (683.002 lm/W times the sums against the observer's tables); the zero
    /// value for an observer other than CIE1931, CIE1964 or JuddVos.
    Tristimulus toTristimulus(ColorMatchingFunctionType type) const;
    static Tristimulus toTristimulus(const Spectrum &spectrum, ColorMatchingFunctionType type);
    Tristimulus tristimulus(ColorMatchingFunctionType type) const;
    ///@}
    /// A copy scaled so that its Y becomes value; unscaled when Y <= 0 or the
    /// scaled amplitudes would not be finite.
    Spectrum normalize(double value, ColorMatchingFunctionType type) const;

private:
    friend const QVariant &operator>>(const QVariant &variant, Spectrum &spectrum);
    /// Marks the cached statistics for recomputation; they are computed when
    /// first read (or before a write through operator[] can change what they
    /// see), which gives the same values as computing them at once.
    ///@{
    void refreshStatistics();
    void updateStatistics() const;
    ///@}

    ValueRecord<SpectrumPrivate> d;
};

/// Arithmetic on a copy of the left operand, as the compound operators of
/// Spectrum: a second spectrum on another grid is resampled onto the first
/// one's grid (zero outside its own range).
///@{
LUMETRA_EXPORT Spectrum operator+(const Spectrum &a, const Spectrum &b);
LUMETRA_EXPORT Spectrum operator-(const Spectrum &a, const Spectrum &b);
LUMETRA_EXPORT Spectrum operator*(const Spectrum &a, const Spectrum &b);
LUMETRA_EXPORT Spectrum operator/(const Spectrum &a, const Spectrum &b);
LUMETRA_EXPORT Spectrum operator*(const Spectrum &spectrum, double value);
LUMETRA_EXPORT Spectrum operator/(const Spectrum &spectrum, double value);
///@}
/// a copy with every amplitude raised to exponent
LUMETRA_EXPORT Spectrum pow(const Spectrum &spectrum, double exponent);

/// Variant form: a QVariantMap with "Start", "End", "Delta" and "Amplitudes".
///@{
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const Spectrum &spectrum);
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, Spectrum &spectrum);
///@}
/// Data-stream form: the variant form written as one QVariant. Reading a
/// truncated, corrupt or implausibly nested stream sets the stream's status
/// and leaves the spectrum as it was.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const Spectrum &spectrum);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, Spectrum &spectrum);
///@}
/// Text streams carry nothing; the operators return the stream untouched.
///@{
LUMETRA_EXPORT QTextStream &operator<<(QTextStream &stream, const Spectrum &spectrum);
LUMETRA_EXPORT QTextStream &operator>>(QTextStream &stream, Spectrum &spectrum);
///@}

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_SPECTRUM_H
