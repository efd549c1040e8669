#include <lumetra/colorimetry/Transmittance.h>

#include <lumetra/colorimetry/Reflectance.h>

// Transmittance and reflectance are the same ratio of sample to reference;
// only the geometry of the measurement differs.

namespace Lumetra {

double Transmittance::transmittance(double reference, double sample)
{
    return Reflectance::reflectance(reference, sample);
}

bool Transmittance::transmittance(double reference, double sample, double &out)
{
    return Reflectance::reflectance(reference, sample, out);
}

double Transmittance::photometricTransmittance(const Spectrum &reference, const Spectrum &sample,
                                               ColorMatchingFunctionType type)
{
    return Reflectance::photometricReflectance(reference, sample, type);
}

double Transmittance::photometricTransmittance(const Tristimulus &reference, const Tristimulus &sample)
{
    return Reflectance::photometricReflectance(reference, sample);
}

double Transmittance::photometricTransmittance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                               ColorMatchingFunctionType type)
{
    return Reflectance::photometricReflectance(reference, sample, type);
}

double Transmittance::photometricTransmittance(QSharedPointer<Tristimulus> reference,
                                               QSharedPointer<Tristimulus> sample)
{
    return Reflectance::photometricReflectance(reference, sample);
}

double Transmittance::radiometricTransmittance(const Spectrum &reference, const Spectrum &sample,
                                               ColorMatchingFunctionType type)
{
    return Reflectance::radiometricReflectance(reference, sample, type);
}

double Transmittance::radiometricTransmittance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                               ColorMatchingFunctionType type)
{
    return Reflectance::radiometricReflectance(reference, sample, type);
}

} // namespace Lumetra
