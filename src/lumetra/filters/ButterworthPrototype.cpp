#include "ButterworthPrototype_p.h"

#include "lumetra/internal/Constants_p.h"

#include <cmath>

namespace Lumetra {

namespace {

using Internal::kPi;

// Pole k of n on the unit circle, k < n / 2 in the upper left quadrant.
std::complex<double> unitPole(int k, int order)
{
    return std::polar(1.0, kPi * (2.0 * k + order + 1.0) / (2.0 * order));
}

PoleZeroLayout layout(int order, double poleRadius, double zeroRadius, bool allPole)
{
    PoleZeroLayout roots;
    if (order < 1)
        return roots;
    roots.reserve(static_cast<size_t>((order + 1) / 2));
    for (int k = 0; k < order / 2; ++k) {
        const std::complex<double> p = unitPole(k, order);
        roots.push_back(PoleZeroPair::conjugates(poleRadius * p, allPole ? PoleZeroPair::infinity() : zeroRadius * p));
    }
    if (order % 2 == 1)
        roots.push_back(
            PoleZeroPair::single(-poleRadius, allPole ? PoleZeroPair::infinity() : std::complex<double>(-zeroRadius)));
    return roots;
}

} // namespace

PoleZeroLayout ButterworthPrototype::lowPass(int order)
{
    return layout(order, 1.0, 0.0, true);
}

PoleZeroLayout ButterworthPrototype::lowShelf(int order, double gainDb)
{
    // g^(2n) = 10^(gainDb / 20)
    const double g = std::pow(10.0, gainDb / (40.0 * order));
    return layout(order, 1.0 / g, g, false);
}

} // namespace Lumetra
