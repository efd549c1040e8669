#ifndef LUMETRA_COLORIMETRY_CIE1976_P_H
#define LUMETRA_COLORIMETRY_CIE1976_P_H

// Not installed: the CIE 1976 formulas that CIELAB and CIELUV share (Lab.cpp,
// Luv.cpp).

#include "lumetra/internal/Constants_p.h"

#include <cmath>

namespace Lumetra {

namespace cie1976 {

// Limit of the cube-root branch and slope of the linear branch near black,
// in the rounded form CIE 15.2 (1986) publishes them.
constexpr double kEpsilon = 0.008856;
constexpr double kKappa = 903.3;
constexpr double kLinearSlope = 7.787;
constexpr double kLinearOffset = 16.0 / 116.0;
// 2π, exactly twice the double nearest π.
constexpr double kTwoPi = 2 * Internal::kPi;
static_assert(kTwoPi == 6.283185307179586476925286766559, "2π as a double");

// L* of a luminance ratio Y/Yn (CIELAB and CIELUV alike).
inline double lightness(double t)
{
    return t > kEpsilon ? 116.0 * std::cbrt(t) - 16.0 : kKappa * t;
}

// The compressed ratio f(t) of CIE 15 from which CIELAB forms L*, a* and b*:
// the cube root of a tristimulus ratio X/Xn, Y/Yn or Z/Zn, linear near black.
inline double compressedRatio(double t)
{
    return t > kEpsilon ? std::cbrt(t) : kLinearSlope * t + kLinearOffset;
}

// Angle of (p, q) from the +p axis towards +q, in [0, 2π); 0 for the origin.
inline double hueAngle(double p, double q)
{
    if (p == 0.0 && q == 0.0)
        return 0.0;
    double h = std::atan2(q, p);
    if (h < 0.0)
        h += kTwoPi;
    // atan2 gives -0 for (p > 0, -0), and a tiny negative angle can round up
    // to 2π itself: both belong to 0.
    if (h >= kTwoPi || h == 0.0)
        h = 0.0;
    return h;
}

// ΔH from the differences of the two opponent coordinates and of the
// chromas: ±√|Δp² + Δq² − ΔC²|, negative when the radicand is.
inline double hueDifference(double dp, double dq, double dC)
{
    const double c = dp * dp + dq * dq - dC * dC;
    if (!std::isfinite(c)) {
        // The squares overflow (differences above 1e154): the same with the
        // largest difference scaled out.
        const double s = std::fmax(std::fabs(dp), std::fmax(std::fabs(dq), std::fabs(dC)));
        if (s > 0.0 && std::isfinite(s)) {
            const double p = dp / s;
            const double q = dq / s;
            const double r = dC / s;
            const double scaled = p * p + q * q - r * r;
            const double h = s * std::sqrt(std::fabs(scaled));
            return scaled < 0.0 ? -h : h;
        }
    }
    const double h = std::sqrt(std::fabs(c));
    return c < 0.0 ? -h : h;
}

} // namespace cie1976

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_CIE1976_P_H
