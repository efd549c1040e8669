#ifndef LUMETRA_LINALG_MATRIX3X3_H
#define LUMETRA_LINALG_MATRIX3X3_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Matrix.h>
#include <lumetra/linalg/Vector3D.h>

/// A 3 x 3 matrix with determinant, inverse and products, as used for
/// RGB/XYZ conversion and colorimeter correction matrices.
/// \ingroup linalg
class LUMETRA_EXPORT Matrix3x3 : public Matrix<3, 3>
{
public:
    Matrix3x3(); ///< the identity
    /// e[0..8] in argument order, row-major: (0,0), (0,1), (0,2), (1,0), ...
    Matrix3x3(double e0, double e1, double e2, double e3, double e4, double e5, double e6, double e7, double e8);
    /// Places a, b, c side by side: element (i, 0) = a[i], (i, 1) = b[i],
    /// (i, 2) = c[i], so that M * v = v[0] a + v[1] b + v[2] c.
    Matrix3x3(const Vector3D &a, const Vector3D &b, const Vector3D &c);
    /// Value semantics: copies are independent values.
    Matrix3x3(const Matrix3x3 &other);
    Matrix3x3(const Matrix<3, 3> &other); ///< takes the elements of a plain matrix
    ///@{
    /// Value semantics: copies are independent values.
    Matrix3x3 &operator=(const Matrix3x3 &other);
    ~Matrix3x3() override;
    ///@}

    double determinant() const; ///< the determinant

    /// The inverse (adjugate over determinant); a determinant of exactly 0
    /// gives the identity with *ok false. ok may be null. The receiver is
    /// not changed.
    Matrix3x3 invert(bool *ok = nullptr) const;

    Matrix3x3 &operator*=(double s); ///< every element times s
    /// Makes the receiver receiver * b.
    Matrix3x3 &operator*=(const Matrix3x3 &b);
};

/// (A * B)(i, j) = sum over k of A(i, k) * B(k, j); an exact identity
/// factor gives a copy of the other one.
LUMETRA_EXPORT Matrix3x3 operator*(const Matrix3x3 &a, const Matrix3x3 &b);
/// r[i] = sum over j of M(i, j) * v[j].
LUMETRA_EXPORT Vector3D operator*(const Matrix3x3 &m, const Vector3D &v);

#endif // LUMETRA_LINALG_MATRIX3X3_H
