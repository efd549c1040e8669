#ifndef LUMETRA_FILTERS_BUTTERWORTHPROTOTYPE_P_H
#define LUMETRA_FILTERS_BUTTERWORTHPROTOTYPE_P_H

#include "PoleZeroPair_p.h"

namespace Lumetra {

// Analog Butterworth prototypes normalised to a cutoff of 1 rad/s.
//
// The low-pass prototype of order n has its poles evenly spaced on the left
// half of the unit circle, at exp(i*pi*(2k + n + 1) / (2n)) for k = 0 ... n-1,
// and all zeros at infinity: |H(i w)|^2 = 1 / (1 + w^(2n)).
//
// The low shelf of order n and gain G (linear, from decibels) scales the same
// angles to poles of radius 1/g and zeros of radius g, g = G^(1/(2n)):
// |H(i w)|^2 = (w^(2n) + G) / (w^(2n) + 1/G), which is G^2 at w = 0, 1 at
// w = infinity and G (half the gain in decibels) at the cutoff.
class ButterworthPrototype
{
public:
    static PoleZeroLayout lowPass(int order);
    static PoleZeroLayout lowShelf(int order, double gainDb);
};

} // namespace Lumetra

#endif
