#include <lumetra/spectral/Spectrum.h>

#include <lumetra/spectral/Interpolation.h>

#include "lumetra/internal/DaylightLocus_p.h"

#include <cmath>

// Spectrum: the Planckian and CIE daylight generators.

namespace Lumetra {

// ---------------------------------------------------------------------------
// Generators

namespace planck {
// Planck's law per nanometre: c1 = 3.7418e-16 W·m² scaled by 1e-9, c2 in m·K,
// and the library's fixed scale divisor.
constexpr double kC1PerNanometre = 3.7418e-25;
constexpr double kC2 = 0.014388;
constexpr double kScale = 620360.0;
} // namespace planck

Spectrum Spectrum::blackbody(double temperature)
{
    return blackbody(360.0, 1100.0, 2.0, temperature);
}

Spectrum Spectrum::blackbody(double start, double end, double delta, double temperature)
{
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(delta) || !std::isfinite(temperature))
        return Spectrum();
    if (start >= end || start < 0.0 || end <= 0.0 || delta <= 0.0 || temperature <= 0.0)
        return Spectrum();
    const int n = length(start, end, delta);
    if (n <= 0 || n > maximumSampleCount)
        return Spectrum();

    QVector<double> samples;
    try {
        samples.resize(n);
    } catch (...) {
        return Spectrum(); // no memory for the samples (std::bad_alloc)
    }
    double lambda = start * 1e-9;
    const double step = delta * 1e-9;
    double *out = samples.data();
    for (int i = 0; i < n; ++i, lambda += step) {
        const double value = planck::kC1PerNanometre
            / ((std::exp(planck::kC2 / (lambda * temperature)) - 1.0) * std::pow(lambda, 5)) / planck::kScale;
        // Near 0 nm the formula reads inf · 0; the radiance tends to 0 there.
        out[i] = std::isnan(value) ? 0.0 : value;
    }
    return Spectrum(start, end, delta, samples);
}

Spectrum Spectrum::daylight(double temperature)
{
    // The CIE D-series formula (CIE 15) on the library's correlated colour
    // temperature scale: the temperature is raised by 2 %, 2.5 % or 4 %
    // before the chromaticity of the daylight locus is taken.
    double t;
    if (4000.0 <= temperature && temperature <= 5500.0)
        t = 1.02 * temperature;
    else if (5500.0 < temperature && temperature <= 11000.0)
        t = 1.025 * temperature;
    else
        t = 1.04 * temperature;

    return DaylightLocus::spectrum(t);
}

Spectrum Spectrum::daylight(double start, double end, double delta, double temperature)
{
    const Spectrum d = daylight(temperature);
    if (!d.isValid())
        return Spectrum();
    return d.interpolate(start, end, delta, Interpolation::linear);
}

} // namespace Lumetra
