#ifndef LUMETRA_FILTERS_FREQUENCYTRANSFORM_P_H
#define LUMETRA_FILTERS_FREQUENCYTRANSFORM_P_H

#include "PoleZeroPair_p.h"

namespace Lumetra {

// Analog frequency transformations of a prototype normalised to 1 rad/s.
//
// Frequencies are angular, in the units of the prewarped bilinear transform
// (see BilinearTransform). The band transformations take the edges w1 < w2 of
// the band; they centre it at the geometric mean w0 = sqrt(w1 w2) with width
// B = w2 - w1, so that the edges keep the prototype's response at its cutoff.
// They double the number of poles and accept all-pole prototypes only.
class FrequencyTransform
{
public:
    using Complex = PoleZeroPair::Complex;

    // s -> s / w
    static PoleZeroLayout toLowPass(const PoleZeroLayout &prototype, double cutoff);
    // s -> w / s
    static PoleZeroLayout toHighPass(const PoleZeroLayout &prototype, double cutoff);
    // s -> (s^2 + w0^2) / (B s); every section gets one zero at 0 and one at
    // infinity.
    static PoleZeroLayout toBandPass(const PoleZeroLayout &prototype, double lowEdge, double highEdge);
    // s -> B s / (s^2 + w0^2); every section gets the zeros +-i w0.
    static PoleZeroLayout toBandStop(const PoleZeroLayout &prototype, double lowEdge, double highEdge);
};

} // namespace Lumetra

#endif
