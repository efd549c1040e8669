#include <lumetra/colorimetry/LCHab.h>

#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Spectrum.h>

namespace Lumetra {

// L*, C*ab and hab of CIELAB, held in the three elements of the Vector3D base.

LCHab::LCHab() = default;

LCHab::LCHab(double L, double C, double H)
    : Vector3D(L, C, H)
{
}

LCHab::LCHab(const LCHab &other) = default;

LCHab &LCHab::operator=(const LCHab &other) = default;

LCHab::~LCHab() = default;

double LCHab::L() const
{
    return e[0];
}

double LCHab::C() const
{
    return e[1];
}

double LCHab::H() const
{
    return e[2];
}

void LCHab::setL(double L)
{
    e[0] = L;
}

void LCHab::setC(double C)
{
    e[1] = C;
}

void LCHab::setH(double H)
{
    e[2] = H;
}

LCHab LCHab::fromTristimulus(const Tristimulus &sample, const Tristimulus &white)
{
    const Lab color = Lab::fromTristimulus(white, sample);
    return LCHab(color.L(), color.Cab(), color.Hab());
}

LCHab LCHab::fromSpectrum(const Spectrum &sample, const Spectrum &white)
{
    return fromTristimulus(sample.toTristimulus(CIE1931), white.toTristimulus(CIE1931));
}

} // namespace Lumetra
