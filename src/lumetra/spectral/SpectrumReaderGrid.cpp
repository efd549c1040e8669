#include "SpectrumReader_p.h"

#include <algorithm>
#include <cmath>

namespace Lumetra {

using namespace SpectrumReading;

namespace {

// A scale whose points lie within this fraction of a step of an even grid is
// taken as that grid (files print wavelengths rounded, 380.333 for 1/3 nm).
constexpr double kEvenGridTolerance = 0.01;

} // namespace

bool SpectrumReaderPrivate::build(std::vector<double> &wavelengths, std::vector<std::vector<double>> &values,
                                  int lastLine)
{
    const size_t n = wavelengths.size();
    if (wavelengths.back() < wavelengths.front()) {
        sourceDescending = true;
        std::reverse(wavelengths.begin(), wavelengths.end());
        for (auto &v : values)
            std::reverse(v.begin(), v.end());
    }
    sourceCount = static_cast<int>(n);
    sourceMinimumStep = HUGE_VAL;
    sourceMaximumStep = 0.0;
    for (size_t i = 1; i < n; ++i) {
        const double s = wavelengths[i] - wavelengths[i - 1];
        sourceMinimumStep = std::min(sourceMinimumStep, s);
        sourceMaximumStep = std::max(sourceMaximumStep, s);
    }
    const double first = wavelengths.front();
    const double last = wavelengths.back();
    const double mean = (last - first) / static_cast<double>(n - 1);
    if (!(mean > 0.0) || !std::isfinite(mean))
        return fail(MeasureBadWavelengths, lastLine, QStringLiteral("the wavelength scale has no extent"));
    bool even = true;
    for (size_t i = 0; i < n && even; ++i)
        even = std::fabs(wavelengths[i] - (first + static_cast<double>(i) * mean)) <= kEvenGridTolerance * mean;

    double h = step;
    if (even && (h == 0.0 || std::fabs(h - mean) <= 1e-9 * mean)) {
        double end = first + static_cast<double>(n - 1) * mean;
        while (Spectrum::length(first, end, mean) < static_cast<int>(n))
            end = std::nextafter(end, HUGE_VAL);
        for (const auto &v : values)
            spectra << Spectrum(first, end, mean, QVector<double>(v.begin(), v.end()));
        status = MeasureOk;
        return true;
    }
    if (h == 0.0) {
        // The nearest of 1, 2, 2.5 and 5 times a power of ten to the mean
        // spacing, by ratio.
        const double decade = std::pow(10.0, std::floor(std::log10(mean)));
        double best = decade;
        for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
            const double c = m * decade;
            if (std::fabs(std::log(c / mean)) < std::fabs(std::log(best / mean)))
                best = c;
        }
        h = best;
    }
    const double gridStart = std::ceil(first / h - 1e-9) * h;
    const double span = std::floor(last / h + 1e-9) * h - gridStart;
    const double count = std::floor(span / h + 0.5) + 1.0;
    if (!(count >= 2.0))
        return fail(
            MeasureBadWavelengths, lastLine,
            QStringLiteral("the wavelengths %1-%2 nm span less than two steps of %3 nm").arg(first).arg(last).arg(h));
    if (count > Spectrum::maximumSampleCount)
        return fail(MeasureTooManySamples, lastLine,
                    QStringLiteral("a step of %1 nm over %2-%3 nm gives more than %4 samples")
                        .arg(h)
                        .arg(first)
                        .arg(last)
                        .arg(Spectrum::maximumSampleCount));
    const int m = static_cast<int>(count);
    double end = gridStart + (m - 1) * h;
    while (Spectrum::length(gridStart, end, h) < m)
        end = std::nextafter(end, HUGE_VAL);
    for (const auto &v : values) {
        QVector<double> out(m);
        size_t j = 0;
        for (int i = 0; i < m; ++i) {
            const double x = std::min(std::max(gridStart + i * h, first), last);
            while (j + 2 < n && wavelengths[j + 1] < x)
                ++j;
            const double x0 = wavelengths[j];
            const double x1 = wavelengths[j + 1];
            const double t = (x - x0) / (x1 - x0);
            out[i] = t <= 0.0 ? v[j] : t >= 1.0 ? v[j + 1] : v[j] + t * (v[j + 1] - v[j]);
        }
        spectra << Spectrum(gridStart, end, h, out);
    }
    resampled = true;
    status = MeasureOk;
    return true;
}

} // namespace Lumetra
