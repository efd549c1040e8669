#include <lumetra/instrument/BandpassCorrection.h>

#include <cmath>
#include <new>
#include <vector>

namespace Lumetra {

constexpr double BandpassCorrection::stearnsAlpha;

Spectrum BandpassCorrection::stearns(const Spectrum &measured, double alpha)
{
    if (!measured.isValid() || !std::isfinite(alpha))
        return Spectrum();
    const int n = measured.length();
    if (n < 2)
        return Spectrum();
    try {
        const QVector<double> e = measured.data();
        QVector<double> out(n);
        out[0] = (1.0 + alpha) * e[0] - alpha * e[1];
        out[n - 1] = (1.0 + alpha) * e[n - 1] - alpha * e[n - 2];
        for (int i = 1; i + 1 < n; ++i)
            out[i] = -alpha * e[i - 1] + (1.0 + 2.0 * alpha) * e[i] - alpha * e[i + 1];
        return Spectrum(measured.start(), measured.end(), measured.delta(), out);
    } catch (const std::bad_alloc &) {
        return Spectrum();
    }
}

QVector<double> BandpassCorrection::triangularBandpass(double fwhm, double step)
{
    QVector<double> h;
    if (!(fwhm > 0.0) || !(step > 0.0) || !std::isfinite(fwhm) || !std::isfinite(step) || fwhm / step > 1e6)
        return h;
    // A triangle of half-height width fwhm reaches zero at ±fwhm.
    const int half = int(std::ceil(fwhm / step)) - 1;
    double sum = 0.0;
    for (int k = -half; k <= half; ++k) {
        const double w = 1.0 - std::fabs(k * step) / fwhm;
        h.append(w);
        sum += w;
    }
    for (double &w : h)
        w /= sum;
    return h;
}

Spectrum BandpassCorrection::deconvolve(const Spectrum &measured, const QVector<double> &bandpass,
                                        int maximumIterations, double tolerance, int *iterations)
{
    if (iterations)
        *iterations = 0;
    if (!measured.isValid() || bandpass.isEmpty() || bandpass.size() % 2 == 0 || maximumIterations < 0
        || !(tolerance >= 0.0))
        return Spectrum();
    double sum = 0.0;
    for (double w : bandpass) {
        if (!std::isfinite(w))
            return Spectrum();
        sum += w;
    }
    if (!(sum > 0.0))
        return Spectrum();
    try {
        const int n = measured.length();
        const int half = bandpass.size() / 2;
        std::vector<double> h(size_t(bandpass.size()));
        for (int k = 0; k < bandpass.size(); ++k)
            h[size_t(k)] = bandpass[k] / sum;
        const QVector<double> g = measured.data();
        std::vector<double> f(g.begin(), g.begin() + n);
        std::vector<double> next(static_cast<size_t>(n), 0.0), blurred(static_cast<size_t>(n), 0.0);
        auto convolve = [&](const std::vector<double> &in, std::vector<double> &out) {
            for (int i = 0; i < n; ++i) {
                double s = 0.0;
                for (int k = -half; k <= half; ++k) {
                    const int j = std::min(n - 1, std::max(0, i - k));
                    s += h[size_t(k + half)] * in[size_t(j)];
                }
                out[size_t(i)] = s;
            }
        };
        int run = 0;
        for (; run < maximumIterations; ++run) {
            convolve(f, blurred);
            double change = 0.0, norm = 0.0;
            for (int i = 0; i < n; ++i) {
                next[size_t(i)] = f[size_t(i)] + (g[i] - blurred[size_t(i)]);
                change += (next[size_t(i)] - f[size_t(i)]) * (next[size_t(i)] - f[size_t(i)]);
                norm += f[size_t(i)] * f[size_t(i)];
            }
            f.swap(next);
            if (!(norm > 0.0) || std::sqrt(change / norm) < tolerance) {
                ++run;
                break;
            }
        }
        if (iterations)
            *iterations = run;
        return Spectrum(measured.start(), measured.end(), measured.delta(), QVector<double>(f.begin(), f.end()));
    } catch (const std::bad_alloc &) {
        return Spectrum();
    }
}

} // namespace Lumetra
