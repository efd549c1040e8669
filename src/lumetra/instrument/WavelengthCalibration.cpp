#include <lumetra/instrument/WavelengthCalibration.h>

#include "DenseSolver_p.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace Lumetra {

class WavelengthCalibrationPrivate
{
public:
    WavelengthCalibration::Model model = WavelengthCalibration::Polynomial;
    QVector<double> coefficients;
    double centre = 0.0;
    double scale = 1.0;
    Grating grating;
    bool hasGrating = false;
    MeasureStatus status = MeasureOk;
    QVector<LineMatch> lines;
    double rms = NAN;
};

namespace {

// Largest polynomial order the fit accepts: beyond it a few lamp lines
// cannot constrain the scale between them.
constexpr int kMaximumOrder = 6;
// Parameters of the grating fit: alignment wavelength, detector angle,
// grating distance.
constexpr int kGratingParameters = 3;
// Levenberg-Marquardt rounds of the grating fit and its convergence test
// (relative step of every parameter).
constexpr int kGratingIterations = 50;
constexpr double kGratingStepTolerance = 1e-12;

double gratingWavelength(const Grating &grating, double pixel)
{
    const double s0 = grating.p_to_s(0);
    const double step = grating.pixelWidth() * pixel;
    return grating.s_to_w(grating.gratingConfiguration() == Grating::Reversed ? s0 - step : s0 + step);
}

Grating withParameters(const Grating &base, const double *theta)
{
    Grating g(base);
    g.setGratingDistance(theta[2]);
    g.setAngleNormalToDetector(theta[1]);
    g.setAlignmentWavelength(theta[0]);
    return g;
}

struct Pair {
    int peak;
    int reference;
    double distance;
};

// Matches the usable peaks to the usable reference lines under the scale.
QVector<LineMatch> matchLines(const QVector<LinePeak> &peaks, const QVector<double> &references,
                              const WavelengthCalibration &scale, const WavelengthCalibration::FitOptions &options)
{
    const int nr = references.size();
    std::vector<char> usable(size_t(nr), 1);
    for (int r = 0; r < nr; ++r)
        for (int q = 0; q < nr; ++q)
            if (q != r && std::fabs(references[q] - references[r]) < options.minimumLineSeparation)
                usable[size_t(r)] = 0;
    std::vector<Pair> pairs;
    for (int p = 0; p < peaks.size(); ++p) {
        if (peaks[p].saturated)
            continue;
        const double predicted = scale.wavelength(peaks[p].centre);
        if (!std::isfinite(predicted))
            continue;
        int found = -1, inReach = 0;
        for (int r = 0; r < nr; ++r) {
            if (!usable[size_t(r)] || !(std::fabs(references[r] - predicted) <= options.matchTolerance))
                continue;
            ++inReach;
            found = r;
        }
        if (inReach == 1)
            pairs.push_back({p, found, std::fabs(references[found] - predicted)});
    }
    // A reference line claimed by two peaks goes to the nearer one.
    QVector<LineMatch> matches;
    for (const Pair &pair : pairs) {
        bool nearest = true;
        for (const Pair &other : pairs)
            if (other.reference == pair.reference && &other != &pair
                && (other.distance < pair.distance || (other.distance == pair.distance && other.peak < pair.peak)))
                nearest = false;
        if (nearest) {
            LineMatch m;
            m.pixel = peaks[pair.peak].centre;
            m.referenceWavelength = references[pair.reference];
            matches.append(m);
        }
    }
    return matches;
}

bool sameMatches(const QVector<LineMatch> &a, const QVector<LineMatch> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].pixel != b[i].pixel || a[i].referenceWavelength != b[i].referenceWavelength)
            return false;
    return true;
}

MeasureStatus fitPolynomial(const QVector<LineMatch> &matches, int order, WavelengthCalibration &out)
{
    double lo = INFINITY, hi = -INFINITY;
    for (const LineMatch &m : matches) {
        lo = std::min(lo, m.pixel);
        hi = std::max(hi, m.pixel);
    }
    const double centre = 0.5 * (lo + hi);
    const double scale = std::max(1.0, 0.5 * (hi - lo));
    const int m = matches.size(), n = order + 1;
    std::vector<double> a(static_cast<size_t>(m) * n), b(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const double t = (matches[i].pixel - centre) / scale;
        double tp = 1.0;
        for (int k = 0; k < n; ++k) {
            a[size_t(i) * n + k] = tp;
            tp *= t;
        }
        b[size_t(i)] = matches[i].referenceWavelength;
    }
    std::vector<double> x;
    double ratio = 0.0;
    // 1e-8: below it a coefficient moves by more than the lines' own
    // uncertainty for a change of the data in its last digits.
    if (!DenseSolver::leastSquares(a, b, m, n, x, ratio, 1e-8))
        return MeasureIllConditioned;
    out = WavelengthCalibration::polynomial(QVector<double>(x.begin(), x.end()), centre, scale);
    return MeasureOk;
}

