#include "lumetra/internal/HalfArea_p.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Lumetra {
namespace Internal {

bool halfAreaWindow(const double *values, int size, int first, int last, int halfWidth, int *lo, int *hi)
{
    if (static_cast<std::int64_t>(last) - first + 1 <= 0 || halfWidth < 0 || size <= 0)
        return false;
    const int start = std::max(first, 0);
    const int end = std::min(last, size - 1);
    if (start > end)
        return false;

    int peak = start;
    for (int i = start + 1; i <= end; ++i) {
        if (values[i] > values[peak])
            peak = i;
    }
    *lo = static_cast<int>(std::max<std::int64_t>(static_cast<std::int64_t>(peak) - halfWidth, start));
    *hi = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(peak) + halfWidth, end));
    return true;
}

namespace {

constexpr int kHundredths = 100;

// Adds step to total up to count times, one addition at a time as the walk
// does, stopping at the first sum that reaches half; returns the number of
// additions made (the last one reaching half when it is below count).
int addSerially(double &total, double step, double half, int count)
{
    for (int j = 0; j < count; ++j) {
        total += step;
        if (total >= half)
            return j;
    }
    return count;
}

// The same additions, computed in closed form where that is exact, so that
// a bin costs a few operations per binade of the running sum instead of a
// chain of 100 dependent additions. While the sum T stays within one binade
// [2^(E-1), 2^E), it is a multiple of u = 2^(E-53), and T + step rounds to
// T + r with r = step rounded to a multiple of u, the same r for every
// addition unless step / u lies exactly halfway between two multiples (a
// tie, rounded to even, which depends on T): so k additions give exactly
// T + k r, in integer units of u. Ties, sums outside the normal range and
// steps that are not positive numbers are added one by one. Returns as
// addSerially does, with total the sum after the additions made.
// 2^e for -1022 <= e <= 1023, from its bit pattern (a multiplication by it
// is exact while the product stays normal).
double powerOfTwo(int e)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(e + 1023) << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The exponent E of a positive normal x = f 2^E with 0.5 <= f < 1, as frexp gives it.
int binadeExponent(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return static_cast<int>((bits >> 52) & 0x7ff) - 1022;
}

int addInClosedForm(double &total, double step, double half, int count)
{
    constexpr double kUnitsPerBinade = 9007199254740992.0; // 2^53
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(half))
        return addSerially(total, step, half, count);
    int j = 0;
    while (j < count) {
        if (!(total >= DBL_MIN) || !std::isfinite(total)) {
            // 0 (the first addition of a walk) or a sum outside the normal range.
            total += step;
            if (total >= half)
                return j;
            ++j;
            continue;
        }
        // total is normal: its unit 2^(E - 53) lies in -1074 ... 971, and
        // 2^(53 - E) in -970 ... 1023 (E in -1021 ... 1024).
        const int unitExponent = binadeExponent(total) - 53;
        const double toUnits = powerOfTwo(-unitExponent);
        const double unit = unitExponent >= -1022 ? powerOfTwo(unitExponent) : 0.0;
        // In units of u: total is the integer a, step is q, half is h.
        const double a = total * toUnits;
        const double q = step * toUnits;
        const double h = half * toUnits;
        const double m = std::nearbyint(q);
        if (unit == 0.0 || q - std::floor(q) == 0.5 || q * unit != step || h * unit != half || m >= kUnitsPerBinade) {
            // A tie, a step or half whose scaling is not exact, or a step beyond the binade.
            total += step;
            if (total >= half)
                return j;
            ++j;
            continue;
        }
        if (m == 0) {
            // The step is below half a unit: the sum no longer moves.
            if (total >= half)
                return j;
            return count;
        }
        // Additions that keep the sum inside the binade (a + k m < 2^53).
        const double inside = std::floor((kUnitsPerBinade - 1 - a) / m);
        // The first addition whose sum reaches half: a + k m >= h.
        const double needed = h <= a ? 1.0 : std::ceil((std::ceil(h) - a) / m);
        const double left = count - j;
        const double k = std::min(std::min(inside, needed), left);
        if (k < 1) {
            // The next addition leaves the binade.
            total += step;
            if (total >= half)
                return j;
            ++j;
            continue;
        }
        // Guard the division's rounding: step back while k additions would
        // already leave the binade or reach half before the kth.
        double kk = k;
        while (kk > 1 && (a + kk * m >= kUnitsPerBinade || a + (kk - 1) * m >= h))
            kk -= 1;
        const double sum = a + kk * m;
        if (sum >= kUnitsPerBinade) {
            total += step;
            if (total >= half)
                return j;
            ++j;
            continue;
        }
        total = sum * unit;
        j += static_cast<int>(kk);
        if (total >= half)
            return j - 1;
    }
    return count;
}

} // namespace

HalfAreaCrossing halfAreaCrossing(const double *values, int lo, int hi, HalfAreaTenth tenth)
{
    HalfAreaCrossing crossing;
    double sum = 0.0;
    for (int i = lo; i <= hi; ++i)
        sum += values[i];
    // Halving is exact: sum / 2 and 0.5 * sum are the same number.
    const double half = sum / 2;

    double total = 0.0;
    for (int i = lo; i <= hi; ++i) {
        const double step = values[i] / 100;
        const int j = addInClosedForm(total, step, half, kHundredths);
        if (j < kHundredths) {
            total -= step;
            const double subStep = tenth == HalfAreaTenth::SampleOverThousand ? values[i] / 1000 : step / 10;
            int k = 0;
            for (; k < 10; ++k) {
                total += subStep;
                if (total >= half)
                    break;
            }
            crossing.found = true;
            crossing.bin = i;
            crossing.hundredth = j;
            crossing.tenth = k;
            return crossing;
        }
    }
    return crossing;
}

double halfAreaPosition(const double *values, int size, int first, int last, int halfWidth, HalfAreaTenth tenth,
                        bool *found)
{
    if (found)
        *found = false;
    int lo = 0;
    int hi = 0;
    if (!halfAreaWindow(values, size, first, last, halfWidth, &lo, &hi))
        return 0.0;
    const HalfAreaCrossing crossing = halfAreaCrossing(values, lo, hi, tenth);
    if (!crossing.found)
        return 0.0;
    if (found)
        *found = true;
    return crossing.position();
}

} // namespace Internal
} // namespace Lumetra
