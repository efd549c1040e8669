#include "lumetra/internal/HalfArea_p.h"

#include <algorithm>
#include <cstdint>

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
        for (int j = 0; j < 100; ++j) {
            total += step;
            if (total >= half) {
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
