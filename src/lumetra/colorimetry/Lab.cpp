#include <lumetra/colorimetry/Lab.h>

#include "FiniteResult_p.h"
#include "Cie1976_p.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include <cmath>

namespace Lumetra {

class LabPrivate
{
public:
    double Cab = 0.0;
    double Hab = 0.0;
};

Lab::Lab()
    : d()
{
}

Lab::Lab(double L, double a, double b)
    : Vector3D(L, a, b)
    , d()
{
}

Lab::Lab(double L, double a, double b, double Cab, double Hab)
    : Vector3D(L, a, b)
    , d(LabPrivate{Cab, Hab})
{
}

Lab::Lab(const Lab &other) = default;

// Moves leave the source a default (zero) value, coordinates included.
Lab::Lab(Lab &&other) noexcept
    : Vector3D(other)
    , d(std::move(other.d))
{
    for (double &coordinate : other.e)
        coordinate = 0.0;
}

Lab &Lab::operator=(const Lab &other)
{
    if (this == &other)
        return *this;
    Vector3D::operator=(other);
    *d = *other.d;
    return *this;
}

Lab &Lab::operator=(Lab &&other) noexcept
{
    if (this == &other)
        return *this;
    Vector3D::operator=(other);
    d = std::move(other.d);
    for (double &coordinate : other.e)
        coordinate = 0.0;
    return *this;
}

Lab::~Lab() = default;

double Lab::L() const
{
    return e[0];
}

double Lab::a() const
{
    return e[1];
}

double Lab::b() const
{
    return e[2];
}

double Lab::Cab() const
{
    return d->Cab;
}

double Lab::Hab() const
{
    return d->Hab;
}

void Lab::setL(double L)
{
    e[0] = L;
}

void Lab::seta(double a)
{
    e[1] = a;
}

void Lab::setb(double b)
{
    e[2] = b;
}

void Lab::setCab(double Cab)
{
    d->Cab = Cab;
}

void Lab::setHab(double Hab)
{
    d->Hab = Hab;
}

Lab Lab::fromTristimulus(const Tristimulus &white, const Tristimulus &sample)
{
    const double Xn = white.X();
    const double Yn = white.Y();
    const double Zn = white.Z();
    if (Xn == 0.0 || Yn == 0.0 || Zn == 0.0)
        return Lab();

    const double fx = cie1976::compressedRatio(sample.X() / Xn);
    const double fy = cie1976::compressedRatio(sample.Y() / Yn);
    const double fz = cie1976::compressedRatio(sample.Z() / Zn);
    const double L = cie1976::lightness(sample.Y() / Yn);
    const double a = 500.0 * (fx - fy);
    const double b = 200.0 * (fy - fz);
    const double C = euclideanLength(a, b, 0.0);
    // A white component so small that a ratio overflows (5e-324) leaves no
    // colour: the all-zero value, as for a zero component.
    if (!std::isfinite(L) || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(C))
        return Lab();
    return Lab(L, a, b, C, cie1976::hueAngle(a, b));
}

Lab Lab::fromSpectrum(const Spectrum &reference, const Spectrum &illuminant, const Spectrum &measurement,
                      ColorMatchingFunctionType type)
{
    const Spectrum stimulus = (measurement / reference) * illuminant;
    return fromTristimulus(illuminant.toTristimulus(type), stimulus.toTristimulus(type));
}

double Lab::deltaEab(const Lab &first, const Lab &second)
{
    const double dL = first.L() - second.L();
    const double da = first.a() - second.a();
    const double db = first.b() - second.b();
    return euclideanLength(dL, da, db);
}

double Lab::deltaHab(const Lab &first, const Lab &second)
{
    return cie1976::hueDifference(first.a() - second.a(), first.b() - second.b(), first.Cab() - second.Cab());
}

void Lab::colorDifference(const Lab &first, const Lab &second, double *deltaE, double *deltaH)
{
    if (deltaE)
        *deltaE = deltaEab(first, second);
    if (deltaH)
        *deltaH = deltaHab(first, second);
}

} // namespace Lumetra
