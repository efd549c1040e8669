#ifndef LUMETRA_FILTERS_BIQUADCASCADE_P_H
#define LUMETRA_FILTERS_BIQUADCASCADE_P_H

#include "BiquadSection_p.h"

#include <vector>

namespace Lumetra {

// Second-order sections in series. An empty cascade passes its input through.
class BiquadCascade
{
public:
    using Complex = BiquadSection::Complex;

    void append(const BiquadSection &section);
    const std::vector<BiquadSection> &sections() const;

    // Product of the sections' responses at w radians per sample.
    Complex response(double w) const;

    // Filters data[0] ... data[count - 1] in place, first to last, every
    // section from a zero state. Each section runs over the whole series in
    // turn; since every section is causal, this is the same arithmetic as
    // passing each sample through all sections before the next.
    void process(double *data, int count) const;

private:
    std::vector<BiquadSection> m_sections;
};

} // namespace Lumetra

#endif
