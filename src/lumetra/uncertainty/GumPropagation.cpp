#include <lumetra/uncertainty/GumPropagation.h>

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include "lumetra/colorimetry/RobertsonGradient_p.h"
#include "lumetra/internal/GridTableCache_p.h"

#include "lumetra/uncertainty/Dot_p.h"
#include "lumetra/uncertainty/FigureEvaluation_p.h"
#include "lumetra/uncertainty/PivotedCholesky_p.h"
#include "lumetra/uncertainty/PreparedUncertainty_p.h"
#include "lumetra/uncertainty/UncertaintyResultPrivate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumetra {

using namespace UncertaintyDetail;

namespace {

// Steps of the central differences: in the chromaticity coordinates (values
// of 0.1 ... 0.6, where Robertson's interpolation and the locus crossing are
// smooth to far below it) and, for the figures of whole spectra, as a
// fraction of the peak amplitude.
constexpr double kChromaticityStep = 1e-6;
constexpr double kSpectralStep = 1e-5;
// Pivots of the intermediates' covariance below this fraction of the largest
// are rounding: no direction is spent on them.
constexpr double kDirectionTolerance = 1e-13;
constexpr int kTristimulusRows = 5; // X, Y, Z, radiant energy, photon rate

// Derivatives of two figures with respect to two chromaticity coordinates,
// by central differences through evaluate(p, q, values); false when a
// neighbour is undefined.
template <typename Evaluate>
bool chromaticityGradient(double p, double q, int f1, int f2, Evaluate evaluate, double gradient[2][2])
{
    const double h = kChromaticityStep;
    for (int axis = 0; axis < 2; ++axis) {
        FigureValues plus, minus;
        evaluate(p + (axis == 0 ? h : 0.0), q + (axis == 1 ? h : 0.0), plus);
        evaluate(p - (axis == 0 ? h : 0.0), q - (axis == 1 ? h : 0.0), minus);
        if (!plus.defined[f1] || !minus.defined[f1] || !plus.defined[f2] || !minus.defined[f2])
            return false;
        gradient[0][axis] = (plus.value[f1] - minus.value[f1]) / (2.0 * h);
        gradient[1][axis] = (plus.value[f2] - minus.value[f2]) / (2.0 * h);
    }
    return true;
}

void propagateTristimulus(const Spectrum &spectrum, const PreparedUncertainty &prepared,
                          const UncertaintyOptions &options, UncertaintyResultPrivate &r)
{
    // The radiometric rows only when one of their figures is asked for.
    const int m = r.present[FigureRadiantEnergy] || r.present[FigurePhotonRate] ? kTristimulusRows : 3;
    std::shared_ptr<const Internal::GridTables> hold;
    const double *w = tristimulusWeights(spectrum, options.observer(), hold);
    // Jacobian of the figures X ... photon rate in the intermediates.
    constexpr int kFigures = FigurePhotonRate + 1;
    double j[kFigures][kTristimulusRows] = {};
    const double X = r.estimate[FigureX], Y = r.estimate[FigureY], Z = r.estimate[FigureZ];
    j[FigureX][0] = j[FigureY][1] = j[FigureZ][2] = 1.0;
    j[FigureRadiantEnergy][3] = j[FigurePhotonRate][4] = 1.0;
    const double s = X + Y + Z;
    const double den = X + 15.0 * Y + 3.0 * Z;
    bool chromatic = s != 0.0 && den != 0.0 && std::isfinite(s);
    if (chromatic) {
        const double s2 = s * s, d2 = den * den;
        const double dx[3] = {(Y + Z) / s2, -X / s2, -X / s2};
        const double dy[3] = {-Y / s2, (X + Z) / s2, -Y / s2};
        const double du[3] = {4.0 * (den - X) / d2, -60.0 * X / d2, -12.0 * X / d2};
        const double dv[3] = {-6.0 * Y / d2, 6.0 * (den - 15.0 * Y) / d2, -18.0 * Y / d2};
        for (int k = 0; k < 3; ++k) {
            j[Figure_x][k] = dx[k];
            j[Figure_y][k] = dy[k];
            j[Figure_u][k] = j[Figure_up][k] = du[k];
            j[Figure_v][k] = dv[k];
            j[Figure_vp][k] = 1.5 * dv[k];
        }
        double g[2][2];
        // CCT and Duv: the derivatives of Robertson's interpolation itself;
        // central differences only on the locus, where |Duv| has a kink.
        const bool cct = (r.present[FigureCCT] || r.present[FigureDuv]) && r.defined[FigureCCT];
        if (cct
            && (CCTDetail::uvGradient(r.estimate[Figure_u], r.estimate[Figure_v], g)
                || chromaticityGradient(r.estimate[Figure_u], r.estimate[Figure_v], FigureCCT, FigureDuv,
                                        [](double u, double v, FigureValues &out) { cctFromUv(u, v, out); }, g))) {
            for (int k = 0; k < 3; ++k) {
                j[FigureCCT][k] = g[0][0] * du[k] + g[0][1] * dv[k];
                j[FigureDuv][k] = g[1][0] * du[k] + g[1][1] * dv[k];
            }
        } else {
            r.defined[FigureCCT] = r.defined[FigureDuv] = false;
        }
        const bool dominant = r.present[FigureDominantWavelength] || r.present[FigurePurity];
        if (dominant && r.defined[FigureDominantWavelength]
            && chromaticityGradient(r.estimate[Figure_x], r.estimate[Figure_y], FigureDominantWavelength,
                                    FigurePurity,
                                    [&options](double x, double y, FigureValues &out) {
                                        dominantFromXy(x, y, options, out);
                                    },
                                    g)) {
            for (int k = 0; k < 3; ++k) {
                j[FigureDominantWavelength][k] = g[0][0] * dx[k] + g[0][1] * dy[k];
                j[FigurePurity][k] = g[1][0] * dx[k] + g[1][1] * dy[k];
            }
        } else {
            r.defined[FigureDominantWavelength] = r.defined[FigurePurity] = false;
        }
    }
    // The requested figures' rows of J, then their covariance from each
    // component's own structure in one pass over the grid.
    double rowsJ[kFigures * kTristimulusRows];
    int rows[kFigures];
    int k = 0;
    for (int a = 0; a < kFigures; ++a)
        if (r.present[a]) {
            rows[k] = a;
            for (int c = 0; c < m; ++c)
                rowsJ[k * m + c] = j[a][c];
            ++k;
        }
    std::vector<double> cov;
    prepared.covarianceThrough(w, m, rowsJ, k, cov);
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
            r.cov(rows[a], rows[b]) = cov[std::size_t(a) * k + b];
}

// A group whose figures only the library's classes compute: differences
// along the spectral directions D with W D = F, F Fᵀ = C.
void propagateByDirections(int group, const Spectrum &spectrum, const PreparedUncertainty &prepared,
                           const UncertaintyOptions &options, UncertaintyResultPrivate &r)
{
    std::vector<int> members;
    for (int f = 0; f < FigureCount; ++f)
        if (groupOf(f) == group && r.present[f] && r.defined[f])
            members.push_back(f);
    if (members.empty())
        return;
    int m = 0;
    const std::vector<double> w = groupWeights(group, spectrum, options, m);
    const int n = prepared.size();
    std::vector<double> t, c;
    prepared.covarianceTimes(w, m, t);
    prepared.covarianceOf(w, m, c);
    const PivotedCholesky f = pivotedCholesky(c, m, kDirectionTolerance);
    const int rank = f.rank;

    // Row i of D solves L₁₁ dᵢᵀ = tᵢ (the pivoted columns of T), L₁₁ the
    // lower-triangular pivoted rows of the factor.
    std::vector<double> directions(std::size_t(n) * rank, 0.0);
    for (int i = 0; i < n; ++i) {
        double *row = directions.data() + std::size_t(i) * rank;
        for (int k = 0; k < rank; ++k) {
            const int pk = f.pivots[k];
            const double *lk = f.factor.data() + std::size_t(pk) * rank;
            row[k] = (t[std::size_t(i) * m + pk] - dot(lk, row, k)) / lk[k];
        }
    }

    const std::vector<double> &a = prepared.amplitudes();
    double peak = 0.0;
    for (double x : a)
        peak = std::max(peak, std::fabs(x));
    std::vector<std::vector<double>> gradients(rank, std::vector<double>(members.size(), 0.0));
    QVector<double> shifted(n);
    for (int k = 0; k < rank; ++k) {
        double largest = 0.0;
        for (int i = 0; i < n; ++i)
            largest = std::max(largest, std::fabs(directions[std::size_t(i) * rank + k]));
        if (!(largest > 0.0) || !(peak > 0.0))
            continue;
        const double h = kSpectralStep * peak / largest;
        FigureValues side[2];
        for (int sgn = 0; sgn < 2; ++sgn) {
            const double step = sgn == 0 ? h : -h;
            for (int i = 0; i < n; ++i)
                shifted[i] = a[i] + step * directions[std::size_t(i) * rank + k];
            evaluateFigures(Spectrum(prepared.start(), prepared.end(), prepared.delta(), shifted), group, options,
                            side[sgn]);
        }
        for (std::size_t q = 0; q < members.size(); ++q) {
            const int fig = members[q];
            if (!side[0].defined[fig] || !side[1].defined[fig])
                gradients[k][q] = std::numeric_limits<double>::quiet_NaN();
            else
                gradients[k][q] = (side[0].value[fig] - side[1].value[fig]) / (2.0 * h);
        }
    }
    for (std::size_t p = 0; p < members.size(); ++p)
        for (std::size_t q = p; q < members.size(); ++q) {
            double v = 0.0;
            for (int k = 0; k < rank; ++k)
                v += gradients[k][p] * gradients[k][q];
            r.cov(members[p], members[q]) = r.cov(members[q], members[p]) = v;
        }
    for (int fig : members)
        if (!std::isfinite(r.cov(fig, fig)))
            r.defined[fig] = false;
}

} // namespace