MeasureStatus fitGrating(const QVector<LineMatch> &matches, const Grating &start, WavelengthCalibration &out)
{
    double theta[kGratingParameters] = {start.alignmentWavelength(), start.angleNormalToDetector(),
                                        start.gratingDistance()};
    const int m = matches.size();
    auto residuals = [&](const double *t, std::vector<double> &r) {
        const Grating g = withParameters(start, t);
        r.resize(size_t(m));
        for (int i = 0; i < m; ++i)
            r[size_t(i)] = gratingWavelength(g, matches[i].pixel) - matches[i].referenceWavelength;
        return std::all_of(r.begin(), r.end(), [](double v) { return std::isfinite(v); });
    };
    std::vector<double> r;
    if (!residuals(theta, r))
        return MeasureIllConditioned;
    auto cost = [](const std::vector<double> &v) {
        double s = 0.0;
        for (double e : v)
            s += e * e;
        return s;
    };
    double current = cost(r);
    double mu = 1e-3;
    const double steps[kGratingParameters] = {1e-4, 1e-6, 1e-6}; // nm, degrees, relative distance
    // The Jacobian of the residuals at theta by central differences; false
    // when a neighbouring parameter set gives no finite residuals.
    auto jacobian = [&](std::vector<double> &j) {
        j.assign(size_t(m) * kGratingParameters, 0.0);
        for (int k = 0; k < kGratingParameters; ++k) {
            const double h = k == 2 ? steps[k] * std::max(1.0, std::fabs(theta[k])) : steps[k];
            double plus[kGratingParameters], minus[kGratingParameters];
            std::copy(theta, theta + kGratingParameters, plus);
            std::copy(theta, theta + kGratingParameters, minus);
            plus[k] += h;
            minus[k] -= h;
            std::vector<double> rp, rm;
            if (!residuals(plus, rp) || !residuals(minus, rm))
                return false;
            for (int i = 0; i < m; ++i)
                j[size_t(i) * kGratingParameters + k] = (rp[size_t(i)] - rm[size_t(i)]) / (2.0 * h);
        }
        return true;
    };
    for (int iteration = 0; iteration < kGratingIterations; ++iteration) {
        std::vector<double> j;
        if (!jacobian(j))
            return MeasureIllConditioned;
        bool improved = false;
        for (int attempt = 0; attempt < 20 && !improved; ++attempt) {
            // min |[J; sqrt(mu) D] delta + [r; 0]|, D the column norms of J.
            std::vector<double> a(size_t(m + kGratingParameters) * kGratingParameters, 0.0);
            std::vector<double> b(size_t(m + kGratingParameters), 0.0);
            std::copy(j.begin(), j.end(), a.begin());
            for (int i = 0; i < m; ++i)
                b[size_t(i)] = -r[size_t(i)];
            for (int k = 0; k < kGratingParameters; ++k) {
                double norm = 0.0;
                for (int i = 0; i < m; ++i)
                    norm = std::hypot(norm, j[size_t(i) * kGratingParameters + k]);
                a[size_t(m + k) * kGratingParameters + k] = std::sqrt(mu) * std::max(norm, 1e-300);
            }
            std::vector<double> delta;
            double ratio = 0.0;
            if (!DenseSolver::leastSquares(a, b, m + kGratingParameters, kGratingParameters, delta, ratio, 1e-14))
                return MeasureIllConditioned;
            double trial[kGratingParameters];
            double largestStep = 0.0;
            for (int k = 0; k < kGratingParameters; ++k) {
                trial[k] = theta[k] + delta[size_t(k)];
                largestStep = std::max(largestStep, std::fabs(delta[size_t(k)]) / std::max(1.0, std::fabs(theta[k])));
            }
            std::vector<double> rt;
            if (residuals(trial, rt) && cost(rt) <= current) {
                std::copy(trial, trial + kGratingParameters, theta);
                r = rt;
                const double previous = current;
                current = cost(rt);
                mu = std::max(mu * 0.3, 1e-12);
                improved = true;
                if (largestStep < kGratingStepTolerance || previous - current <= 1e-15 * previous) {
                    iteration = kGratingIterations;
                }
            } else {
                mu *= 10.0;
            }
        }
        if (!improved)
            break;
    }
    // The detector angle and the distance are determined only when the
    // lines spread over the detector: a flat cost in a direction means the
    // lines cannot tell the parameters apart.
    {
        std::vector<double> jt;
        if (!jacobian(jt))
            return MeasureIllConditioned;
        std::vector<double> x;
        double ratio = 0.0;
        std::vector<double> zero(size_t(m), 0.0);
        if (!DenseSolver::leastSquares(jt, zero, m, kGratingParameters, x, ratio, 1e-10))
            return MeasureIllConditioned;
    }
    out = WavelengthCalibration::grating(withParameters(start, theta));
    return MeasureOk;
}

} // namespace

