// Generated from the coefficients of IEC TR 61547-1:2015 equation (A.5) by
// scripts/light_flickermeter_reference.py --roots (scipy.signal.tf2zpk); do
// not edit.

#ifndef LUMETRA_TEMPORAL_LIGHTFLICKERWEIGHTING_P_H
#define LUMETRA_TEMPORAL_LIGHTFLICKERWEIGHTING_P_H

namespace Lumetra {
namespace LightFlickerWeighting {

// (0.041661 s^4 + 44.758 s^3 + 2715.6 s^2 + 29839 s)
//   / (s^4 + 196.32 s^3 + 11781 s^2 + 534820 s + 3505380), s in rad/s, is
// kGain (s - z1)(s - z2)(s - z3)(s - z4) / ((s - p)(s - conj p)(s - r1)(s - r2)).
constexpr double kGain = 0.041661;
// Section 1: the complex pole p with its conjugate, the zeros z1 and z2.
constexpr double kComplexPoleReal = -25.508029474238946;
constexpr double kComplexPoleImaginary = 51.556505158230244;
constexpr double kZero1 = 0.0;
constexpr double kZero2 = -14.325108239834963;
// Section 2: the real poles r1 and r2 in order of size, the zeros z3 and z4.
constexpr double kRealPole1 = -7.699095029783818;
constexpr double kRealPole2 = -137.60484602173824;
constexpr double kZero3 = -49.47718123779619;
constexpr double kZero4 = -1010.5358205053265;

} // namespace LightFlickerWeighting
} // namespace Lumetra

#endif
