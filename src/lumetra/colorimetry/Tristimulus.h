#ifndef LUMETRA_COLORIMETRY_TRISTIMULUS_H
#define LUMETRA_COLORIMETRY_TRISTIMULUS_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/linalg/Vector3D.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

#include <QPointF>
#include <QtGlobal>

class QDataStream;
class QVariant;

namespace Lumetra {

class Spectrum;
class TristimulusPrivate;

/// CIE tristimulus values X, Y, Z.
///
/// X is held as two parts, Xr and Xb, the contributions of the long-wavelength
/// (red) and short-wavelength (blue) lobes of x̄; X() is their sum. Values
/// built from a plain X keep it in Xr with Xb = 0.
///
/// The attribute byte has one meaning: bit 0 (YOnly) marks a value of which
/// only the luminance Y is meaningful, as built by Tristimulus(Y) or fromY.
/// Setting X, Xr, Xb or Z to a value >= 0 clears it.
///
/// Every constructor, factory and setter stores a non-finite argument (NaN or
/// an infinity) as 0, so chromaticity conversions that divide by zero end in
/// a zero value rather than in NaN. The compound operators and the variant
/// reader store what they compute or read.
///
/// Equality is relative, to twelve digits, on 1 + value: two values are equal
/// when each of Xr, Xb, Y and Z satisfies |(1 + a) - (1 + b)| * 1e12 <=
/// min(|1 + a|, |1 + b|). The attribute bytes are not compared.
///
/// Not polymorphic (MatchCorrection derives from it and adds a name). Copies
/// are deep; a moved-from value is a default (zero) one.
/// \ingroup colorimetry
class LUMETRA_EXPORT Tristimulus
{
public:
    /// Bits of attributes().
    enum Attribute : quint8 { YOnly = 0x01 };

    Tristimulus();                                         ///< all zero, attributes 0
    explicit Tristimulus(double Y);                        ///< Y only: X = Z = 0, attributes YOnly
    Tristimulus(double X, double Y, double Z);             ///< X in Xr, Xb = 0
    Tristimulus(double Xr, double Xb, double Y, double Z); ///< X given as its two lobes
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Tristimulus(const Tristimulus &other);
    Tristimulus(Tristimulus &&other) noexcept;
    Tristimulus &operator=(const Tristimulus &other);
    Tristimulus &operator=(Tristimulus &&other) noexcept;
    ~Tristimulus();
    ///@}

    /// Factories equal to the constructors of the same arguments.
    ///@{
    static Tristimulus fromXYZ(double X, double Y, double Z);
    static Tristimulus fromXYZ(double Xr, double Xb, double Y, double Z);
    static Tristimulus fromY(double Y);
    ///@}
    /// From luminance and chromaticity (CIE::Yxy_to_XYZ, Yuv_to_XYZ, Yupvp_to_XYZ).
    ///@{
    static Tristimulus fromYxy(double Y, double x, double y);
    static Tristimulus fromYuv(double Y, double u, double v);
    static Tristimulus fromYupvp(double Y, double up, double vp);
    ///@}
    /// spectrum.tristimulus(type).
    static Tristimulus fromSpectrum(const Spectrum &spectrum, ColorMatchingFunctionType type);

    double X() const;          ///< Xr + Xb
    double Xr() const;         ///< the long-wavelength (red) part of X
    double Xb() const;         ///< the short-wavelength (blue) part of X
    double Y() const;          ///< the luminance Y (cd/m² for a luminance spectrum in W/(sr·m²·nm))
    double Z() const;          ///< the Z value
    quint8 attributes() const; ///< the Attribute bits (YOnly)

    void setX(double X); ///< Xr = X, Xb = 0
    /// Stores one part of X; a value >= 0 clears the Y-only flag.
    ///@{
    void setXr(double Xr);
    void setXb(double Xb);
    ///@}
    void setY(double Y); ///< leaves the Y-only flag as it is
    void setZ(double Z); ///< a value >= 0 clears the Y-only flag

    bool isTristimulus() const; ///< the Y-only flag is clear
    bool isEmpty() const;       ///< Xr, Xb, Y and Z all zero
    bool isValid() const;       ///< not empty and all four finite

    /// Relative comparison to twelve digits (see the class description); attributes are not compared.
    ///@{
    bool isEqual(const Tristimulus &other) const;
    bool operator==(const Tristimulus &other) const;
    bool operator!=(const Tristimulus &other) const;
    ///@}

    /// Arithmetic on Xr, Xb, Y and Z; attributes unchanged; no zero test.
    ///@{
    Tristimulus &operator*=(double value);
    Tristimulus &operator/=(double value);
    Tristimulus &operator*=(const Tristimulus &other);
    Tristimulus &operator/=(const Tristimulus &other);
    Tristimulus &operator+=(const Tristimulus &other);
    Tristimulus &operator-=(const Tristimulus &other);
    ///@}

    /// Scales this value in place so that Y becomes value (when Y > 0) and
    /// returns a copy of it; a value with Y <= 0 is left unchanged, and so is
    /// one whose scaled components would not be finite (a Y of 5e-324).
    Tristimulus normalize(double value);
    Tristimulus normalize(); ///< normalize(1)

    /// relative: (X/Y, 1, Z/Y), without a zero test; otherwise (X, Y, Z).
    Vector3D toVector3D(bool relative) const;

    /// Chromaticity: CIE 1931 (x, y), CIE 1960 (u, v) and CIE 1976 (u′, v′); (0, 0) for a value with X + Y + Z (or its
    /// denominator) 0.
    ///@{
    QPointF CIExy() const;
    QPointF CIEuv() const;
    QPointF CIEupvp() const;
    ///@}
    /// Distance of two values in the CIE 1960 uv diagram.
    static double deltaCIEuv(const Tristimulus &a, const Tristimulus &b);

    /// Correlated colour temperature in kelvin by Robertson's method
    /// (CCT::from_XYZ); 0 when the chromaticity is outside its table.
    double CCT() const;

private:
    friend LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, Tristimulus &tristimulus);

    ValueRecord<TristimulusPrivate> d;
};

/// Variant form: a QVariantMap with "Xr", "Xb", "Y", "Z" (doubles) and
/// "Attributes" (an unsigned char variant).
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const Tristimulus &tristimulus);
/// Reads the map back: a missing or unconvertible value reads as 0 and is
/// stored as read (no replacement of non-finite values); without an
/// "Attributes" key the target's attribute byte is left as it was.
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, Tristimulus &tristimulus);
/// Data-stream form: the variant form written as one QVariant.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const Tristimulus &tristimulus);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, Tristimulus &tristimulus);
///@}

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_TRISTIMULUS_H
