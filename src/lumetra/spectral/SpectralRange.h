#ifndef LUMETRA_SPECTRAL_SPECTRALRANGE_H
#define LUMETRA_SPECTRAL_SPECTRALRANGE_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>

class QDataStream;
class QVariant;

namespace Lumetra {

class SpectralRangePrivate;

/// The resampling method a caller asks for, stored with a SpectralRange. The
/// library keeps and serialises the value (any int, also ones not listed
/// here); Interpolation::function and Interpolation::resample turn a listed
/// value into the Interpolation routine of the same name (nothing for
/// others). Nothing else in the library reads it.
/// \ingroup spectral
enum InterpolationMethod : int {
    InterpolationMethodLinear = 0,    ///< Interpolation::linear
    InterpolationMethodLagrange2 = 1, ///< Interpolation::lagrange2 (quadratic)
    InterpolationMethodLagrange3 = 2, ///< Interpolation::lagrange3 (cubic)
    InterpolationMethodLagrange5 = 3, ///< Interpolation::lagrange5 (quintic)
    InterpolationMethodSprague = 4    ///< Interpolation::sprague (CIE 167:2005)
};

/// Settings of a target wavelength grid: start, end and step in nm, the
/// limits a user interface may offer for them, whether the range is chosen
/// automatically, and the interpolation method wanted.
///
/// Every change of start, end or delta runs a validation step that replaces
/// each non-positive (or NaN) value among the seven doubles by its fallback:
/// range limits 380 and 1080 nm, start 380, end 780, delta 1, delta limits
/// 0.5 and 10 nm. Positive values are kept whatever their relation to the
/// limits: the limits are advisory.
///
/// Copy construction copies everything; assignment copies start, end,
/// delta, interpolation method and auto range but keeps the receiver's four
/// limits. A moved-from range is a default one.
/// \ingroup spectral
class LUMETRA_EXPORT SpectralRange
{
public:
    /// Start 380, end 780, delta 1 nm; range limits 300 and 1100 nm; delta
    /// limits 0.5 and 10 nm; linear method; auto range on.
    SpectralRange();
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    SpectralRange(const SpectralRange &other);
    SpectralRange(SpectralRange &&other) noexcept;
    SpectralRange &operator=(const SpectralRange &other);
    ///@}
    SpectralRange &operator=(SpectralRange &&other) noexcept; ///< also keeps the limits
    /// Destroys the object.
    ~SpectralRange();

    double start() const;                            ///< first wavelength, nm
    double end() const;                              ///< last wavelength, nm
    double delta() const;                            ///< step, nm
    double minimumRange() const;                     ///< smallest wavelength a user interface should offer, nm
    double maximumRange() const;                     ///< largest wavelength a user interface should offer, nm
    double minimumDelta() const;                     ///< smallest step a user interface should offer, nm
    double maximumDelta() const;                     ///< largest step a user interface should offer, nm
    InterpolationMethod interpolationMethod() const; ///< the method asked for (stored only)
    bool autoRange() const; ///< whether the caller chooses the range automatically (stored only)

    /// Number of grid points, as Spectrum::length(start, end, delta).
    int length() const;
    /// True when start, end or delta is zero.
    bool isEmpty() const;

    /// Each stores a changed value and then validates.
    ///@{
    void setStart(double start);
    void setEnd(double end);
    void setDelta(double delta);
    ///@}
    /// Applied (then validated) only when start <= end, delta > 0, start > 0
    /// and end > 0; otherwise ignored.
    void setRange(double start, double end, double delta);
    void setAutoRange(bool autoRange);                       ///< stores the flag
    void setInterpolationMethod(InterpolationMethod method); ///< stores the method, any value

    /// Compare start, end, delta (exactly), method and auto range; the
    /// limits are not compared.
    ///@{
    bool operator==(const SpectralRange &other) const;
    bool operator!=(const SpectralRange &other) const;
    ///@}

private:
    friend const QVariant &operator>>(const QVariant &variant, SpectralRange &range);
    void validate();

    ValueRecord<SpectralRangePrivate> d;
};

/// Variant form: a QVariantMap with "Start", "End", "Delta" (doubles),
/// "AutoRange" (0 or 1) and "InterpolationMethod", both as 16-bit signed
/// integers (QMetaType::Short). The limits are not written.
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const SpectralRange &range);
/// Reads the keys above and "MinimumRange", "MaximumRange", "MinimumDelta"
/// and "MaximumDelta"; a missing or unconvertible key reads as 0, and the
/// validation step then puts the fallback in its place.
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, SpectralRange &range);
/// Data-stream form: the variant form written as one QVariant, in the
/// stream's own version and byte order. A truncated or corrupt stream sets
/// the stream's status and leaves the range as it was.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const SpectralRange &range);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, SpectralRange &range);
///@}

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_SPECTRALRANGE_H
