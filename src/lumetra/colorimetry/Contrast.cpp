#include <lumetra/colorimetry/Contrast.h>

#include "FiniteResult_p.h"

#include <lumetra/colorimetry/Tristimulus.h>

#include <cmath>

namespace Lumetra {

// The zero tests are exact; a denominator that is not zero but so small
// (or a numerator so large) that the quotient overflows gives the same 0 as
// a zero denominator. A quotient that overflows only on the way (100 (a - b)
// above the double range) is taken in smaller steps first.

double Contrast::contrastRatio(double a, double b)
{
    if (b == 0.0)
        return 0.0;
    return finiteOr(a / b, 0.0);
}

double Contrast::depthOfModulation(double a, double b)
{
    const double sum = a + b;
    if (sum == 0.0)
        return 0.0;
    const double result = 100.0 * (a - b) / sum;
    return std::isfinite(result) ? result : finiteOr(100.0 * (a / sum - b / sum), 0.0);
}

double Contrast::rasterModulation(double a, double b)
{
    if (a == 0.0)
        return 0.0;
    const double result = 100.0 * (a - b) / a;
    return std::isfinite(result) ? result : finiteOr(100.0 * (1.0 - b / a), 0.0);
}

double Contrast::contrastRatio(const Tristimulus &a, const Tristimulus &b)
{
    return contrastRatio(a.Y(), b.Y());
}

double Contrast::depthOfModulation(const Tristimulus &a, const Tristimulus &b)
{
    return depthOfModulation(a.Y(), b.Y());
}

double Contrast::rasterModulation(const Tristimulus &a, const Tristimulus &b)
{
    return rasterModulation(a.Y(), b.Y());
}

} // namespace Lumetra
