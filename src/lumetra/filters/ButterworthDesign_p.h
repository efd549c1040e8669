#ifndef LUMETRA_FILTERS_BUTTERWORTHDESIGN_P_H
#define LUMETRA_FILTERS_BUTTERWORTHDESIGN_P_H

#include "BiquadCascade_p.h"

#include <optional>

namespace Lumetra {

// Digital Butterworth filters as cascades of second-order sections.
//
// The analog prototype of the given order (ButterworthPrototype) is moved to
// the prewarped critical frequencies (FrequencyTransform) and mapped with the
// bilinear transform (BilinearTransform), the design scipy.signal.butter
// makes. Band designs put their edges at frequency -+ bandwidth / 2 and so
// have twice the order in poles. Every section is scaled to unit gain where
// the design has it: at 0 Hz for the low-pass and band-stop, at the Nyquist
// frequency for the high-pass and low shelf (whose gain at 0 Hz is then the
// shelf gain), at the band centre for the band-pass.
//
// A cutoff exactly at the Nyquist frequency takes the limit of the design as
// the cutoff approaches it: the low-pass passes everything, the high-pass
// passes nothing and the low shelf applies its gain to every frequency. So
// does a band edge at or beyond 0 Hz or the Nyquist frequency: a band-pass
// without its upper edge is a high-pass at its lower edge, without its lower
// edge a low-pass at its upper edge, without both the identity; a band-stop
// becomes the complementary low-pass, high-pass or zero.
class ButterworthDesign
{
public:
    enum class Response { LowPass, HighPass, BandPass, BandStop, LowShelf };

    static constexpr int kMinimumOrder = 1;
    static constexpr int kMaximumOrder = 50;

    // The cascade for a response of the given order at samplingRate (Hz):
    // frequency is the cutoff or band centre in Hz, parameter the bandwidth in
    // Hz (band designs) or the shelf gain in decibels (low shelf), unused
    // otherwise. Nothing comes back when no stable design exists: a sampling
    // rate that is not a positive finite number, an order outside 1 ... 50, a
    // cutoff outside (0, samplingRate / 2], a bandwidth that is not positive,
    // a band whose upper edge is not above 0 Hz, a shelf gain that is not a
    // finite nonzero factor, or sections that round to instability.
    static std::optional<BiquadCascade> design(Response response, double samplingRate, int order, double frequency,
                                               double parameter);
};

} // namespace Lumetra

#endif
