#ifndef LUMETRA_RGB_RMATRIX_H
#define LUMETRA_RGB_RMATRIX_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/linalg/Matrix3x3.h>

#include <QString>

class QDataStream;
class QVariant;

namespace Lumetra {

class RMatrixPrivate;
class Tristimulus;

/// A colorimeter correction matrix with a name and a caller-defined version:
/// it maps an instrument's tristimulus readings onto those of a reference
/// instrument. Element (i, j) is at row i, column j.
///
/// Copies are deep. A moved-from matrix is a default one: the identity,
/// empty name, version 0.
/// \ingroup rgb
class LUMETRA_EXPORT RMatrix : public Matrix3x3
{
public:
    RMatrix();                                ///< the identity
    explicit RMatrix(const float (&m)[3][3]); ///< element (i, j) = m[i][j]
    /// Elements row by row: (0, 0) = e0, (0, 1) = e1, ... (2, 2) = e8.
    RMatrix(double e0, double e1, double e2, double e3, double e4, double e5, double e6, double e7, double e8);
    RMatrix(const Matrix3x3 &m); ///< the elements of m, empty name, version 0
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    RMatrix(const RMatrix &other);
    RMatrix(RMatrix &&other) noexcept;
    ///@}
    /// Named and versioned, element (i, j) = m[i][j].
    RMatrix(const QString &name, unsigned short version, const float (&m)[3][3]);
    /// Named and versioned, elements row by row.
    RMatrix(const QString &name, unsigned short version, double e0, double e1, double e2, double e3, double e4,
            double e5, double e6, double e7, double e8);
    /// Also taken by an RMatrix argument, whose name and version are replaced.
    RMatrix(const QString &name, unsigned short version, const Matrix3x3 &m);
    RMatrix &operator=(const RMatrix &other);     ///< copies elements, name and version
    RMatrix &operator=(RMatrix &&other) noexcept; ///< takes over other's value; other becomes a default matrix
    ~RMatrix() override;                          ///< destroys the matrix
    /// A new heap copy, owned by the caller.
    virtual RMatrix *clone() const;

    QString name() const;                    ///< the matrix's name
    void setName(const QString &name);       ///< stores the name
    unsigned short version() const;          ///< the caller-defined version number
    void setVersion(unsigned short version); ///< stores the version

    /// The reading corrected by this matrix (the static form with *this).
    Tristimulus correct(const Tristimulus &tristimulus) const;
    /// The reading t corrected by m: the chromaticity of m (x, y, 1 - x - y),
    /// (x, y) the chromaticity of t, and the luminance Y' = row 1 of m times
    /// (X, Y, Z), so that the result is m applied to the reading. A reading
    /// without a chromaticity (X + Y + Z = 0, such as a quantised dark
    /// reading (1, 0, -1)) or one whose corrected chromaticity has no finite
    /// value or y = 0 (a matrix whose columns sum to 0) gives m times
    /// (X, Y, Z) computed directly.
    static Tristimulus correct(const RMatrix &m, const Tristimulus &t);

private:
    ValueRecord<RMatrixPrivate> d;
};

/// Variant form: a QVariantMap with "Name" (string), "Version" (unsigned
/// short) and "Elements" (a list of the nine elements, row by row).
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const RMatrix &matrix);
/// Reads the map back, each entry only when present and well formed (the
/// elements only as nine numbers), so an empty map, as older versions wrote,
/// leaves the matrix unchanged.
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, RMatrix &matrix);
/// Data-stream form: the variant form written as one QVariant. A truncated
/// or corrupt stream leaves the matrix as it was.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const RMatrix &matrix);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, RMatrix &matrix);
///@}

} // namespace Lumetra

#endif // LUMETRA_RGB_RMATRIX_H
