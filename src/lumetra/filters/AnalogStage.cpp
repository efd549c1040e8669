#include "AnalogStage_p.h"

#include "lumetra/internal/Constants_p.h"

#include "BilinearTransform_p.h"
#include "ButterworthPrototype_p.h"
#include "FrequencyTransform_p.h"

#include <cmath>
#include <utility>

namespace Lumetra {

namespace {

using Internal::kPi;

// (s - root), or 1 for a root at infinity.
AnalogStage::Complex factor(AnalogStage::Complex s, AnalogStage::Complex root)
{
    return PoleZeroPair::isInfinite(root) ? AnalogStage::Complex(1.0) : s - root;
}

} // namespace

AnalogStage::AnalogStage(PoleZeroLayout roots, double gain, double prewarpFrequency, double matchFrequency)
    : m_roots(std::move(roots))
    , m_gain(gain)
    , m_prewarpFrequency(prewarpFrequency)
    , m_matchFrequency(matchFrequency)
{
}

AnalogStage AnalogStage::butterworthLowPass(int order, double corner)
{
    PoleZeroLayout roots = FrequencyTransform::toLowPass(ButterworthPrototype::lowPass(order), 2.0 * kPi * corner);
    // Unit gain at 0 Hz: the gain is the product of the negated poles.
    AnalogStage stage(std::move(roots), 1.0, corner, 0.0);
    stage.m_gain = 1.0 / std::abs(stage.response(0.0));
    return stage;
}

AnalogStage AnalogStage::butterworthHighPass(int order, double corner, double matchFrequency)
{
    // As many zeros at 0 as poles: unit gain at infinity.
    return AnalogStage(FrequencyTransform::toHighPass(ButterworthPrototype::lowPass(order), 2.0 * kPi * corner), 1.0,
                       corner, matchFrequency);
}

const PoleZeroLayout &AnalogStage::roots() const
{
    return m_roots;
}

double AnalogStage::prewarpFrequency() const
{
    return m_prewarpFrequency;
}

double AnalogStage::matchFrequency() const
{
    return m_matchFrequency;
}

AnalogStage::Complex AnalogStage::response(Complex s) const
{
    Complex h = m_gain;
    for (const PoleZeroPair &section : m_roots) {
        h *= factor(s, section.zero1) / factor(s, section.pole1);
        if (!section.isSingle())
            h *= factor(s, section.zero2) / factor(s, section.pole2);
    }
    return h;
}

std::optional<BiquadCascade> AnalogStage::realise(double samplingRate) const
{
    if (!(samplingRate > 0.0) || !std::isfinite(samplingRate))
        return std::nullopt;
    const double nyquist = 0.5 * samplingRate;
    if (!(m_prewarpFrequency > 0.0 && m_prewarpFrequency < nyquist)
        || !(m_matchFrequency >= 0.0 && m_matchFrequency < nyquist))
        return std::nullopt;
    const double scale = BilinearTransform::prewarp(m_prewarpFrequency, samplingRate)
        / (2.0 * kPi * m_prewarpFrequency);
    BiquadCascade cascade;
    for (const PoleZeroPair &p : BilinearTransform::toDigital(FrequencyTransform::toLowPass(m_roots, scale)))
        cascade.append(BiquadSection::fromRoots(p));
    const double digital = std::abs(cascade.response(2.0 * kPi * m_matchFrequency / samplingRate));
    const double analog = std::abs(response(Complex(0.0, 2.0 * kPi * m_matchFrequency)));
    BiquadCascade matched;
    const std::vector<BiquadSection> &sections = cascade.sections();
    for (size_t i = 0; i < sections.size(); ++i) {
        BiquadSection section = sections[i];
        if (i == 0 && digital > 0.0)
            section.scale(analog / digital);
        matched.append(section);
    }
    return matched;
}

} // namespace Lumetra
