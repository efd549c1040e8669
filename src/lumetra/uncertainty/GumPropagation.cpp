#include <lumetra/uncertainty/GumPropagation.h>

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/spectral/StandardTables.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include "lumetra/colorimetry/CRIStages_p.h"
#include "lumetra/colorimetry/Cam02Ucs_p.h"
#include "lumetra/colorimetry/ColorFidelityStages_p.h"
#include "lumetra/colorimetry/RobertsonGradient_p.h"
#include "lumetra/internal/Constants_p.h"
#include "lumetra/internal/GridTableCache_p.h"

#include "lumetra/uncertainty/Dot_p.h"
#include "lumetra/uncertainty/FigureEvaluation_p.h"
#include "lumetra/uncertainty/PivotedCholesky_p.h"
#include "lumetra/uncertainty/PreparedUncertainty_p.h"
#include "lumetra/uncertainty/UncertaintyResult_p.h"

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
// Ohno's solution (AccurateCCT::Ohno2014) is piecewise: its nearest node of
// the fine table and its choice of the triangular or the parabolic solution
// (at |Duv| = 0.002) change from one part of the uv diagram to the next,
// each part with a slope of its own (within a few parts in 10³ of the
// locus's) and a small step in the value between parts (up to some 0.02 K
// at the switch of solution). Its slope is read over a step of a few of the
// fine table's nodes (2e-4 in uv is about two nodes at 2856 K and some
// twenty at 6500 K), where a draw of the chromaticity sees the broad slope,
// not that of one part; and as the median of the four one-step slopes of
// the points at −2h ... 2h, so that a step between parts inside them (at
// most one: they are further apart) moves it by no more than the
// curvature does.
constexpr double kOhnoStep = 2e-4;
constexpr double kSpectralStep = 1e-5;
// Pivots of the intermediates' covariance below this fraction of the largest
// are rounding: no direction is spent on them.
constexpr double kDirectionTolerance = 1e-13;
constexpr int kTristimulusRows = 5; // X, Y, Z, radiant energy, photon rate
// Steps of the non-linear stages' central differences: as a fraction of
// each tristimulus value (of an illuminant scaled to Y = 1 and of the samples
// under it, some of them 1e-3 and less, where an index curves on that scale)
// and of the correlated colour temperature.
constexpr double kStageStep = 1e-6;
constexpr double kTemperatureStep = 1e-5;

// Robertson's Duv is plus or minus the distance from the point to the locus
// point its interpolation gives, which is not the foot of the normal: the
// vector between them points another way above the locus than below it (on
// F11 its slope in u is -0.554 above and -0.580 below), and within some
// 1e-5 of the locus it is short and turns with the point (a jump of a few
// 1e-7 where its sign flips). Near the locus the Duv row is therefore each
// side's slope, read kSideOffset beyond the locus where it is smooth, mixed
// by the probability of a draw lying on that side, which the chromaticity's
// standard uncertainty along the row gives (a normal distribution). Away from
// the locus by more than kNearLocus, or by many standard uncertainties, the
// row is the slope at the point.
constexpr double kNearLocus = 1e-3;
constexpr double kSideOffset = 6e-5;
constexpr double kDisturbed = 2e-5;
constexpr double kOtherSide = 1e-6; // a probability of the other side that moves no digit

// The derivatives of Robertson's CCT and Duv with respect to u and v, given
// the covariance cuv (uu, uv, vv) of u and v; false where it gives no
// temperature or no derivative.
bool robertsonGradient(double u, double v, const double cuv[3], double gradient[2][2])
{
    double cct = 0.0, mired = 0.0, duv = 0.0;
    if (CCT::uv_to_CCT(u, v, cct, mired, duv) == CCT::OutOfRange)
        return false;
    const bool atPoint = CCTDetail::uvGradient(u, v, gradient);
    if (!(std::fabs(duv) < kNearLocus))
        return atPoint;
    // dDuv/dv is near 1 (0.8 ... 1 over the locus's range): v moved by the
    // distance to the locus and the offset lands a point kSideOffset or so
    // beyond it on either side.
    double above[2][2], below[2][2];
    if (!CCTDetail::uvGradient(u, v - duv + kSideOffset, above)
        || !CCTDetail::uvGradient(u, v - duv - kSideOffset, below))
        return atPoint;
    const auto sigmaAlong = [cuv](const double row[2]) {
        return std::sqrt(
            std::max(0.0, row[0] * row[0] * cuv[0] + 2.0 * row[0] * row[1] * cuv[1] + row[1] * row[1] * cuv[2]));
    };
    const double sigma = 0.5 * (sigmaAlong(above[1]) + sigmaAlong(below[1]));
    double pAbove = duv > 0.0 ? 1.0 : 0.0;
    if (sigma > 0.0 && std::isfinite(sigma))
        pAbove = 0.5 * std::erfc(-duv / (sigma * std::sqrt(2.0)));
    if (std::fabs(duv) > kDisturbed && atPoint && std::min(pAbove, 1.0 - pAbove) < kOtherSide)
        return true; // (nearly) every draw on the point's side, where its own slope holds
    if (!atPoint)    // on the locus itself: the temperature's row from either side too
        for (int k = 0; k < 2; ++k)
            gradient[0][k] = 0.5 * (above[0][k] + below[0][k]);
    for (int k = 0; k < 2; ++k)
        gradient[1][k] = pAbove * above[1][k] + (1.0 - pAbove) * below[1][k];
    return true;
}

