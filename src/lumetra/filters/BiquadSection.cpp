#include "BiquadSection_p.h"

#include <cmath>

namespace Lumetra {

namespace {

// Coefficients c1, c2 of (1 - r1 z^-1)(1 - r2 z^-1) = 1 + c1 z^-1 + c2 z^-2.
// The roots are conjugate or both real, so the imaginary parts cancel.
void monic(PoleZeroPair::Complex r1, PoleZeroPair::Complex r2, double *c1, double *c2)
{
    *c1 = -(r1 + r2).real();
    *c2 = (r1 * r2).real();
}

} // namespace

BiquadSection::BiquadSection(double b0, double b1, double b2, double a1, double a2)
    : m_b0(b0)
    , m_b1(b1)
    , m_b2(b2)
    , m_a1(a1)
    , m_a2(a2)
{
}

BiquadSection BiquadSection::fromRoots(const PoleZeroPair &roots)
{
    if (roots.isSingle())
        return BiquadSection(1.0, -roots.zero1.real(), 0.0, -roots.pole1.real(), 0.0);
    BiquadSection section;
    monic(roots.zero1, roots.zero2, &section.m_b1, &section.m_b2);
    monic(roots.pole1, roots.pole2, &section.m_a1, &section.m_a2);
    return section;
}

double BiquadSection::b0() const
{
    return m_b0;
}

double BiquadSection::b1() const
{
    return m_b1;
}

double BiquadSection::b2() const
{
    return m_b2;
}

double BiquadSection::a1() const
{
    return m_a1;
}

double BiquadSection::a2() const
{
    return m_a2;
}

BiquadSection::Complex BiquadSection::response(double w) const
{
    const Complex z1 = std::polar(1.0, -w);
    const Complex z2 = z1 * z1;
    return (m_b0 + m_b1 * z1 + m_b2 * z2) / (1.0 + m_a1 * z1 + m_a2 * z2);
}

void BiquadSection::scale(double factor)
{
    m_b0 *= factor;
    m_b1 *= factor;
    m_b2 *= factor;
}

bool BiquadSection::isFinite() const
{
    return std::isfinite(m_b0) && std::isfinite(m_b1) && std::isfinite(m_b2) && std::isfinite(m_a1)
        && std::isfinite(m_a2);
}

void BiquadSection::process(double *data, int count) const
{
    const double b0 = m_b0;
    const double b1 = m_b1;
    const double b2 = m_b2;
    const double a1 = m_a1;
    const double a2 = m_a2;
    double w1 = 0.0;
    double w2 = 0.0;
    for (int i = 0; i < count; ++i) {
        const double w = data[i] - a1 * w1 - a2 * w2;
        data[i] = b0 * w + b1 * w1 + b2 * w2;
        w2 = w1;
        w1 = w;
    }
}

} // namespace Lumetra
