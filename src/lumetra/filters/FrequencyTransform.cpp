#include "FrequencyTransform_p.h"

#include <cmath>

namespace Lumetra {

namespace {

using Complex = PoleZeroPair::Complex;

Complex scaled(Complex root, double factor)
{
    return PoleZeroPair::isInfinite(root) ? root : root * factor;
}

Complex inverted(Complex root, double factor)
{
    if (PoleZeroPair::isInfinite(root))
        return 0.0;
    if (root == 0.0)
        return PoleZeroPair::infinity();
    return factor / root;
}

// The two roots of s^2 - b s + c = 0.
void quadraticRoots(Complex b, double c, Complex *first, Complex *second)
{
    const Complex half = 0.5 * b;
    const Complex root = std::sqrt(half * half - c);
    *first = half + root;
    *second = half - root;
}

// Each prototype pole p becomes the two roots of s^2 - q(p) s + w0^2, where
// q(p) = p B for the band-pass and B / p for the band-stop transformation.
// A conjugate pair gives two conjugate pairs; a real pole gives one pair,
// either conjugate or of two real roots.
template <typename Coefficient>
PoleZeroLayout bandTransform(const PoleZeroLayout &prototype, double lowEdge, double highEdge, Coefficient coefficient,
                             Complex zero1, Complex zero2)
{
    const double w0Squared = lowEdge * highEdge;
    const double width = highEdge - lowEdge;
    PoleZeroLayout result;
    result.reserve(2 * prototype.size());
    for (const PoleZeroPair &section : prototype) {
        Complex a;
        Complex b;
        quadraticRoots(coefficient(section.pole1, width), w0Squared, &a, &b);
        if (section.isSingle()) {
            result.push_back(PoleZeroPair::pair(a, zero1, b, zero2));
            continue;
        }
        if (section.pole2 == std::conj(section.pole1) && section.pole1.imag() != 0.0) {
            // The conjugate pole gives the conjugate roots.
            result.push_back(PoleZeroPair::pair(a, zero1, std::conj(a), zero2));
            result.push_back(PoleZeroPair::pair(b, zero1, std::conj(b), zero2));
            continue;
        }
        // Two real poles: each gives its own pair of roots.
        result.push_back(PoleZeroPair::pair(a, zero1, b, zero2));
        quadraticRoots(coefficient(section.pole2, width), w0Squared, &a, &b);
        result.push_back(PoleZeroPair::pair(a, zero1, b, zero2));
    }
    return result;
}

} // namespace

PoleZeroLayout FrequencyTransform::toLowPass(const PoleZeroLayout &prototype, double cutoff)
{
    PoleZeroLayout result = prototype;
    for (PoleZeroPair &section : result) {
        section.pole1 = scaled(section.pole1, cutoff);
        section.zero1 = scaled(section.zero1, cutoff);
        section.pole2 = scaled(section.pole2, cutoff);
        section.zero2 = scaled(section.zero2, cutoff);
    }
    return result;
}

PoleZeroLayout FrequencyTransform::toHighPass(const PoleZeroLayout &prototype, double cutoff)
{
    PoleZeroLayout result = prototype;
    for (PoleZeroPair &section : result) {
        section.pole1 = inverted(section.pole1, cutoff);
        section.zero1 = inverted(section.zero1, cutoff);
        if (!section.isSingle()) {
            section.pole2 = inverted(section.pole2, cutoff);
            section.zero2 = inverted(section.zero2, cutoff);
        }
    }
    return result;
}

PoleZeroLayout FrequencyTransform::toBandPass(const PoleZeroLayout &prototype, double lowEdge, double highEdge)
{
    return bandTransform(
        prototype, lowEdge, highEdge, [](Complex pole, double width) { return pole * width; }, Complex(0.0),
        PoleZeroPair::infinity());
}

PoleZeroLayout FrequencyTransform::toBandStop(const PoleZeroLayout &prototype, double lowEdge, double highEdge)
{
    const double w0 = std::sqrt(lowEdge * highEdge);
    return bandTransform(
        prototype, lowEdge, highEdge, [](Complex pole, double width) { return width / pole; }, Complex(0.0, w0),
        Complex(0.0, -w0));
}

} // namespace Lumetra
