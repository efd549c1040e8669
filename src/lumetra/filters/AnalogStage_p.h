#ifndef LUMETRA_FILTERS_ANALOGSTAGE_P_H
#define LUMETRA_FILTERS_ANALOGSTAGE_P_H

#include "BiquadCascade_p.h"

#include <optional>

namespace Lumetra {

// An analog filter given by its roots, and its digital realisation.
//
// The stage is gain * prod(s - zero) / prod(s - pole) over the finite roots of
// its sections, s in rad/s (a zero at infinity, PoleZeroPair::infinity(),
// adds no factor). Its realisation at a sampling rate runs the design chain:
// the roots scaled by tan(pi f0 / fs) / (2 pi f0) (FrequencyTransform), so
// that the bilinear transform (BilinearTransform) keeps the prewarp frequency
// f0 exact, the sections of the digital roots (BiquadSection) in series
// (BiquadCascade), and the first section's numerator scaled so that the
// digital magnitude at the match frequency is the analog one.
class AnalogStage
{
public:
    using Complex = PoleZeroPair::Complex;

    AnalogStage(PoleZeroLayout roots, double gain, double prewarpFrequency, double matchFrequency);

    // A Butterworth low-pass of the given order with its corner (Hz) as the
    // prewarp frequency and unit gain at 0 Hz, matched there.
    static AnalogStage butterworthLowPass(int order, double corner);
    // A Butterworth high-pass of the given order with its corner (Hz) as the
    // prewarp frequency and unit gain at infinity, matched at matchFrequency.
    static AnalogStage butterworthHighPass(int order, double corner, double matchFrequency);

    const PoleZeroLayout &roots() const;
    double prewarpFrequency() const;
    double matchFrequency() const;

    // H(s) of the analog stage.
    Complex response(Complex s) const;

    // The digital cascade at samplingRate (Hz). Nothing comes back for a rate
    // that is not a positive finite number or a prewarp or match frequency
    // outside [0, samplingRate / 2) (the prewarp frequency above 0).
    std::optional<BiquadCascade> realise(double samplingRate) const;

private:
    PoleZeroLayout m_roots;
    double m_gain;
    double m_prewarpFrequency;
    double m_matchFrequency;
};

} // namespace Lumetra

#endif
