#include "BilinearTransform_p.h"

#include "lumetra/internal/Constants_p.h"

#include <cmath>

namespace Lumetra {

namespace {

using Internal::kPi;

} // namespace

double BilinearTransform::prewarp(double frequency, double samplingRate)
{
    return std::tan(kPi * frequency / samplingRate);
}

BilinearTransform::Complex BilinearTransform::toZ(Complex s)
{
    if (PoleZeroPair::isInfinite(s))
        return -1.0;
    return (1.0 + s) / (1.0 - s);
}

PoleZeroLayout BilinearTransform::toDigital(const PoleZeroLayout &analog)
{
    PoleZeroLayout digital = analog;
    for (PoleZeroPair &section : digital) {
        section.pole1 = toZ(section.pole1);
        section.zero1 = toZ(section.zero1);
        if (!section.isSingle()) {
            section.pole2 = toZ(section.pole2);
            section.zero2 = toZ(section.zero2);
        }
    }
    return digital;
}

} // namespace Lumetra
