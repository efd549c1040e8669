#ifndef LUMETRA_FILTERS_BIQUADSECTION_P_H
#define LUMETRA_FILTERS_BIQUADSECTION_P_H

#include "PoleZeroPair_p.h"

namespace Lumetra {

// A second-order section
//
//            b0 + b1 z^-1 + b2 z^-2
//     H(z) = ----------------------
//             1 + a1 z^-1 + a2 z^-2
//
// run in direct form II: one state line w with w[n] = x[n] - a1 w[n-1] -
// a2 w[n-2] and y[n] = b0 w[n] + b1 w[n-1] + b2 w[n-2]. A first-order
// section has b2 = a2 = 0. The default section passes its input through.
class BiquadSection
{
public:
    using Complex = PoleZeroPair::Complex;

    BiquadSection() = default;
    BiquadSection(double b0, double b1, double b2, double a1, double a2);
    // Monic numerator and denominator from digital roots.
    static BiquadSection fromRoots(const PoleZeroPair &roots);

    double b0() const;
    double b1() const;
    double b2() const;
    double a1() const;
    double a2() const;

    // H(e^(i w)) at w radians per sample.
    Complex response(double w) const;
    // Multiplies the numerator by factor.
    void scale(double factor);
    bool isFinite() const;

    // Filters data[0] ... data[count - 1] in place, first to last, from a zero
    // state.
    void process(double *data, int count) const;

private:
    double m_b0 = 1.0;
    double m_b1 = 0.0;
    double m_b2 = 0.0;
    double m_a1 = 0.0;
    double m_a2 = 0.0;
};

} // namespace Lumetra

#endif