GumPropagation::GumPropagation() = default;
GumPropagation::GumPropagation(const GumPropagation &) = default;
GumPropagation &GumPropagation::operator=(const GumPropagation &) = default;

double GumPropagation::normalCoverageFactor(double p)
{
    if (!(p > 0.0 && p < 1.0))
        return std::numeric_limits<double>::quiet_NaN();
    // Solve erf(k / √2) = p by Newton's method from a start that is within a
    // few per cent everywhere (the logistic-like bound k ≈ √(−2 ln((1 − p) / 2))
    // minus its correction); erf is smooth and convex there, so it converges
    // to the last digit in a few steps.
    const double tail = 0.5 * (1.0 - p);
    const double t = std::sqrt(-2.0 * std::log(tail));
    double k = t - (2.515517 + 0.802853 * t + 0.010328 * t * t)
        / (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t); // Abramowitz & Stegun 26.2.23
    for (int i = 0; i < 50; ++i) {
        const double f = std::erfc(k / std::sqrt(2.0)) - 2.0 * tail;
        const double slope = -std::sqrt(2.0 / 3.14159265358979323846) * std::exp(-0.5 * k * k);
        const double next = k - f / slope;
        if (std::fabs(next - k) <= 1e-15 * k) {
            k = next;
            break;
        }
        k = next;
    }
    return k;
}

