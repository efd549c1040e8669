#include <lumetra/spectral/Interpolation.h>

#include "LinearResampler_p.h"
#include "PolynomialResampler_p.h"

#include <cmath>

namespace Lumetra {

namespace {

// A step the kernels can divide by: its reciprocal is a finite number. A
// subnormal step (below 2^-1024 or so) has an infinite reciprocal, and the
// position of a target on the grid, (w - start) / step, becomes NaN or
// infinite; the window and segment indices taken from it are then garbage.
bool usableStep(double delta)
{
    return std::isfinite(1.0 / delta);
}

// The grid checks every routine shares, then the kernel. An invalid source
// gives Spectrum(), the source's own grid a copy of it, a source whose step
// cannot be divided by Spectrum(); a target grid
// without points, of more than maximumSampleCount or of a step that cannot
// be divided by gives the target grid without samples. The kernel may throw
// std::bad_alloc for its buffers: the result is then Spectrum() as well, so
// that nothing leaves the library.
template <typename Kernel>
Spectrum resampled(const Spectrum &source, double start, double end, double delta, Kernel kernel)
{
    if (!source.isValid())
        return Spectrum();
    if (source.isSimilar(start, end, delta))
        return source;
    if (!usableStep(source.delta()))
        return Spectrum();
    const int n = Spectrum::length(start, end, delta);
    if (n <= 0 || n > Spectrum::maximumSampleCount || !usableStep(delta))
        return Spectrum(start, end, delta, QVector<double>());
    try {
        return Spectrum(start, end, delta, kernel(n));
    } catch (...) {
        return Spectrum();
    }
}

} // namespace

Spectrum Interpolation::linear(const Spectrum &source, double start, double end, double delta)
{
    return resampled(source, start, end, delta,
                     [&](int n) { return LinearResampler::resample(source, start, delta, n); });
}

Spectrum Interpolation::lagrange2(const Spectrum &source, double start, double end, double delta)
{
    return lagrange(2, source, start, end, delta);
}

Spectrum Interpolation::lagrange3(const Spectrum &source, double start, double end, double delta)
{
    return lagrange(3, source, start, end, delta);
}

Spectrum Interpolation::lagrange5(const Spectrum &source, double start, double end, double delta)
{
    return lagrange(5, source, start, end, delta);
}

Spectrum Interpolation::lagrange(int order, const Spectrum &source, double start, double end, double delta)
{
    if (order < 1)
        return Spectrum();
    return resampled(source, start, end, delta,
                     [&](int n) { return PolynomialResampler::lagrange(order, source, start, delta, n); });
}

Spectrum Interpolation::sprague(const Spectrum &source, double start, double end, double delta)
{
    return resampled(source, start, end, delta,
                     [&](int n) { return PolynomialResampler::sprague(source, start, delta, n); });
}

InterpolationFunction Interpolation::function(InterpolationMethod method)
{
    switch (method) {
    case InterpolationMethodLinear:
        return &Interpolation::linear;
    case InterpolationMethodLagrange2:
        return &Interpolation::lagrange2;
    case InterpolationMethodLagrange3:
        return &Interpolation::lagrange3;
    case InterpolationMethodLagrange5:
        return &Interpolation::lagrange5;
    case InterpolationMethodSprague:
        return &Interpolation::sprague;
    }
    return nullptr;
}

Spectrum Interpolation::resample(const Spectrum &source, const SpectralRange &range)
{
    const InterpolationFunction routine = function(range.interpolationMethod());
    if (!routine)
        return Spectrum();
    return routine(source, range.start(), range.end(), range.delta());
}

} // namespace Lumetra
