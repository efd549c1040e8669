#ifndef LUMETRA_FILTERS_POLEZEROPAIR_P_H
#define LUMETRA_FILTERS_POLEZEROPAIR_P_H

#include <complex>
#include <vector>

namespace Lumetra {

// Up to two poles with their zeros, in the s plane or in the z plane: the
// roots of one section of a cascade.
//
// Two poles are either a complex-conjugate pair or two real values, and so
// are the two zeros; the section then has real coefficients. A single pair
// holds one real pole and one real zero (a first-order section). A zero at
// infinity (an analog all-pole response) is written as infinity().
class PoleZeroPair
{
public:
    using Complex = std::complex<double>;

    static PoleZeroPair single(Complex pole, Complex zero);
    static PoleZeroPair pair(Complex pole1, Complex zero1, Complex pole2, Complex zero2);
    // The pole and zero with their complex conjugates.
    static PoleZeroPair conjugates(Complex pole, Complex zero);

    static Complex infinity();
    static bool isInfinite(Complex value);

    bool isSingle() const;

    Complex pole1;
    Complex zero1;
    Complex pole2;
    Complex zero2;

private:
    bool m_single = false;
};

// The roots of a whole design, one entry per section.
using PoleZeroLayout = std::vector<PoleZeroPair>;

} // namespace Lumetra

#endif
