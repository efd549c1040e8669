#include <lumetra/instrument/LinePeakFinder.h>

#include <algorithm>
#include <cmath>

namespace Lumetra {

namespace {

// 2 sqrt(2 ln 2): the full width at half maximum of a Gaussian per sigma.
constexpr double kFwhmPerSigma = 2.3548200450309493;

// Weighted least-squares parabola ln y = c0 + c1 t + c2 t² over the samples
// first..last (t = i - centre index); returns false when it is not concave.
bool logParabola(const QVector<double> &y, double baseline, int first, int last, int at, double &centre, double &sigma)
{
    double s[5] = {0, 0, 0, 0, 0};
    double r[3] = {0, 0, 0};
    for (int i = first; i <= last; ++i) {
        const double v = y[i] - baseline;
        if (!(v > 0.0))
            return false;
        const double w = v * v;
        const double t = double(i - at);
        const double l = std::log(v);
        double tp = 1.0;
        for (int k = 0; k < 5; ++k) {
            s[k] += w * tp;
            if (k < 3)
                r[k] += w * tp * l;
            tp *= t;
        }
    }
    // Normal equations of three unknowns, by Cramer's rule (well scaled:
    // t is a few pixels at most).
    const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
    auto det3 = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
            + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double det = det3(m);
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det))
        return false;
    double mb[3][3], mc[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            mb[i][j] = j == 1 ? r[i] : m[i][j];
            mc[i][j] = j == 2 ? r[i] : m[i][j];
        }
    const double c1 = det3(mb) / det;
    const double c2 = det3(mc) / det;
    if (!(c2 < 0.0) || !std::isfinite(c1))
        return false;
    const double offset = -c1 / (2.0 * c2);
    if (!(std::fabs(offset) <= double(last - first + 1)))
        return false;
    centre = at + offset;
    sigma = std::sqrt(-1.0 / (2.0 * c2));
    return true;
}

} // namespace

QVector<LinePeak> LinePeakFinder::find(const QVector<double> &signal, double minimumRelativeHeight,
                                       int minimumSeparation, const QVector<bool> &saturated)
{
    QVector<LinePeak> peaks;
    const int n = signal.size();
    if (n < 3 || !(minimumRelativeHeight >= 0.0) || minimumSeparation < 1)
        return peaks;
    const bool flags = saturated.size() == n;
    double baseline = INFINITY, top = -INFINITY;
    for (double v : signal)
        if (std::isfinite(v)) {
            baseline = std::min(baseline, v);
            top = std::max(top, v);
        }
    if (!(top > baseline))
        return peaks;
    const double threshold = minimumRelativeHeight * (top - baseline);
    for (int i = 1; i + 1 < n; ++i) {
        const double v = signal[i];
        if (!std::isfinite(v) || !(v - baseline > threshold) || !(v > signal[i - 1]) || !(v >= signal[i + 1]))
            continue;
        bool largest = true;
        for (int j = std::max(0, i - minimumSeparation); j <= std::min(n - 1, i + minimumSeparation) && largest; ++j)
            if (j != i && std::isfinite(signal[j]) && (signal[j] > v || (signal[j] == v && j < i)))
                largest = false;
        if (!largest)
            continue;
        // The samples above half of the line's height, contiguous around it.
        const double half = baseline + 0.5 * (v - baseline);
        int first = i, last = i;
        while (first > 0 && std::isfinite(signal[first - 1]) && signal[first - 1] > half)
            --first;
        while (last + 1 < n && std::isfinite(signal[last + 1]) && signal[last + 1] > half)
            ++last;
        LinePeak peak;
        peak.height = v - baseline;
        for (int j = first; j <= last && flags; ++j)
            peak.saturated = peak.saturated || saturated[j];
        if (flags)
            peak.saturated = peak.saturated || saturated[i];
        double centre = 0.0, sigma = 0.0;
        bool fitted = last - first + 1 >= 3 && logParabola(signal, baseline, first, last, i, centre, sigma);
        if (!fitted)
            fitted = logParabola(signal, baseline, i - 1, i + 1, i, centre, sigma);
        if (!fitted) {
            // A flat top (a saturated line): the midpoint of the samples above half maximum.
            centre = 0.5 * (first + last);
            sigma = (last - first + 1) / kFwhmPerSigma;
        }
        peak.centre = centre;
        peak.width = kFwhmPerSigma * sigma;
        peaks.append(peak);
    }
    return peaks;
}

} // namespace Lumetra
