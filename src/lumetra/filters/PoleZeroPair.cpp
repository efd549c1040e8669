#include "PoleZeroPair_p.h"

#include <cmath>
#include <limits>

namespace Lumetra {

PoleZeroPair PoleZeroPair::single(Complex pole, Complex zero)
{
    PoleZeroPair p;
    p.pole1 = pole;
    p.zero1 = zero;
    p.pole2 = 0.0;
    p.zero2 = 0.0;
    p.m_single = true;
    return p;
}

PoleZeroPair PoleZeroPair::pair(Complex pole1, Complex zero1, Complex pole2, Complex zero2)
{
    PoleZeroPair p;
    p.pole1 = pole1;
    p.zero1 = zero1;
    p.pole2 = pole2;
    p.zero2 = zero2;
    return p;
}

PoleZeroPair PoleZeroPair::conjugates(Complex pole, Complex zero)
{
    return pair(pole, zero, std::conj(pole), std::conj(zero));
}

PoleZeroPair::Complex PoleZeroPair::infinity()
{
    return Complex(std::numeric_limits<double>::infinity(), 0.0);
}

bool PoleZeroPair::isInfinite(Complex value)
{
    return std::isinf(value.real()) || std::isinf(value.imag());
}

bool PoleZeroPair::isSingle() const
{
    return m_single;
}

} // namespace Lumetra
