#include "BiquadCascade_p.h"

namespace Lumetra {

void BiquadCascade::append(const BiquadSection &section)
{
    m_sections.push_back(section);
}

const std::vector<BiquadSection> &BiquadCascade::sections() const
{
    return m_sections;
}

BiquadCascade::Complex BiquadCascade::response(double w) const
{
    Complex h = 1.0;
    for (const BiquadSection &section : m_sections)
        h *= section.response(w);
    return h;
}

void BiquadCascade::process(double *data, int count) const
{
    for (const BiquadSection &section : m_sections)
        section.process(data, count);
}

} // namespace Lumetra
