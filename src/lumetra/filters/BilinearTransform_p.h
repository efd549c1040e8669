#ifndef LUMETRA_FILTERS_BILINEARTRANSFORM_P_H
#define LUMETRA_FILTERS_BILINEARTRANSFORM_P_H

#include "PoleZeroPair_p.h"

namespace Lumetra {

// The bilinear transform z = (1 + s) / (1 - s) with frequency prewarping.
//
// An analog design whose critical frequencies are prewarped to
// tan(pi f / fs) maps onto a digital design with exactly those critical
// frequencies f: the analog axis w = tan(pi f / fs) becomes the digital
// frequency f, and w = infinity becomes the Nyquist frequency (z = -1).
class BilinearTransform
{
public:
    using Complex = PoleZeroPair::Complex;

    // tan(pi * frequency / samplingRate)
    static double prewarp(double frequency, double samplingRate);
    static Complex toZ(Complex s);
    static PoleZeroLayout toDigital(const PoleZeroLayout &analog);
};

} // namespace Lumetra

#endif