// Derivatives of u and v (CIE 1960) with respect to X, Y, Z.
void uvSensitivities(double X, double Y, double Z, double du[3], double dv[3])
{
    const double den = X + 15.0 * Y + 3.0 * Z;
    const double d2 = den * den;
    du[0] = 4.0 * (den - X) / d2;
    du[1] = -60.0 * X / d2;
    du[2] = -12.0 * X / d2;
    dv[0] = -6.0 * Y / d2;
    dv[1] = 6.0 * (den - 15.0 * Y) / d2;
    dv[2] = -18.0 * Y / d2;
}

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

// Derivatives of Ohno's CCT and Duv with respect to u and v (above); false
// when a point of the stencil is outside the method's domain.
bool ohnoGradient(double u, double v, double gradient[2][2])
{
    const double h = kOhnoStep;
    for (int axis = 0; axis < 2; ++axis) {
        double cct[5], duv[5];
        for (int k = 0; k < 5; ++k) {
            FigureValues out;
            const double step = (k - 2) * h;
            ohnoFromUv(u + (axis == 0 ? step : 0.0), v + (axis == 1 ? step : 0.0), out);
            if (!out.defined[FigureCCTOhno] || !out.defined[FigureDuvOhno])
                return false;
            cct[k] = out.value[FigureCCTOhno];
            duv[k] = out.value[FigureDuvOhno];
        }
        const auto medianSlope = [h](const double f[5]) {
            double s[4];
            for (int k = 0; k < 4; ++k)
                s[k] = (f[k + 1] - f[k]) / h;
            std::sort(s, s + 4);
            return 0.5 * (s[1] + s[2]);
        };
        gradient[0][axis] = medianSlope(cct);
        gradient[1][axis] = medianSlope(duv);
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
    // The one pass over the grid: the weight rows' projections, shared by
    // the covariance of u and v (for Duv's side of the locus) and that of
    // the figures.
    PreparedUncertainty::Projections projections;
    bool projected = false;
    const auto projectOnce = [&] {
        if (!projected)
            prepared.project(w, m, projections);
        projected = true;
    };
    // Jacobian of the group's figures (X ... photon rate, Ohno's CCT and
    // Duv) in the intermediates, indexed by figure.
    constexpr int kFigures = FigureCount;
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
        // CCT and Duv: the derivatives of Robertson's interpolation itself,
        // Duv's near the locus from either side of it; central differences
        // where there are none.
        const bool cct = (r.present[FigureCCT] || r.present[FigureDuv]) && r.defined[FigureCCT];
        double cuv[3] = {0.0, 0.0, 0.0};
        if (cct && r.present[FigureDuv] && std::fabs(r.estimate[FigureDuv]) < kNearLocus) {
            // The covariance of u and v, for the side of the locus a draw lies on.
            double uvRows[2 * kTristimulusRows] = {};
            for (int k = 0; k < 3; ++k) {
                uvRows[k] = du[k];
                uvRows[m + k] = dv[k];
            }
            std::vector<double> c;
            projectOnce();
            PreparedUncertainty::through(projections, uvRows, 2, c);
            cuv[0] = c[0];
            cuv[1] = c[1];
            cuv[2] = c[3];
        }
        if (cct
            && (robertsonGradient(r.estimate[Figure_u], r.estimate[Figure_v], cuv, g)
                || chromaticityGradient(
                    r.estimate[Figure_u], r.estimate[Figure_v], FigureCCT, FigureDuv,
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
            && chromaticityGradient(
                r.estimate[Figure_x], r.estimate[Figure_y], FigureDominantWavelength, FigurePurity,
                [&options](double x, double y, FigureValues &out) { dominantFromXy(x, y, options, out); }, g)) {
            for (int k = 0; k < 3; ++k) {
                j[FigureDominantWavelength][k] = g[0][0] * dx[k] + g[0][1] * dy[k];
                j[FigurePurity][k] = g[1][0] * dx[k] + g[1][1] * dy[k];
            }
        } else {
            r.defined[FigureDominantWavelength] = r.defined[FigurePurity] = false;
        }
        // Ohno's CCT and Duv: their broad slope in uv; a point of the stencil
        // outside the method's domain leaves them undefined, as the
        // estimate's own failure does.
        const bool ohno = r.present[FigureCCTOhno] || r.present[FigureDuvOhno];
        if (ohno && r.defined[FigureCCTOhno] && ohnoGradient(r.estimate[Figure_u], r.estimate[Figure_v], g)) {
            for (int k = 0; k < 3; ++k) {
                j[FigureCCTOhno][k] = g[0][0] * du[k] + g[0][1] * dv[k];
                j[FigureDuvOhno][k] = g[1][0] * du[k] + g[1][1] * dv[k];
            }
        } else {
            r.defined[FigureCCTOhno] = r.defined[FigureDuvOhno] = false;
        }
    } else {
        r.defined[FigureCCTOhno] = r.defined[FigureDuvOhno] = false;
    }
    // The requested figures' rows of J, then their covariance from each
    // component's own structure in one pass over the grid.
    double rowsJ[kFigures * kTristimulusRows];
    int rows[kFigures];
    int k = 0;
    for (int a = 0; a < kFigures; ++a)
        if (r.present[a] && isTristimulusFigure(a)) {
            rows[k] = a;
            for (int c = 0; c < m; ++c)
                rowsJ[k * m + c] = j[a][c];
            ++k;
        }
    std::vector<double> cov;
    projectOnce();
    PreparedUncertainty::through(projections, rowsJ, k, cov);
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
            r.cov(rows[a], rows[b]) = cov[std::size_t(a) * k + b];
}

// Ra and R1 ... R14 through the two stages of the colour rendering index
// (CRI::calculate's own): exact in the linear one, the 45 tristimulus
// values of the source scaled to Y = 1 and of the test colour samples under
// it; the non-linear one differentiated with respect to those values, each
// sample's index depending on its own three and the source's, and the
// reference on the source only through its CCT (differentiated once, by
// two references at T ± h). The estimates are those of the evaluation.
void propagateRendering(const Spectrum &spectrum, const PreparedUncertainty &prepared, UncertaintyResultPrivate &r)
{
    using namespace CRIDetail;
    Evaluation e;
    evaluate(spectrum, CRI::defaultReferenceColorTemperature(), e);
    const bool ok = e.error == CRI::Success;
    for (int f = FigureRa; f < FigureRf; ++f) {
        if (!r.present[f])
            continue;
        const double value = !ok ? 0.0 : f == FigureRa ? e.average : e.indices[std::size_t(f - FigureR1)];
        r.estimate[f] = value;
        r.defined[f] = ok && std::isfinite(value);
        r.flag[f] = e.error;
    }
    std::vector<int> members;
    for (int f = FigureRa; f < FigureRf; ++f)
        if (r.present[f] && r.defined[f])
            members.push_back(f);
    if (members.empty())
        return;
    const auto fail = [&] {
        for (int f : members)
            r.defined[f] = false;
    };

    // The reference side at T ± h: the source's whites against each.
    const double T = e.cct;
    const double hT = kTemperatureStep * T;
    IlluminantSums side[2];
    Whites sideWhites[2];
    for (int k = 0; k < 2; ++k) {
        const Spectrum R = referenceIlluminant(spectrum.start(), spectrum.end(), spectrum.delta(),
                                               k == 0 ? T + hT : T - hT, CRI::defaultReferenceColorTemperature());
        if (R.isEmpty())
            return fail();
        std::vector<double> values = Internal::storedValues(R, e.grid.size());
        illuminantSums(e.grid, values, side[k]);
        double distance = 0.0;
        if (!whitesOf(e.source.white, side[k].white, sideWhites[k], distance))
            return fail();
    }
    // dT / d(X, Y, Z) of the source, through u, v.
    double du[3], dv[3], gT[2][2];
    const Xyz &w = e.source.white;
    uvSensitivities(w.X, w.Y, w.Z, du, dv);
    const QPointF uv = CIE::XYZ_to_uv(w.X, w.Y, w.Z);
    if (!CCTDetail::uvGradient(uv.x(), uv.y(), gT)
        && !chromaticityGradient(
            uv.x(), uv.y(), FigureCCT, FigureDuv, [](double u, double v, FigureValues &out) { cctFromUv(u, v, out); },
            gT))
        return fail();
    double dT[3];
    for (int c = 0; c < 3; ++c)
        dT[c] = gT[0][0] * du[c] + gT[0][1] * dv[c];

    Whites whites;
    double distance = 0.0;
    if (!whitesOf(e.source.white, e.reference.white, whites, distance))
        return fail();
    const auto component = [](Xyz &t, int c) -> double & { return c == 0 ? t.X : c == 1 ? t.Y : t.Z; };
    const auto stepOf = [&component](Xyz t, int c) {
        const double v = std::fabs(component(t, c));
        return kStageStep * (v > 0.0 ? v : 1.0);
    };
    // J[i][c]: Ri by the source's X, Y, Z (c < 3) and by its sample's (3 + c).
    double J[kSampleCount][6] = {};
    // The white's X and Z (its Y follows from Euler's identity below).
    for (int c = 0; c < 3; c += 2) {
        const double h = stepOf(e.source.white, c);
        // The source's white moved: everything scaled to its new Y = 1, T held.
        double moved[2][kSampleCount];
        for (int k = 0; k < 2; ++k) {
            Xyz white = e.source.white;
            component(white, c) += k == 0 ? h : -h;
            const double scale = 1.0 / white.Y;
            white.X *= scale;
            white.Y *= scale;
            white.Z *= scale;
            Whites wk;
            double dk = 0.0;
            if (!whitesOf(white, e.reference.white, wk, dk))
                return fail();
            for (int i = 0; i < kSampleCount; ++i) {
                Xyz sample = e.source.samples[std::size_t(i)];
                sample.X *= scale;
                sample.Y *= scale;
                sample.Z *= scale;
                moved[k][i] = sampleIndex(wk, sample, e.reference.samples[std::size_t(i)]);
            }
        }
        for (int i = 0; i < kSampleCount; ++i)
            J[i][c] = (moved[0][i] - moved[1][i]) / (2.0 * h);
    }
    for (int i = 0; i < kSampleCount; ++i) {
        const std::size_t si = std::size_t(i);
        // Through the CCT: the reference's two sides.
        const double dRdT = (sampleIndex(sideWhites[0], e.source.samples[si], side[0].samples[si])
                             - sampleIndex(sideWhites[1], e.source.samples[si], side[1].samples[si]))
            / (2.0 * hT);
        for (int c = 0; c < 3; ++c)
            J[i][c] += dRdT * dT[c];
        for (int c = 0; c < 3; ++c) {
            const double h = stepOf(e.source.samples[si], c);
            Xyz plus = e.source.samples[si], minus = e.source.samples[si];
            component(plus, c) += h;
            component(minus, c) -= h;
            J[i][3 + c] = (sampleIndex(whites, plus, e.reference.samples[si])
                           - sampleIndex(whites, minus, e.reference.samples[si]))
                / (2.0 * h);
        }
    }
    // Each index is unchanged when the source's sums and its sample's are
    // scaled together (Euler: J · (white, sample) = 0 exactly): the white's
    // Y is what makes it so, exact where a difference would leave rounding
    // along that direction (a common factor of the spectrum then moves no
    // index).
    for (int i = 0; i < kSampleCount; ++i) {
        const Xyz &si = e.source.samples[std::size_t(i)];
        const double v[6] = {w.X, w.Y, w.Z, si.X, si.Y, si.Z};
        double rest = 0.0;
        for (int c = 0; c < 6; ++c)
            if (c != 1)
                rest += J[i][c] * v[c];
        J[i][1] = -rest / v[1];
    }
    // The values were of the source scaled by 1 / Y: per unit of the
    // unscaled sums the derivatives are 1 / Y of these. G = J W on the grid,
    // W the rows Km Δλ x̄ (source) and Km Δλ x̄ rᵢ (sample i).
    const int n = prepared.size();
    const std::vector<double> a = Internal::storedValues(spectrum, n);
    const double Y = e.grid.observer().of(a).Y;
    if (!(Y > 0.0) || !std::isfinite(Y))
        return fail();
    const double scale = Internal::kMaximumLuminousEfficacy * e.grid.delta() / Y;
    const double *bar[3] = {e.grid.row(0), e.grid.row(1), e.grid.row(2)};
    const int k = int(members.size());
    std::vector<double> g(std::size_t(k) * n, 0.0);
    // Each sample's row once, into Ri's row and Ra's (one row at a time:
    // the memory of a propagation stays small, and so its cost of taking it).
    int raRow = -1;
    std::array<int, kSampleCount> sampleRow;
    sampleRow.fill(-1);
    for (int q = 0; q < k; ++q) {
        if (members[q] == FigureRa)
            raRow = q;
        else
            sampleRow[std::size_t(members[q] - FigureR1)] = q;
    }
    std::vector<double> row(n);
    for (int i = 0; i < kSampleCount; ++i) {
        const bool inRa = raRow >= 0 && i < CRI::averageIndices();
        if (sampleRow[std::size_t(i)] < 0 && !inRa)
            continue;
        // Ri's row: (Σ J_c x̄_c) + rᵢ (Σ J_3+c x̄_c).
        const double *reflectance = e.grid.row(3 + i);
        for (int p = 0; p < n; ++p)
            row[p] = scale
                * ((J[i][0] * bar[0][p] + J[i][1] * bar[1][p] + J[i][2] * bar[2][p])
                   + reflectance[p] * (J[i][3] * bar[0][p] + J[i][4] * bar[1][p] + J[i][5] * bar[2][p]));
        if (sampleRow[std::size_t(i)] >= 0)
            std::copy(row.begin(), row.end(), g.begin() + std::ptrdiff_t(sampleRow[std::size_t(i)]) * n);
        if (inRa) {
            double *out = g.data() + std::size_t(raRow) * n;
            for (int p = 0; p < n; ++p)
                out[p] += 0.125 * row[p];
        }
    }
    std::vector<double> cov;
    prepared.covarianceOf(g, k, cov);
    for (int p = 0; p < k; ++p)
        for (int q = 0; q < k; ++q)
            r.cov(members[p], members[q]) = cov[std::size_t(p) * k + q];
    for (int f : members)
        if (!std::isfinite(r.cov(f, f)))
            r.defined[f] = false;
}

// Rf and Rg through the stages of the colour fidelity index, for a source on
// the evaluation grid (380-780 nm at 1 nm, where the stages' sums are
// linear functionals of the amplitudes themselves): exact in the linear
// stage (the CIE 1931 sums the CCT is taken from, the CIE 1964 sums of the
// white and of the 99 samples under it); the non-linear stage with
// respect to those 303 values: each sample's CAM02-UCS coordinates
// analytically in its own three sums, the indices analytically in the
// coordinates, the white's three by differences of every coordinate, the
// reference once through the CCT. False where this path does not apply
// (the caller then differentiates the whole computation).
bool propagateFidelity(const Spectrum &spectrum, const PreparedUncertainty &prepared, UncertaintyResultPrivate &r)
{
    using namespace ColorFidelityDetail;
    Evaluation e;
    evaluate(spectrum, e);
    // The estimates as evaluateFigures gives them.
    const bool ok = e.error == MeasureOk;
    const double values[2] = {e.Rf, e.Rg};
    const bool defined[2] = {ok || e.error == MeasureEmptyHueBin, ok};
    for (int q = 0; q < 2; ++q) {
        const int f = FigureRf + q;
        if (!r.present[f])
            continue;
        r.estimate[f] = values[q];
        r.defined[f] = defined[q] && std::isfinite(values[q]);
        r.flag[f] = e.error;
    }
    std::vector<int> members;
    for (int f : {int(FigureRf), int(FigureRg)})
        if (r.present[f] && r.defined[f])
            members.push_back(f);
    if (members.empty())
        return true;
    if (!ok)
        return false;
    const auto fail = [&] {
        for (int f : members)
            r.defined[f] = false;
        return true;
    };
    const double *bar31[3] = {onGrid(StandardTables::xBar(CIE1931)), onGrid(StandardTables::yBar(CIE1931)),
                              onGrid(StandardTables::zBar(CIE1931))};
    const double *bar64[3] = {onGrid(StandardTables::xBar(CIE1964)), onGrid(StandardTables::yBar(CIE1964)),
                              onGrid(StandardTables::zBar(CIE1964))};
    const double S[3] = {e.sums1931.x(), e.sums1931.y(), e.sums1931.z()};
    const double D = S[0] + 15.0 * S[1] + 3.0 * S[2];
    const double T = e.cct;
    const IlluminantSums &test = e.testSums;
    const std::vector<Vector3D> &t = e.t, &ref = e.r;

    // J[f][·]: the figure by the 1931 sums (0 ... 2), the 1964 white's
    // (3 ... 5) and sample j's (6 + 3 j ...).
    constexpr int kValues = 6 + 3 * kSamples;
    std::vector<std::array<double, kValues>> J(2);
    for (auto &row : J)
        row.fill(0.0);
    const auto store = [&](int index, double dRf, double dRg) {
        J[0][std::size_t(index)] += dRf;
        J[1][std::size_t(index)] += dRg;
    };

    // Through the CCT: the reference at T ± h, and dT by the 1931 sums.
    {
        const double hT = kTemperatureStep * T;
        double Rf[2], Rg[2];
        for (int k = 0; k < 2; ++k) {
            const std::vector<double> side = referenceIlluminant(k == 0 ? T + hT : T - hT);
            IlluminantSums sums;
            std::vector<Vector3D> coordinates;
            if (side.empty())
                return fail();
            illuminantSums(side, sums);
            if (!sampleCoordinates(sums, coordinates))
                return fail();
            indices(t, coordinates, Rf[k], Rg[k]);
        }
        const double dRfdT = (Rf[0] - Rf[1]) / (2.0 * hT), dRgdT = (Rg[0] - Rg[1]) / (2.0 * hT);
        double du[3], dv[3];
        uvSensitivities(S[0], S[1], S[2], du, dv);
        const double u = 4.0 * S[0] / D, v = 6.0 * S[1] / D;
        const double h = kChromaticityStep;
        double slope[2];
        for (int axis = 0; axis < 2; ++axis) {
            double tp = 0.0, tm = 0.0, dp = 0.0, dm = 0.0;
            if (AccurateCCT::uv_to_CCT(u + (axis == 0 ? h : 0.0), v + (axis == 1 ? h : 0.0), AccurateCCT::Ohno2014, tp,
                                       dp)
                    == CCT::OutOfRange
                || AccurateCCT::uv_to_CCT(u - (axis == 0 ? h : 0.0), v - (axis == 1 ? h : 0.0), AccurateCCT::Ohno2014,
                                          tm, dm)
                    == CCT::OutOfRange)
                return fail();
            slope[axis] = (tp - tm) / (2.0 * h);
        }
        for (int c = 0; c < 3; ++c) {
            const double dT = slope[0] * du[c] + slope[1] * dv[c];
            store(c, dRfdT * dT, dRgdT * dT);
        }
    }
    // Each sample's own sums: its coordinates and the indices analytically
    // (the white held); the white's X and Z likewise where every sample's
    // model derivatives exist, by differences otherwise.
    bool whiteAnalytic = true;
    double whiteRf[3] = {0.0, 0.0, 0.0}, whiteRg[3] = {0.0, 0.0, 0.0};
    {
        constexpr int kBins = ColorFidelity::binCount;
        std::array<int, kBins> count{};
        std::array<double, kBins> ta{}, tb{}, ra{}, rb{};
        std::vector<int> bin(kSamples);
        double total = 0.0;
        for (int j = 0; j < kSamples; ++j) {
            const Vector3D &tj = t[std::size_t(j)], &rj = ref[std::size_t(j)];
            const double dJ = tj.x() - rj.x(), da = tj.y() - rj.y(), db = tj.z() - rj.z();
            total += std::sqrt(dJ * dJ + da * da + db * db);
            const int b = hueBin(ref[std::size_t(j)]);
            bin[std::size_t(j)] = b;
            ++count[std::size_t(b)];
            ta[std::size_t(b)] += t[std::size_t(j)].y();
            tb[std::size_t(b)] += t[std::size_t(j)].z();
            ra[std::size_t(b)] += ref[std::size_t(j)].y();
            rb[std::size_t(b)] += ref[std::size_t(j)].z();
        }
        double shoelaceTest = 0.0, shoelaceReference = 0.0;
        for (int b = 0; b < kBins; ++b) {
            if (count[std::size_t(b)] == 0)
                return fail();
            const std::size_t i = std::size_t(b), next = std::size_t((b + 1) % kBins);
            const double ni = count[i], nn = count[next];
            shoelaceTest += ta[i] / ni * (tb[next] / nn) - ta[next] / nn * (tb[i] / ni);
            shoelaceReference += ra[i] / ni * (rb[next] / nn) - ra[next] / nn * (rb[i] / ni);
        }
        const double areaReference = 0.5 * std::fabs(shoelaceReference);
        // Rf = 10 ln(exp(x) + 1), x = (100 − 6.73 ΔE̅) / 10 (CIE 224:2017, equations 6-7).
        const double x = (100.0 - 6.73 * total / kSamples) / 10.0;
        const double dRfdMean = -6.73 / (1.0 + std::exp(-x));
        const double sign = shoelaceTest < 0.0 ? -1.0 : 1.0;
        const double kScale = ColorFidelityDetail::kWhiteScale / test.white.y();
        const Cam02Ucs model(
            Vector3D(test.white.x() * kScale, ColorFidelityDetail::kWhiteScale, test.white.z() * kScale));
        for (int j = 0; j < kSamples; ++j) {
            const std::size_t sj = std::size_t(j);
            const double d[3] = {t[sj].x() - ref[sj].x(), t[sj].y() - ref[sj].y(), t[sj].z() - ref[sj].z()};
            const double dE = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // ∂Rf/∂t and ∂Rg/∂t of this sample's J', a', b'.
            double gf[3] = {0.0, 0.0, 0.0};
            if (dE > 0.0)
                for (int q = 0; q < 3; ++q)
                    gf[q] = dRfdMean * d[q] / (dE * kSamples);
            const int b = bin[sj];
            const std::size_t prev = std::size_t((b + kBins - 1) % kBins), next = std::size_t((b + 1) % kBins);
            const double n = count[std::size_t(b)];
            const double gScale = 100.0 / areaReference * 0.5 * sign / n;
            const double gg[3] = {0.0, gScale * (tb[next] / count[next] - tb[prev] / count[prev]),
                                  gScale * (ta[prev] / count[prev] - ta[next] / count[next])};
            const Vector3D &sums = test.samples[sj];
            const Vector3D scaled(sums.x() * kScale, sums.y() * kScale, sums.z() * kScale);
            // dt[q][c] = ∂(J', a', b')_q / ∂ sum_c: the model's own derivatives,
            // by differences where a step of it has none.
            double dt[3][3];
            if (model.ucsJacobian(scaled, dt)) {
                for (auto &rowDt : dt)
                    for (double &x : rowDt)
                        x *= kScale;
            } else {
                for (unsigned c = 0; c < 3; ++c) {
                    const double h = kStageStep * std::max(std::fabs(sums[c]), 1e-300);
                    Vector3D plus = scaled, minus = scaled;
                    plus[c] += h * kScale;
                    minus[c] -= h * kScale;
                    const Vector3D up = model.ucs(plus), down = model.ucs(minus);
                    for (unsigned q = 0; q < 3; ++q)
                        dt[q][c] = (up[q] - down[q]) / (2.0 * h);
                }
            }
            for (int c = 0; c < 3; ++c) {
                double dRf = 0.0, dRg = 0.0;
                for (int q = 0; q < 3; ++q) {
                    dRf += gf[q] * dt[q][c];
                    dRg += gg[q] * dt[q][c];
                }
                store(6 + 3 * j + c, dRf, dRg);
            }
            double dw[3][3];
            if (whiteAnalytic && model.ucsWhiteJacobian(scaled, dw)) {
                for (int c = 0; c < 3; c += 2)
                    for (int q = 0; q < 3; ++q) {
                        whiteRf[c] += gf[q] * dw[q][c] * kScale;
                        whiteRg[c] += gg[q] * dw[q][c] * kScale;
                    }
            } else {
                whiteAnalytic = false;
            }
        }
    }
    if (whiteAnalytic) {
        for (int c = 0; c < 3; c += 2)
            store(3 + c, whiteRf[c], whiteRg[c]);
    } else {
        // The white's X and Z: every coordinate moves (its Y follows from
        // Euler's identity below).
        for (unsigned c = 0; c < 3; c += 2) {
            const double h = kStageStep * std::max(std::fabs(test.white[c]), 1e-300);
            double Rf[2], Rg[2];
            for (int k = 0; k < 2; ++k) {
                IlluminantSums moved = test;
                moved.white[c] += k == 0 ? h : -h;
                std::vector<Vector3D> coordinates;
                if (!sampleCoordinates(moved, coordinates))
                    return fail();
                indices(coordinates, ref, Rf[k], Rg[k]);
            }
            store(3 + int(c), (Rf[0] - Rf[1]) / (2.0 * h), (Rg[0] - Rg[1]) / (2.0 * h));
        }
    }
    // Both figures are unchanged when every sum is scaled together (Euler:
    // J · sums = 0 exactly): the white's Y is what makes it so, exact where
    // a difference would leave rounding along that direction (a common
    // factor of the spectrum then moves neither index).
    std::array<double, kValues> sums{};
    for (unsigned c = 0; c < 3; ++c) {
        sums[std::size_t(c)] = S[c];
        sums[std::size_t(3 + c)] = test.white[c];
        for (int j = 0; j < kSamples; ++j)
            sums[std::size_t(6 + 3 * j + c)] = test.samples[std::size_t(j)][c];
    }
    constexpr std::size_t kWhiteY = 4;
    for (auto &row : J) {
        double rest = 0.0;
        for (std::size_t q = 0; q < sums.size(); ++q)
            if (q != kWhiteY)
                rest += row[q] * sums[q];
        row[kWhiteY] = -rest / sums[kWhiteY];
    }
    // G = J W on the grid: the rows x̄ (1931), x̄ (1964) and rⱼ x̄ (1964).
    const int n = prepared.size();
    const int k = int(members.size());
    std::vector<double> g(std::size_t(k) * n, 0.0);
    for (int q = 0; q < k; ++q) {
        const auto &row = J[members[q] == FigureRf ? 0 : 1];
        std::vector<double> sampleSum(std::size_t(3) * kPoints, 0.0);
        for (int j = 0; j < kSamples; ++j) {
            const double *reflectance = &StandardTables::colorEvaluationSample(j).at(0);
            for (int c = 0; c < 3; ++c) {
                const double jc = row[std::size_t(6 + 3 * j + c)];
                double *out = sampleSum.data() + std::size_t(c) * kPoints;
                for (int i = 0; i < kPoints; ++i)
                    out[i] += jc * reflectance[i];
            }
        }
        double *out = g.data() + std::size_t(q) * n;
        for (int i = 0; i < kPoints; ++i) {
            double v = 0.0;
            for (int c = 0; c < 3; ++c)
                v += row[std::size_t(c)] * bar31[c][i]
                    + (row[std::size_t(3 + c)] + sampleSum[std::size_t(c) * kPoints + i]) * bar64[c][i];
            out[i] = v;
        }
    }
    std::vector<double> cov;
    prepared.covarianceOf(g, k, cov);
    for (int p = 0; p < k; ++p)
        for (int q = 0; q < k; ++q)
            r.cov(members[p], members[q]) = cov[std::size_t(p) * k + q];
    for (int f : members)
        if (!std::isfinite(r.cov(f, f)))
            r.defined[f] = false;
    return true;
}

// The centroid: exact in the amplitudes (its position's sensitivities on the
// grid, the walk's steps of a thousandth of a sample aside).
void propagateCentroid(const PreparedUncertainty &prepared, UncertaintyResultPrivate &r)
{
    if (!r.present[FigureCentroid] || !r.defined[FigureCentroid])
        return;
    std::vector<double> g;
    if (!centroidSensitivities(prepared.amplitudes().data(), prepared.size(), prepared.delta(), g)) {
        r.defined[FigureCentroid] = false;
        return;
    }
    std::vector<double> cov;
    prepared.covarianceOf(g, 1, cov);
    r.cov(FigureCentroid, FigureCentroid) = cov[0];
    if (!std::isfinite(cov[0]))
        r.defined[FigureCentroid] = false;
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
    double k = t
        - (2.515517 + 0.802853 * t + 0.010328 * t * t)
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
        failed.d->status = MeasureNoMemory;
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
    if (r.status == MeasureOk)
        r.status = model.check(spectrum, &r.failedComponent);
    if (r.status != MeasureOk)
        return result;
    // A model that repairs nothing is used as it is, not copied.
    SpectralUncertainty fixed;
    if (model.repairsMatrices())
        fixed = model.repaired(&r.repair);
    const SpectralUncertainty &used = model.repairsMatrices() ? fixed : model;

    const int groups = groupsOf(wanted);
    // Only the groups differentiated along spectral directions draw on the
    // full factors; the rest needs their projections alone.
    // The fidelity index through its stages for a source on its own grid
    // (where the stages' sums are linear in the amplitudes themselves).
    const bool stagedFidelity = spectrum.isSimilar(ColorFidelityDetail::kStart, ColorFidelityDetail::kEnd, 1.0);
    const bool directions = (groups & GroupAlphaOpic) != 0 || ((groups & GroupFidelity) && !stagedFidelity);
    const PreparedUncertainty prepared(spectrum, used, directions);
    FigureValues base;
    // The tristimulus group's figures from X, Y, Z as evaluateFigures gives
    // them; the radiometric sums only when asked for.
    if (groups & GroupTristimulus) {
        const Tristimulus t = spectrum.toTristimulus(options.observer());
        figuresFromTristimulus(t.X(), t.Y(), t.Z(), options, (groups & GroupDominant) != 0, (groups & GroupOhno) != 0,
                               base);
        if (r.present[FigureRadiantEnergy] || r.present[FigurePhotonRate]) {
            double energy = 0.0, photons = 0.0;
            const bool ok = spectrum.radiometricEnergy(energy, photons);
            base.value[FigureRadiantEnergy] = energy;
            base.value[FigurePhotonRate] = photons;
            base.defined[FigureRadiantEnergy] = ok && std::isfinite(energy);
            base.defined[FigurePhotonRate] = ok && std::isfinite(photons);
        }
    }
    // The rendering group's estimates (and the fidelity index's on its own
    // grid) come with their propagation below.
    evaluateFigures(
        spectrum,
        groups
            & ~(GroupTristimulus | GroupDominant | GroupOhno | GroupRendering | (stagedFidelity ? GroupFidelity : 0)),
        options, base);
    for (int f : wanted) {
        r.estimate[f] = base.value[f];
        r.defined[f] = base.defined[f];
        r.flag[f] = base.flag[f];
    }
    if (groups & GroupTristimulus) {
        // The derivatives need the whole group's estimates.
        for (int f = 0; f < FigureCount; ++f)
            if (isTristimulusFigure(f)) {
                r.estimate[f] = base.value[f];
                r.defined[f] = base.defined[f];
            }
        propagateTristimulus(spectrum, prepared, options, r);
        for (int f = 0; f < FigureCount; ++f)
            if (isTristimulusFigure(f) && !r.present[f]) {
                r.defined[f] = false;
                r.estimate[f] = 0.0;
            }
    }
    if (groups & GroupRendering)
        propagateRendering(spectrum, prepared, r);
    if (groups & GroupCentroid)
        propagateCentroid(prepared, r);
    if (groups & GroupAlphaOpic)
        propagateByDirections(GroupAlphaOpic, spectrum, prepared, options, r);
    if ((groups & GroupFidelity) && !(stagedFidelity && propagateFidelity(spectrum, prepared, r)))
        propagateByDirections(GroupFidelity, spectrum, prepared, options, r);

    // Every call of a thread asks for the same probability, as a rule: the
    // factor (a few Newton steps through erfc and exp) is kept for the last one.
    thread_local double lastP = std::numeric_limits<double>::quiet_NaN();
    thread_local double lastK = std::numeric_limits<double>::quiet_NaN();
    if (!(r.p == lastP)) {
        lastK = normalCoverageFactor(r.p);
        lastP = r.p;
    }
    const double kp = lastK;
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
