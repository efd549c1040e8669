#include "ButterworthDesign_p.h"

#include "lumetra/internal/Constants_p.h"

#include "BilinearTransform_p.h"
#include "ButterworthPrototype_p.h"
#include "FrequencyTransform_p.h"

#include <cmath>
#include <vector>

namespace Lumetra {

namespace {

using Internal::kPi;
constexpr double kNyquist = 0.5; // in cycles per sample

// Inside the stability triangle |a2| < 1, |a1| < 1 + a2 of the coefficients
// that will actually run (a first-order section has a2 = 0).
bool isStable(const BiquadSection &section)
{
    return std::fabs(section.a2()) < 1.0 && std::fabs(section.a1()) < 1.0 + section.a2();
}

// Sections of the digital roots, each scaled to unit magnitude at
// normalisationFrequency (radians per sample); then the sign is set so that
// the whole cascade has +1 there.
std::optional<BiquadCascade> realise(const PoleZeroLayout &analog, double normalisationFrequency)
{
    std::vector<BiquadSection> sections;
    sections.reserve(analog.size());
    BiquadSection::Complex total = 1.0;
    for (const PoleZeroPair &roots : BilinearTransform::toDigital(analog)) {
        BiquadSection section = BiquadSection::fromRoots(roots);
        const double magnitude = std::abs(section.response(normalisationFrequency));
        if (!(magnitude > 0.0) || !std::isfinite(magnitude))
            return std::nullopt;
        section.scale(1.0 / magnitude);
        if (!section.isFinite() || !isStable(section))
            return std::nullopt;
        total *= section.response(normalisationFrequency);
        sections.push_back(section);
    }
    if (!sections.empty() && total.real() < 0.0)
        sections.front().scale(-1.0);

    BiquadCascade cascade;
    for (const BiquadSection &section : sections)
        cascade.append(section);
    return cascade;
}

// The limit of a low-pass, high-pass or shelf design as its cutoff reaches the
// Nyquist frequency: a constant gain (none for the identity).
BiquadCascade nyquistLimit(ButterworthDesign::Response response, double shelfGain)
{
    BiquadCascade cascade;
    if (response == ButterworthDesign::Response::HighPass)
        cascade.append(BiquadSection(0.0, 0.0, 0.0, 0.0, 0.0));
    else if (response == ButterworthDesign::Response::LowShelf)
        cascade.append(BiquadSection(shelfGain, 0.0, 0.0, 0.0, 0.0));
    return cascade;
}

} // namespace

std::optional<BiquadCascade> ButterworthDesign::design(Response response, double samplingRate, int order,
                                                       double frequency, double parameter)
{
    if (!(samplingRate > 0.0) || !std::isfinite(samplingRate))
        return std::nullopt;
    if (order < kMinimumOrder || order > kMaximumOrder)
        return std::nullopt;

    if (response == Response::BandPass || response == Response::BandStop) {
        const double bandwidth = parameter;
        if (!(bandwidth > 0.0))
            return std::nullopt;
        const double lowEdge = (frequency - 0.5 * bandwidth) / samplingRate;
        const double highEdge = (frequency + 0.5 * bandwidth) / samplingRate;
        if (!(highEdge > 0.0) || !std::isfinite(lowEdge) || !std::isfinite(highEdge))
            return std::nullopt;
        // An edge at or beyond 0 Hz or the Nyquist frequency: the limit of
        // the band design as that edge gets there, as for a low- or
        // high-pass cutoff at the Nyquist frequency. Without its upper edge a
        // band-pass is a high-pass at the lower edge (a band-stop a low-pass),
        // without its lower edge a low-pass at the upper edge (a band-stop a
        // high-pass); without both it passes everything (stops everything).
        const bool lowOut = !(lowEdge > 0.0);
        const bool highOut = !(highEdge < kNyquist);
        const bool pass = response == Response::BandPass;
        if (lowOut && highOut)
            return nyquistLimit(pass ? Response::LowPass : Response::HighPass, 1.0);
        if (highOut)
            return design(pass ? Response::HighPass : Response::LowPass, samplingRate, order, lowEdge * samplingRate,
                          0.0);
        if (lowOut)
            return design(pass ? Response::LowPass : Response::HighPass, samplingRate, order, highEdge * samplingRate,
                          0.0);
        const double w1 = BilinearTransform::prewarp(lowEdge, 1.0);
        const double w2 = BilinearTransform::prewarp(highEdge, 1.0);
        const PoleZeroLayout prototype = ButterworthPrototype::lowPass(order);
        if (response == Response::BandPass) {
            // The prewarped centre w0 = sqrt(w1 w2) is where the band-pass
            // response is 1.
            const double centre = 2.0 * std::atan(std::sqrt(w1 * w2));
            return realise(FrequencyTransform::toBandPass(prototype, w1, w2), centre);
        }
        return realise(FrequencyTransform::toBandStop(prototype, w1, w2), 0.0);
    }

    const double cutoff = frequency / samplingRate;
    if (!(cutoff > 0.0 && cutoff <= kNyquist))
        return std::nullopt;

    double shelfGain = 1.0;
    if (response == Response::LowShelf) {
        shelfGain = std::pow(10.0, parameter / 20.0);
        if (!(shelfGain > 0.0) || !std::isfinite(shelfGain))
            return std::nullopt;
    }
    if (cutoff == kNyquist)
        return nyquistLimit(response, shelfGain);

    const double w = BilinearTransform::prewarp(cutoff, 1.0);
    switch (response) {
    case Response::LowPass:
        return realise(FrequencyTransform::toLowPass(ButterworthPrototype::lowPass(order), w), 0.0);
    case Response::HighPass:
        return realise(FrequencyTransform::toHighPass(ButterworthPrototype::lowPass(order), w), kPi);
    case Response::LowShelf:
        return realise(FrequencyTransform::toLowPass(ButterworthPrototype::lowShelf(order, parameter), w), kPi);
    default:
        return std::nullopt;
    }
}

} // namespace Lumetra