WavelengthCalibration::WavelengthCalibration() = default;
WavelengthCalibration::WavelengthCalibration(const WavelengthCalibration &other) = default;
WavelengthCalibration::WavelengthCalibration(WavelengthCalibration &&other) noexcept = default;
WavelengthCalibration &WavelengthCalibration::operator=(const WavelengthCalibration &other) = default;
WavelengthCalibration &WavelengthCalibration::operator=(WavelengthCalibration &&other) noexcept = default;
WavelengthCalibration::~WavelengthCalibration() = default;

WavelengthCalibration WavelengthCalibration::polynomial(const QVector<double> &coefficients, double centre,
                                                        double scale)
{
    WavelengthCalibration c;
    c.d->model = Polynomial;
    c.d->coefficients = coefficients;
    c.d->centre = centre;
    c.d->scale = scale;
    return c;
}

WavelengthCalibration WavelengthCalibration::grating(const Grating &grating)
{
    WavelengthCalibration c;
    c.d->model = GratingModel;
    c.d->grating = grating;
    c.d->hasGrating = true;
    return c;
}

WavelengthCalibration::Model WavelengthCalibration::model() const
{
    return d->model;
}
QVector<double> WavelengthCalibration::coefficients() const
{
    return d->coefficients;
}
double WavelengthCalibration::centre() const
{
    return d->centre;
}
double WavelengthCalibration::scale() const
{
    return d->scale;
}
Grating WavelengthCalibration::gratingModel() const
{
    return d->grating;
}
MeasureStatus WavelengthCalibration::status() const
{
    return d->status;
}
QVector<LineMatch> WavelengthCalibration::lines() const
{
    return d->lines;
}
double WavelengthCalibration::rms() const
{
    return d->rms;
}

bool WavelengthCalibration::isValid() const
{
    const WavelengthCalibrationPrivate &p = *d;
    if (p.model == GratingModel)
        return p.hasGrating;
    return !p.coefficients.isEmpty() && std::isfinite(p.centre) && std::isfinite(p.scale) && p.scale != 0.0
        && std::all_of(p.coefficients.begin(), p.coefficients.end(), [](double c) { return std::isfinite(c); });
}

double WavelengthCalibration::wavelength(double pixel) const
{
    if (!isValid())
        return NAN;
    const WavelengthCalibrationPrivate &p = *d;
    if (p.model == GratingModel)
        return gratingWavelength(p.grating, pixel);
    const double t = (pixel - p.centre) / p.scale;
    double w = 0.0;
    for (int k = p.coefficients.size() - 1; k >= 0; --k)
        w = w * t + p.coefficients[k];
    return w;
}

QVector<double> WavelengthCalibration::wavelengths(int pixelCount) const
{
    QVector<double> w;
    if (pixelCount <= 0)
        return w;
    try {
        w.resize(pixelCount);
    } catch (const std::bad_alloc &) {
        return QVector<double>();
    }
    for (int i = 0; i < pixelCount; ++i)
        w[i] = wavelength(i);
    return w;
}

WavelengthCalibration WavelengthCalibration::fit(
    const QVector<double> &signal, const QVector<double> &referenceWavelengths, const WavelengthCalibration &initial,
    const FitOptions &options, const QVector<bool> &saturated)
{
    for (double v : signal)
        if (!std::isfinite(v)) {
            WavelengthCalibration failed;
            failed.d->status = MeasureNonFiniteValue;
            return failed;
        }
    return fitPeaks(
        LinePeakFinder::find(signal, options.minimumRelativeHeight, options.minimumPeakSeparation, saturated),
        referenceWavelengths, initial, options);
}

