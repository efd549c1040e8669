#include <lumetra/spectral/Radiometry.h>

#include <lumetra/spectral/Spectrum.h>

#include "lumetra/internal/SpectralSums_p.h"

#include <QVector>

#include <algorithm>

namespace Lumetra {

namespace {

Internal::SpectralSums accumulate(const Spectrum &spectrum)
{
    const QVector<double> amplitudes = spectrum.data(); // shares, does not copy
    // The grid may be longer than what is stored: never read past the stored values.
    const int n = std::min(spectrum.length(), amplitudes.size());
    return Internal::spectralSums(amplitudes.constData(), n, spectrum.start(), spectrum.delta());
}

} // namespace

Radiometry::Radiometry() = default;

Radiometry &Radiometry::operator=(const Radiometry &) = default;

double Radiometry::integratedRadiometric(const Spectrum &spectrum)
{
    return accumulate(spectrum).energy;
}

double Radiometry::integratedRadiometric(QSharedPointer<Spectrum> spectrum)
{
    return spectrum ? integratedRadiometric(*spectrum) : 0.0;
}

double Radiometry::photonRadiometric(const Spectrum &spectrum)
{
    return accumulate(spectrum).photons();
}

double Radiometry::photonRadiometric(QSharedPointer<Spectrum> spectrum)
{
    return spectrum ? photonRadiometric(*spectrum) : 0.0;
}

void Radiometry::radiometric(const Spectrum &spectrum, double &energy, double &photons)
{
    const Internal::SpectralSums sums = accumulate(spectrum);
    energy = sums.energy;
    photons = sums.photons();
}

void Radiometry::radiometric(QSharedPointer<Spectrum> spectrum, double &energy, double &photons)
{
    if (spectrum)
        radiometric(*spectrum, energy, photons);
}

} // namespace Lumetra
