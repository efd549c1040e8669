#include <lumetra/colorimetry/Luv.h>

#include "FiniteResult_p.h"
#include "Cie1976_p.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include <QPointF>

#include <cmath>

namespace Lumetra {

class LuvPrivate
{
public:
    double Cuv = 0.0;
    double Suv = 0.0;
    double Huv = 0.0;
};

Luv::Luv()
    : d()
{
}

Luv::Luv(double L, double u, double v)
    : Vector3D(L, u, v)
    , d()
{
}

Luv::Luv(double L, double u, double v, double Cuv, double Suv, double Huv)
    : Vector3D(L, u, v)
    , d(LuvPrivate{Cuv, Suv, Huv})
{
}

Luv::Luv(const Luv &other) = default;

// Moves leave the source a default (zero) value, coordinates included.
Luv::Luv(Luv &&other) noexcept
    : Vector3D(other)
    , d(std::move(other.d))
{
    for (double &coordinate : other.e)
        coordinate = 0.0;
}

Luv &Luv::operator=(const Luv &other)
{
    if (this == &other)
        return *this;
    Vector3D::operator=(other);
    *d = *other.d;
    return *this;
}

Luv &Luv::operator=(Luv &&other) noexcept
{
    if (this == &other)
        return *this;
    Vector3D::operator=(other);
    d = std::move(other.d);
    for (double &coordinate : other.e)
        coordinate = 0.0;
    return *this;
}

Luv::~Luv() = default;

double Luv::L() const
{
    return e[0];
}

double Luv::u() const
{
    return e[1];
}

double Luv::v() const
{
    return e[2];
}

double Luv::Cuv() const
{
    return d->Cuv;
}

double Luv::Suv() const
{
    return d->Suv;
}

double Luv::Huv() const
{
    return d->Huv;
}

void Luv::setL(double L)
{
    e[0] = L;
}

void Luv::setu(double u)
{
    e[1] = u;
}

void Luv::setv(double v)
{
    e[2] = v;
}

void Luv::setCuv(double Cuv)
{
    d->Cuv = Cuv;
}

void Luv::setSuv(double Suv)
{
    d->Suv = Suv;
}

void Luv::setHuv(double Huv)
{
    d->Huv = Huv;
}

Luv Luv::fromTristimulus(const Tristimulus &white, const Tristimulus &sample)
{
    const double Yn = white.Y();
    if (Yn == 0.0)
        return Luv();

    const QPointF sampleUpVp = sample.CIEupvp();
    const QPointF whiteUpVp = white.CIEupvp();
    const double L = cie1976::lightness(sample.Y() / Yn);
    const double u = 13.0 * L * (sampleUpVp.x() - whiteUpVp.x());
    const double v = 13.0 * L * (sampleUpVp.y() - whiteUpVp.y());
    const double C = euclideanLength(u, v, 0.0);
    // Saturation is chroma per unit lightness; a black sample has neither,
    // and 0 stands for the undefined 0/0.
    const double S = L == 0.0 ? 0.0 : C / L;
    // A white Y so small that Y / Yn overflows (5e-324) leaves no colour:
    // the all-zero value, as for a zero Yn.
    if (!std::isfinite(L) || !std::isfinite(u) || !std::isfinite(v) || !std::isfinite(C) || !std::isfinite(S))
        return Luv();
    return Luv(L, u, v, C, S, cie1976::hueAngle(u, v));
}

Luv Luv::fromSpectrum(const Spectrum &reference, const Spectrum &illuminant, const Spectrum &measurement,
                      ColorMatchingFunctionType type)
{
    const Spectrum stimulus = (measurement / reference) * illuminant;
    return fromTristimulus(illuminant.toTristimulus(type), stimulus.toTristimulus(type));
}

double Luv::deltaEuv(const Luv &first, const Luv &second)
{
    const double dL = first.L() - second.L();
    const double du = first.u() - second.u();
    const double dv = first.v() - second.v();
    return euclideanLength(dL, du, dv);
}

double Luv::deltaHuv(const Luv &first, const Luv &second)
{
    return cie1976::hueDifference(first.u() - second.u(), first.v() - second.v(), first.Cuv() - second.Cuv());
}

void Luv::colorDifference(const Luv &first, const Luv &second, double *deltaE, double *deltaH)
{
    if (deltaE)
        *deltaE = deltaEuv(first, second);
    if (deltaH)
        *deltaH = deltaHuv(first, second);
}

} // namespace Lumetra
