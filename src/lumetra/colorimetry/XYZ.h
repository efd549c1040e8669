#ifndef LUMETRA_COLORIMETRY_XYZ_H
#define LUMETRA_COLORIMETRY_XYZ_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Vector3D.h>

namespace Lumetra {

/// A plain X, Y, Z triple in the three elements of a Vector3D, for code that
/// wants tristimulus values in vector form. Unlike Tristimulus it stores what
/// it is given (no replacement of non-finite values) and has no attributes.
///
/// operator== compares each element to within one unit of double rounding
/// relative to the smaller magnitude (a zero element of the other value must
/// be matched by a magnitude of at most DBL_MIN); isEqual uses the looser
/// twelve-digit test of Tristimulus. Both differ from Vector<3>'s exact
/// comparison.
/// \ingroup colorimetry
class LUMETRA_EXPORT XYZ : public Vector3D
{
public:
    XYZ();                             ///< zeros
    XYZ(double X, double Y, double Z); ///< the three values as given
    ///@{
    /// Value semantics: copies are independent values.
    XYZ(const XYZ &other);
    XYZ &operator=(const XYZ &other);
    ~XYZ() override;
    ///@}

    ///@{
    /// The tristimulus values X, Y, Z (elements 0, 1, 2), stored as given.
    double X() const;
    double Y() const;
    double Z() const;
    void setX(double X);
    void setY(double Y);
    void setZ(double Z);
    ///@}

    /// Element-wise; scaling by a number does no zero test.
    ///@{
    XYZ &operator*=(const XYZ &other);
    XYZ &operator+=(const XYZ &other);
    XYZ &operator-=(const XYZ &other);
    XYZ &operator*=(double value);
    XYZ &operator/=(double value);
    ///@}

    bool isEmpty() const override; ///< all three elements zero (either sign)

    /// Equal to within one rounding unit, element by element (see the class description)
    bool operator==(const XYZ &other) const;
    bool operator!=(const XYZ &other) const; ///< not operator==
    bool isEqual(const XYZ &other) const;    ///< equal to twelve digits, as Tristimulus::isEqual

    /// relative: (X/Y, 1, Z/Y), without a zero test; otherwise (X, Y, Z).
    Vector3D toVector3D(bool relative) const;
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_XYZ_H
