// Concurrent const use of the vectors and matrices (see ConcurrencyTestSupport.h).

#include "ConcurrencyTestSupport.h"

#include <lumetra/linalg/Matrix.h>
#include <lumetra/linalg/Matrix2x2.h>
#include <lumetra/linalg/Matrix3x3.h>
#include <lumetra/linalg/Vector.h>
#include <lumetra/linalg/Vector2D.h>
#include <lumetra/linalg/Vector3D.h>

using concurrency::Fingerprint;

TEST(LinalgConcurrency, VectorsAndMatrices)
{
    concurrency::expectConcurrentConstUse<Matrix3x3>(
        [] { return Matrix3x3(0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505); },
        [](const Matrix3x3 &m) {
            bool ok = false;
            const Matrix3x3 inverse = m.invert(&ok);
            const Vector3D v = m * Vector3D(1, 2, 3);
            const Matrix3x3 product = m * inverse;
            const Matrix<3, 3> t = m.transpose();
            return Fingerprint{m.determinant(),
                               double(ok),
                               inverse(0, 0),
                               inverse(2, 1),
                               v.x(),
                               v.z(),
                               product(1, 1),
                               t(0, 2),
                               m.m(1, 2),
                               double(m.isIdentity()),
                               double(m == Matrix3x3(m)),
                               m.row(1)[2],
                               m.column(2)[0],
                               m.diagonal()[1]};
        });
    concurrency::expectConcurrentConstUse<Matrix2x2>([] { return Matrix2x2(2.0, 1.0, 1.0, 3.0); },
                                                     [](const Matrix2x2 &m) {
                                                         bool ok = false;
                                                         const Matrix<2, 2> inverse = m.invert(&ok);
                                                         return Fingerprint{m.determinant(), double(ok),
                                                                            inverse(0, 0),   inverse(1, 0),
                                                                            m(1, 1),         double(m == Matrix2x2(m))};
                                                     });
    concurrency::expectConcurrentConstUse<Vector3D>(
        [] { return Vector3D(1.5, -2.0, 3.25); },
        [](const Vector3D &v) {
            return Fingerprint{v.x(), v.y(), v.z(), v.m(1), v[2], double(v.isEmpty()), double(v == Vector3D(v))};
        });
    concurrency::expectConcurrentConstUse<Vector2D>(
        [] { return Vector2D(1.5, -2.0); },
        [](const Vector2D &v) {
            return Fingerprint{v.x(), v.y(), v.m(0), double(v.isEmpty()), double(v == Vector2D(v))};
        });
}
