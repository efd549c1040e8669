#ifndef LUMETRA_COLORIMETRY_FINITERESULT_P_H
#define LUMETRA_COLORIMETRY_FINITERESULT_P_H

// Private to the library: not installed.
//
// A division guarded only against an exact zero still overflows for a
// divisor of 5e-324 (or a huge dividend): finite input would give an
// infinity, or NaN from 0 * inf. These helpers let a conversion hand back its
// result only when it is finite, and otherwise the result it gives for a
// zero denominator.

#include <QPointF>

#include <cmath>

namespace Lumetra {

inline bool isFinitePair(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// (a, b), or the null point (0, 0) when either is not finite.
inline QPointF finitePointOrNull(double a, double b)
{
    return isFinitePair(a, b) ? QPointF(a, b) : QPointF(0.0, 0.0);
}

inline double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// sqrt(a² + b² + c²) as written, and where the squares overflow although
// the length does not, the length taken with the largest term scaled out.
inline double euclideanLength(double a, double b, double c)
{
    const double plain = std::sqrt(a * a + b * b + c * c);
    if (std::isfinite(plain))
        return plain;
    const double s = std::fmax(std::fabs(a), std::fmax(std::fabs(b), std::fabs(c)));
    if (!(s > 0.0) || !std::isfinite(s))
        return plain;
    const double x = a / s;
    const double y = b / s;
    const double z = c / s;
    return s * std::sqrt(x * x + y * y + z * z);
}

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_FINITERESULT_P_H
