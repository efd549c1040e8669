#include "lumetra/internal/StandardMismatch_p.h"

#include <lumetra/spectral/Spectrum.h>

#include <cmath>
#include <limits>

namespace Lumetra {
namespace Internal {

namespace {

// ISO 11664-2:2007, equation (1): the relative spectral power distribution
// of illuminant A, a Planckian radiator at 2856 K written with the older
// second radiation constant c2 = 1.435e7 nm K and T = 2848 K.
namespace illuminantAConstants {
constexpr double kC2 = 1.435e7;         // nm K
constexpr double kTemperature = 2848.;  // K
constexpr double kNormalisation = 560.; // nm: S_A = 100 here
constexpr double kLevel = 100.;
} // namespace illuminantAConstants

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

double illuminantA(double wavelength)
{
    using namespace illuminantAConstants;
    if (!(wavelength > 0.0) || !std::isfinite(wavelength))
        return kNaN;
    const double ratio = kNormalisation / wavelength;
    return kLevel * ratio * ratio * ratio * ratio * ratio * std::expm1(kC2 / (kTemperature * kNormalisation))
        / std::expm1(kC2 / (kTemperature * wavelength));
}

double standardMismatch(const Spectrum &responsivity, const Spectrum &target, const Spectrum *source)
{
    if (!responsivity.isValid() || !target.isValid() || (source && !source->isValid()))
        return kNaN;
    // The target and the source on the detector's grid: the Spectrum
    // product resamples its second operand onto the first's grid.
    const int n = responsivity.length();
    const double start = responsivity.start();
    const double delta = responsivity.delta();
    const Spectrum grid(start, responsivity.end(), delta, 1.0);
    const Spectrum t = grid * target;
    Spectrum s;
    if (source) {
        s = grid * *source;
    } else {
        QVector<double> a(n);
        for (int i = 0; i < n; ++i)
            a[i] = illuminantA(start + i * delta);
        s = Spectrum(start, responsivity.end(), delta, a);
    }
    if (!t.isValid() || !s.isValid())
        return kNaN;
    double sourceTarget = 0.0;
    double sourceDetector = 0.0;
    double targetSum = 0.0;
    for (int i = 0; i < n; ++i) {
        sourceTarget += s.at(i) * t.at(i);
        sourceDetector += s.at(i) * responsivity.at(i);
        targetSum += t.at(i);
    }
    if (sourceDetector == 0.0 || targetSum == 0.0 || !std::isfinite(sourceTarget) || !std::isfinite(sourceDetector)
        || !std::isfinite(targetSum))
        return kNaN;
    const double k = sourceTarget / sourceDetector;
    double deviation = 0.0;
    for (int i = 0; i < n; ++i)
        deviation += std::fabs(k * responsivity.at(i) - t.at(i));
    const double f1 = 100.0 * deviation / targetSum;
    return std::isfinite(f1) ? f1 : kNaN;
}

} // namespace Internal
} // namespace Lumetra
