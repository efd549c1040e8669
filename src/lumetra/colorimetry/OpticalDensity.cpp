#include <lumetra/colorimetry/OpticalDensity.h>

#include "lumetra/colorimetry/RatioMeasure_p.h"

namespace Lumetra {

namespace {

// log10(reference / sample). Where the quotient of two numbers of the same
// sign overflows or underflows to 0 (1e300 / 1e-300), the density itself is
// an ordinary number: the difference of the logarithms. A zero or negative
// sample still gives an infinite or NaN density (kept: not FiniteOnly).
double density(double reference, double sample)
{
    const double quotient = reference / sample;
    if ((quotient == 0.0 || std::isinf(quotient)) && reference != 0.0 && sample != 0.0 && std::isfinite(reference)
        && std::isfinite(sample) && (reference > 0.0) == (sample > 0.0))
        return std::log10(std::fabs(reference)) - std::log10(std::fabs(sample));
    return std::log10(quotient);
}

using Measure = Internal::RatioMeasure<density, false>;

} // namespace

double OpticalDensity::opticalDensity(double reference, double sample)
{
    return Measure::of(reference, sample);
}

bool OpticalDensity::opticalDensity(double reference, double sample, double &out)
{
    return Measure::checked(reference, sample, out);
}

double OpticalDensity::photometricOpticalDensity(const Spectrum &reference, const Spectrum &sample,
                                                 ColorMatchingFunctionType type)
{
    return Measure::photometric(reference, sample, type);
}

double OpticalDensity::photometricOpticalDensity(const Tristimulus &reference, const Tristimulus &sample)
{
    return Measure::photometric(reference, sample);
}

double OpticalDensity::photometricOpticalDensity(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                                 ColorMatchingFunctionType type)
{
    return Measure::photometric(reference, sample, type);
}

double OpticalDensity::photometricOpticalDensity(QSharedPointer<Tristimulus> reference,
                                                 QSharedPointer<Tristimulus> sample)
{
    return Measure::photometric(reference, sample);
}

// The observer does not enter the radiant quantities.
double OpticalDensity::radiometricOpticalDensity(const Spectrum &reference, const Spectrum &sample,
                                                 ColorMatchingFunctionType)
{
    return Measure::radiometric(reference, sample);
}

double OpticalDensity::radiometricOpticalDensity(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                                 ColorMatchingFunctionType)
{
    return Measure::radiometric(reference, sample);
}

} // namespace Lumetra
