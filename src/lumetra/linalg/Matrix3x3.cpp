#include <lumetra/linalg/Matrix3x3.h>

#include <cmath>

Matrix3x3::Matrix3x3() = default;

Matrix3x3::Matrix3x3(double e0, double e1, double e2, double e3, double e4, double e5, double e6, double e7, double e8)
{
    e[0] = e0;
    e[1] = e1;
    e[2] = e2;
    e[3] = e3;
    e[4] = e4;
    e[5] = e5;
    e[6] = e6;
    e[7] = e7;
    e[8] = e8;
}

Matrix3x3::Matrix3x3(const Vector3D &a, const Vector3D &b, const Vector3D &c)
{
    for (int i = 0; i < 3; ++i) {
        e[3 * i + 0] = a[i];
        e[3 * i + 1] = b[i];
        e[3 * i + 2] = c[i];
    }
}

Matrix3x3::Matrix3x3(const Matrix3x3 &other) = default;

Matrix3x3::Matrix3x3(const Matrix<3, 3> &other)
    : Matrix<3, 3>(other)
{
}

Matrix3x3 &Matrix3x3::operator=(const Matrix3x3 &other) = default;

Matrix3x3::~Matrix3x3() = default;

double Matrix3x3::determinant() const
{
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) + e[2] * (e[3] * e[7] - e[4] * e[6]);
}

Matrix3x3 Matrix3x3::invert(bool *ok) const
{
    const double d = determinant();
    if (d == 0.0) {
        if (ok)
            *ok = false;
        return Matrix3x3();
    }
    if (ok)
        *ok = true;
    const double r = 1.0 / d;
    // A subnormal determinant has no finite reciprocal although the inverse
    // itself may be representable: divide by d instead.
    if (!std::isfinite(r) && std::isfinite(d)) {
        return Matrix3x3(
            (e[4] * e[8] - e[5] * e[7]) / d, (e[2] * e[7] - e[1] * e[8]) / d, (e[1] * e[5] - e[2] * e[4]) / d,
            (e[5] * e[6] - e[3] * e[8]) / d, (e[0] * e[8] - e[2] * e[6]) / d, (e[2] * e[3] - e[0] * e[5]) / d,
            (e[3] * e[7] - e[4] * e[6]) / d, (e[1] * e[6] - e[0] * e[7]) / d, (e[0] * e[4] - e[1] * e[3]) / d);
    }
    // Transposed cofactor matrix, scaled by 1/d.
    return Matrix3x3((e[4] * e[8] - e[5] * e[7]) * r, (e[2] * e[7] - e[1] * e[8]) * r, (e[1] * e[5] - e[2] * e[4]) * r,
                     (e[5] * e[6] - e[3] * e[8]) * r, (e[0] * e[8] - e[2] * e[6]) * r, (e[2] * e[3] - e[0] * e[5]) * r,
                     (e[3] * e[7] - e[4] * e[6]) * r, (e[1] * e[6] - e[0] * e[7]) * r, (e[0] * e[4] - e[1] * e[3]) * r);
}

Matrix3x3 &Matrix3x3::operator*=(double s)
{
    Matrix<3, 3>::operator*=(s);
    return *this;
}

Matrix3x3 &Matrix3x3::operator*=(const Matrix3x3 &b)
{
    *this = *this * b;
    return *this;
}

Matrix3x3 operator*(const Matrix3x3 &a, const Matrix3x3 &b)
{
    if (a.isIdentity())
        return b;
    if (b.isIdentity())
        return a;
    Matrix3x3 result;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
            double s = 0.0;
            for (unsigned k = 0; k < 3; ++k)
                s += a.m(i, k) * b.m(k, j);
            result(i, j) = s;
        }
    }
    return result;
}

Vector3D operator*(const Matrix3x3 &m, const Vector3D &v)
{
    Vector3D result;
    for (unsigned i = 0; i < 3; ++i) {
        double s = 0.0;
        for (unsigned j = 0; j < 3; ++j)
            s += m.m(i, j) * v[j];
        result[i] = s;
    }
    return result;
}
