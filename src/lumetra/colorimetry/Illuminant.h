#ifndef LUMETRA_COLORIMETRY_ILLUMINANT_H
#define LUMETRA_COLORIMETRY_ILLUMINANT_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include <QString>

class QDataStream;
class QVariant;

namespace Lumetra {

class IlluminantPrivate;

/// A named white point: tristimulus values with a display name, such as
/// "D65" with (95.047, 100, 108.883). All accessors of Tristimulus apply.
///
/// Copies are deep; a moved-from illuminant is a default one.
/// \ingroup colorimetry
class LUMETRA_EXPORT Illuminant : public Tristimulus
{
public:
    Illuminant();                                                    ///< zero tristimulus values, empty name
    Illuminant(const QString &name, const Tristimulus &tristimulus); ///< a named white
    Illuminant(const QString &name, double X, double Y, double Z);   ///< a named white of X, Y, Z
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Illuminant(const Illuminant &other);
    Illuminant(Illuminant &&other) noexcept;
    Illuminant &operator=(const Illuminant &other);
    Illuminant &operator=(Illuminant &&other) noexcept;
    ~Illuminant();
    ///@}

    ///@{
    /// The illuminant's name.
    QString name() const;
    void setName(const QString &name);
    ///@}

private:
    ValueRecord<IlluminantPrivate> d;
};

/// Variant form: a QVariantMap with "Name" (the name) and "Tristimulus" (the
/// variant form of the tristimulus values).
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const Illuminant &illuminant);
/// Reads both parts back; a missing "Name" gives an empty name, a missing
/// "Tristimulus" what the Tristimulus reader makes of an empty variant.
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, Illuminant &illuminant);
/// Data-stream form: the variant form written as one QVariant.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const Illuminant &illuminant);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, Illuminant &illuminant);
///@}

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_ILLUMINANT_H