WavelengthCalibration WavelengthCalibration::fitPeaks(const QVector<LinePeak> &peaks,
                                                      const QVector<double> &referenceWavelengths,
                                                      const WavelengthCalibration &initial, const FitOptions &options)
{
    WavelengthCalibration result;
    auto fail = [&result](MeasureStatus status) {
        result.d->status = status;
        return result;
    };
    if (!initial.isValid() || !(options.matchTolerance > 0.0) || !(options.minimumLineSeparation >= 0.0)
        || options.maximumIterations < 1
        || (options.model == Polynomial && (options.order < 1 || options.order > kMaximumOrder))
        || (options.model == GratingModel && initial.model() != GratingModel))
        return fail(MeasureInvalidParameter);
    for (double w : referenceWavelengths)
        if (!std::isfinite(w))
            return fail(MeasureInvalidParameter);
    const int needed = (options.model == Polynomial ? options.order + 1 : kGratingParameters) + 1;

    WavelengthCalibration current = initial;
    QVector<LineMatch> previous;
    QVector<LineMatch> matches;
    double rmsSoFar = NAN;
    bool converged = false;
    for (int iteration = 0; iteration < options.maximumIterations && !converged; ++iteration) {
        // After the first fit the predictions are better than the initial
        // scale: the reach narrows to four times the residual RMS (but not
        // below a quarter of the tolerance), so that close lines ambiguous at
        // first can be told apart.
        FitOptions round = options;
        if (iteration > 0 && std::isfinite(rmsSoFar))
            round.matchTolerance = std::min(options.matchTolerance,
                                            std::max(4.0 * rmsSoFar, 0.25 * options.matchTolerance));
        matches = matchLines(peaks, referenceWavelengths, current, round);
        if (matches.size() < needed) {
            result.d->lines = matches;
            return fail(MeasureTooFewLines);
        }
        WavelengthCalibration fitted;
        const MeasureStatus status = options.model == Polynomial ? fitPolynomial(matches, options.order, fitted)
                                                                 : fitGrating(matches, current.gratingModel(), fitted);
        if (status != MeasureOk) {
            result.d->lines = matches;
            return fail(status);
        }
        current = fitted;
        double sum = 0.0;
        for (const LineMatch &m : matches) {
            const double e = current.wavelength(m.pixel) - m.referenceWavelength;
            sum += e * e;
        }
        rmsSoFar = std::sqrt(sum / matches.size());
        converged = sameMatches(matches, previous);
        previous = matches;
    }
    double sum = 0.0;
    for (LineMatch &m : matches) {
        m.fittedWavelength = current.wavelength(m.pixel);
        m.residual = m.fittedWavelength - m.referenceWavelength;
        sum += m.residual * m.residual;
    }
    result = current;
    result.d->lines = matches;
    result.d->rms = std::sqrt(sum / matches.size());
    result.d->status = MeasureOk;
    return result;
}

bool WavelengthCalibration::operator==(const WavelengthCalibration &other) const
{
    const WavelengthCalibrationPrivate &a = *d;
    const WavelengthCalibrationPrivate &b = *other.d;
    if (a.model != b.model || a.coefficients != b.coefficients || a.centre != b.centre || a.scale != b.scale
        || a.hasGrating != b.hasGrating || a.status != b.status)
        return false;
    if (a.hasGrating) {
        const Grating &g = a.grating, &h = b.grating;
        if (g.gratingDistance() != h.gratingDistance() || g.angleNormalToDetector() != h.angleNormalToDetector()
            || g.angleToZeroOrderReflection() != h.angleToZeroOrderReflection()
            || g.gratingConstant() != h.gratingConstant() || g.pixelWidth() != h.pixelWidth()
            || g.alignmentWavelength() != h.alignmentWavelength()
            || g.alignmentWavelengthCenterPixelIndex() != h.alignmentWavelengthCenterPixelIndex()
            || g.gratingConfiguration() != h.gratingConfiguration()
            || g.nominalStartWavelength() != h.nominalStartWavelength()
            || g.nominalEndWavelength() != h.nominalEndWavelength())
            return false;
    }
    return true;
}

} // namespace Lumetra