UncertaintyResult GumPropagation::propagate(const Spectrum &spectrum, const SpectralUncertainty &model,
                                            const QVector<UncertaintyFigure> &figures,
                                            const UncertaintyOptions &options)
{
    // Nothing leaves the library as an exception: a model too large for the
    // memory gives a status.
    try {
        return propagateChecked(spectrum, model, figures, options);
    } catch (...) {
        UncertaintyResult failed;
        failed.d->status = UncertaintyNoMemory;
        return failed;
    }
}

UncertaintyResult GumPropagation::propagateChecked(const Spectrum &spectrum, const SpectralUncertainty &model,
                                                   const QVector<UncertaintyFigure> &figures,
                                                   const UncertaintyOptions &options)
{
    UncertaintyResult result;
    UncertaintyResultPrivate &r = *result.d;
    std::vector<int> wanted = r.begin(UncertaintyResult::Gum, options, figures);
    r.status = options.check();
    if (r.status == UncertaintySuccess)
        r.status = model.check(spectrum, &r.failedComponent);
    if (r.status != UncertaintySuccess)
        return result;
    // A model that repairs nothing is used as it is, not copied.
    SpectralUncertainty fixed;
    if (model.repairsMatrices())
        fixed = model.repaired(&r.repair);
    const SpectralUncertainty &used = model.repairsMatrices() ? fixed : model;

    const int groups = groupsOf(wanted);
    // Only the groups differentiated along spectral directions draw on the
    // full factors; the rest needs their projections alone.
    const bool directions = (groups & (GroupAlphaOpic | GroupRendering | GroupFidelity)) != 0;
    const PreparedUncertainty prepared(spectrum, used, directions);
    FigureValues base;
    // The tristimulus group's figures from X, Y, Z as evaluateFigures gives
    // them; the radiometric sums only when asked for.
    if (groups & GroupTristimulus) {
        const Tristimulus t = spectrum.toTristimulus(options.observer());
        figuresFromTristimulus(t.X(), t.Y(), t.Z(), options, (groups & GroupDominant) != 0, base);
        if (r.present[FigureRadiantEnergy] || r.present[FigurePhotonRate]) {
            double energy = 0.0, photons = 0.0;
            const bool ok = spectrum.radiometricEnergy(energy, photons);
            base.value[FigureRadiantEnergy] = energy;
            base.value[FigurePhotonRate] = photons;
            base.defined[FigureRadiantEnergy] = ok && std::isfinite(energy);
            base.defined[FigurePhotonRate] = ok && std::isfinite(photons);
        }
    }
    evaluateFigures(spectrum, groups & ~(GroupTristimulus | GroupDominant), options, base);
    for (int f : wanted) {
        r.estimate[f] = base.value[f];
        r.defined[f] = base.defined[f];
        r.flag[f] = base.flag[f];
    }
    if (groups & GroupTristimulus) {
        // The derivatives need the whole group's estimates.
        for (int f = 0; f <= FigurePhotonRate; ++f) {
            r.estimate[f] = base.value[f];
            r.defined[f] = base.defined[f];
        }
        propagateTristimulus(spectrum, prepared, options, r);
        for (int f = 0; f <= FigurePhotonRate; ++f)
            if (!r.present[f]) {
                r.defined[f] = false;
                r.estimate[f] = 0.0;
            }
    }
    for (int group : {GroupAlphaOpic, GroupRendering, GroupFidelity})
        if (groups & group)
            propagateByDirections(group, spectrum, prepared, options, r);

    const double kp = normalCoverageFactor(r.p);
    for (int f : wanted) {
        const double u = std::sqrt(std::fabs(r.cov(f, f)));
        r.symmetricLow[f] = r.shortestLow[f] = r.estimate[f] - kp * u;
        r.symmetricHigh[f] = r.shortestHigh[f] = r.estimate[f] + kp * u;
    }
    // The covariances of figures not asked for stay NaN: every propagation
    // above writes the asked-for figures' entries alone.
    return result;
}

} // namespace Lumetra
