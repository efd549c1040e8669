#include <lumetra/colorimetry/LCHuv.h>

#include <lumetra/colorimetry/Luv.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Spectrum.h>

namespace Lumetra {

// L*, C*uv and huv of CIELUV, held in the three elements of the Vector3D base.

LCHuv::LCHuv() = default;

LCHuv::LCHuv(double L, double C, double H)
    : Vector3D(L, C, H)
{
}

LCHuv::LCHuv(const LCHuv &other) = default;

LCHuv &LCHuv::operator=(const LCHuv &other) = default;

LCHuv::~LCHuv() = default;

double LCHuv::L() const
{
    return e[0];
}

double LCHuv::C() const
{
    return e[1];
}

double LCHuv::H() const
{
    return e[2];
}

void LCHuv::setL(double L)
{
    e[0] = L;
}

void LCHuv::setC(double C)
{
    e[1] = C;
}

void LCHuv::setH(double H)
{
    e[2] = H;
}

LCHuv LCHuv::fromTristimulus(const Tristimulus &sample, const Tristimulus &white)
{
    const Luv color = Luv::fromTristimulus(white, sample);
    return LCHuv(color.L(), color.Cuv(), color.Huv());
}

LCHuv LCHuv::fromSpectrum(const Spectrum &sample, const Spectrum &white)
{
    return fromTristimulus(sample.toTristimulus(CIE1931), white.toTristimulus(CIE1931));
}

} // namespace Lumetra
