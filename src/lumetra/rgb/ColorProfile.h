#ifndef LUMETRA_RGB_COLORPROFILE_H
#define LUMETRA_RGB_COLORPROFILE_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include <QString>

class QDataStream;
class QVariant;

namespace Lumetra {

class ColorProfilePrivate;

/// An RGB colour space: a name, a free-text description, the tristimulus
/// values of the red, green and blue primaries and of the white point, a
/// gamma exponent and the transfer function between linear and encoded RGB.
///
/// Primaries and white are always held as full X, Y, Z values; constructors
/// taking chromaticities convert them with Tristimulus::fromYxy on entry (a
/// y of 0 gives X = Z = 0, as the Tristimulus constructor stores non-finite
/// values as 0). RGB conversion uses only the chromaticity of what is held.
///
/// Copies are deep. A moved-from profile is a default profile.
/// \ingroup rgb
class LUMETRA_EXPORT ColorProfile
{
public:
    /// Transfer function selector; RGB conversion treats every other value
    /// like NoCompanding.
    enum Companding : qint32 { NoCompanding = 0, GammaCompanding = 1, sRGBCompanding = 2 };

    ColorProfile(); ///< empty name and description, default primaries, gamma 1, NoCompanding
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    ColorProfile(const ColorProfile &other);
    ColorProfile(ColorProfile &&other) noexcept;
    ColorProfile &operator=(const ColorProfile &other);
    ColorProfile &operator=(ColorProfile &&other) noexcept;
    virtual ~ColorProfile();
    ///@}
    /// other's description, primaries, white, gamma and companding with a new name.
    ColorProfile(const QString &name, const ColorProfile &other);
    /// Primaries and white as tristimulus values; gamma 1 and NoCompanding
    /// unless given.
    ///@{
    ColorProfile(const QString &name, const Tristimulus &red, const Tristimulus &green, const Tristimulus &blue,
                 const Tristimulus &white);
    ColorProfile(const QString &name, const Tristimulus &red, const Tristimulus &green, const Tristimulus &blue,
                 const Tristimulus &white, double gamma, Companding companding);
    ///@}
    /// Chromaticities of red, green, blue and white, each with Y = 1.
    ///@{
    ColorProfile(const QString &name, double xr, double yr, double xg, double yg, double xb, double yb, double xw,
                 double yw);
    ColorProfile(const QString &name, double xr, double yr, double xg, double yg, double xb, double yb, double xw,
                 double yw, double gamma, Companding companding);
    ///@}
    /// Chromaticities with their luminances.
    ///@{
    ColorProfile(const QString &name, double xr, double yr, double Yr, double xg, double yg, double Yg, double xb,
                 double yb, double Yb, double xw, double yw, double Yw);
    ColorProfile(const QString &name, double xr, double yr, double Yr, double xg, double yg, double Yg, double xb,
                 double yb, double Yb, double xw, double yw, double Yw, double gamma, Companding companding);
    ///@}

    ///@{
    /// The profile's name and free-text description.
    QString name() const;
    void setName(const QString &name);
    QString description() const;
    void setDescription(const QString &description);
    ///@}
    ///@{
    /// The primaries and the white point as full X, Y, Z values.
    Tristimulus red() const;
    void setRed(const Tristimulus &red);
    Tristimulus green() const;
    void setGreen(const Tristimulus &green);
    Tristimulus blue() const;
    void setBlue(const Tristimulus &blue);
    Tristimulus white() const;
    void setWhite(const Tristimulus &white);
    ///@}
    double gamma() const;                      ///< the exponent of GammaCompanding
    void setGamma(double gamma);               ///< stores the exponent
    Companding companding() const;             ///< the transfer function
    void setCompanding(Companding companding); ///< stores the transfer function, any value

    /// Name and description empty and red, green, blue and white all empty.
    bool isEmpty() const;
    /// Red, green and blue all empty.
    bool isGamutEmpty() const;
    /// Red, green and blue not empty and full tristimulus values (not Y only).
    bool isGamutValid() const;
    /// A name, and red, green, blue and white not empty and not Y only.
    bool isValid() const;
    /// Equal primaries and white (Tristimulus::operator==), gammas equal to
    /// twelve digits on 1 + gamma, identical companding; names ignored.
    bool isSimilar(const ColorProfile &other) const;
    /// Equal names and descriptions (exact), then as isSimilar.
    ///@{
    bool operator==(const ColorProfile &other) const;
    bool operator!=(const ColorProfile &other) const;
    ///@}

private:
    ValueRecord<ColorProfilePrivate> d;
};

/// Variant form: a QVariantMap with "Name", "Description" (strings), "Red",
/// "Green", "Blue", "White" (Tristimulus variant forms), "Gamma" (double) and
/// "Companding" (a signed char variant: the low 8 bits of the value).
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const ColorProfile &profile);
/// Reads the map back: name, description and the four colours are always
/// overwritten (missing entries read as empty); gamma and companding only
/// when their keys are present (a value that does not convert reads as 0).
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, ColorProfile &profile);
/// Data-stream form: the variant form written as one QVariant. A truncated
/// or corrupt stream leaves the profile as it was.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const ColorProfile &profile);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, ColorProfile &profile);
///@}

} // namespace Lumetra

#endif // LUMETRA_RGB_COLORPROFILE_H
