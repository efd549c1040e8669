#include <lumetra/colorimetry/AccurateCCT.h>

#include <lumetra/spectral/StandardTables.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Lumetra {

namespace {

// Second radiation constant of Planck's law, ITS-90 (CIE 15:2004, 9.5).
constexpr double kC2 = 1.4388e-2; // m·K

constexpr double kMiredPerKelvin = 1e6;

// The table: nodes 1 % apart in temperature (Ohno's 1 % table), each
// interval split into kRefinement for the cascade and for Robertson's lines.
constexpr double kCoarseRatio = 1.01;
constexpr int kRefinement = 10;

// Ohno 2014: below this |Duv| the triangular solution is the more accurate,
// above it the parabolic one.
constexpr double kTriangularLimit = 0.002;

// A point of the Planckian locus in uv and its derivative with respect to
// ln T.
struct LocusPoint {
    double u = 0.0;
    double v = 0.0;
    double du = 0.0;
    double dv = 0.0;
};

// Planck's law on the CIE 1931 2° observer at its own 1 nm grid; the
// derivative by d/d(ln T) of each sample, s · x / (1 − e^(−x)) with
// x = c2 / (λ T), carried through u = 4X / D, v = 6Y / D, D = X + 15Y + 3Z.
LocusPoint planckianPoint(double temperature)
{
    const Spectrum &xBar = StandardTables::xBar(ColorMatchingFunctionType::CIE1931);
    const Spectrum &yBar = StandardTables::yBar(ColorMatchingFunctionType::CIE1931);
    const Spectrum &zBar = StandardTables::zBar(ColorMatchingFunctionType::CIE1931);
    double X = 0.0, Y = 0.0, Z = 0.0, dX = 0.0, dY = 0.0, dZ = 0.0;
    const int n = xBar.length();
    for (int i = 0; i < n; ++i) {
        const double lambda = (xBar.start() + i * xBar.delta()) * 1e-9;
        const double x = kC2 / (lambda * temperature);
        // The common factor c1 and the scale of the spectrum cancel in u, v.
        const double s = 1.0 / (std::pow(lambda * 1e6, 5) * std::expm1(x));
        const double ds = s * x / -std::expm1(-x);
        X += s * xBar.at(i);
        Y += s * yBar.at(i);
        Z += s * zBar.at(i);
        dX += ds * xBar.at(i);
        dY += ds * yBar.at(i);
        dZ += ds * zBar.at(i);
    }
    const double D = X + 15.0 * Y + 3.0 * Z;
    const double dD = dX + 15.0 * dY + 3.0 * dZ;
    LocusPoint p;
    p.u = 4.0 * X / D;
    p.v = 6.0 * Y / D;
    p.du = 4.0 * (dX * D - X * dD) / (D * D);
    p.dv = 6.0 * (dY * D - Y * dD) / (D * D);
    return p;
}

// Cubic Hermite between two locus points a and b a step h apart in ln T, at
// fraction t of the step: value and derivative by ln T.
LocusPoint hermite(const LocusPoint &a, const LocusPoint &b, double h, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    const double g00 = 6 * t2 - 6 * t, g10 = 3 * t2 - 4 * t + 1, g01 = -6 * t2 + 6 * t, g11 = 3 * t2 - 2 * t;
    LocusPoint p;
    p.u = h00 * a.u + h10 * h * a.du + h01 * b.u + h11 * h * b.du;
    p.v = h00 * a.v + h10 * h * a.dv + h01 * b.v + h11 * h * b.dv;
    p.du = (g00 * a.u + g01 * b.u) / h + g10 * a.du + g11 * b.du;
    p.dv = (g00 * a.v + g01 * b.v) / h + g10 * a.dv + g11 * b.dv;
    return p;
}

// The immutable tables, structure of arrays so that the scans stream.
struct PlanckianTable {
    int coarseCount = 0;
    std::vector<double> coarseU, coarseV;
    int fineCount = 0;
    std::vector<double> temperature, mired, u, v;
    // Unit tangent of the locus (towards higher temperature) at each fine
    // node; the isotemperature line through the node runs along the normal
    // (tv, -tu), which points to larger v (the locus runs to smaller u).
    std::vector<double> tu, tv;
    double logStep = 0.0;
    std::vector<LocusPoint> coarse;

    PlanckianTable()
    {
        logStep = std::log(kCoarseRatio);
        coarseCount = int(std::ceil(
                          std::log(AccurateCCT::maximumTemperature / AccurateCCT::minimumTemperature) / logStep))
            + 1;
        coarse.resize(coarseCount);
        coarseU.resize(coarseCount);
        coarseV.resize(coarseCount);
        for (int k = 0; k < coarseCount; ++k) {
            coarse[k] = planckianPoint(AccurateCCT::minimumTemperature * std::exp(k * logStep));
            coarseU[k] = coarse[k].u;
            coarseV[k] = coarse[k].v;
        }
        fineCount = (coarseCount - 1) * kRefinement + 1;
        temperature.resize(fineCount);
        mired.resize(fineCount);
        u.resize(fineCount);
        v.resize(fineCount);
        tu.resize(fineCount);
        tv.resize(fineCount);
        for (int j = 0; j < fineCount; ++j) {
            const int k = std::min(j / kRefinement, coarseCount - 2);
            const double t = double(j - k * kRefinement) / kRefinement;
            const LocusPoint p = hermite(coarse[k], coarse[k + 1], logStep, t);
            temperature[j] = AccurateCCT::minimumTemperature * std::exp((k + t) * logStep);
            mired[j] = kMiredPerKelvin / temperature[j];
            u[j] = p.u;
            v[j] = p.v;
            const double norm = std::hypot(p.du, p.dv);
            tu[j] = p.du / norm;
            tv[j] = p.dv / norm;
        }
    }

    // The locus at any temperature inside the table, by the same Hermite.
    LocusPoint at(double T) const
    {
        const double s = std::log(T / AccurateCCT::minimumTemperature) / logStep;
        const int k = std::max(0, std::min(int(s), coarseCount - 2));
        return hermite(coarse[k], coarse[k + 1], logStep, s - k);
    }
};

const PlanckianTable &table()
{
    // Built once; C++11 makes the first concurrent calls wait for it.
    static const PlanckianTable instance;
    return instance;
}

double squaredDistance(double du, double dv)
{
    return du * du + dv * dv;
}

// Index of the coarse node nearest to (u, v).
int nearestCoarse(const PlanckianTable &t, double u, double v)
{
    int best = 0;
    double bestD = squaredDistance(u - t.coarseU[0], v - t.coarseV[0]);
    for (int k = 1; k < t.coarseCount; ++k) {
        const double d = squaredDistance(u - t.coarseU[k], v - t.coarseV[k]);
        if (d < bestD) {
            bestD = d;
            best = k;
        }
    }
    return best;
}

CCT::WarningFlag finish(double T, double distance, double &cct, double &duv)
{
    if (!std::isfinite(T) || !std::isfinite(distance) || T < AccurateCCT::minimumTemperature
        || T > AccurateCCT::maximumTemperature) {
        cct = 0.0;
        duv = 0.0;
        return CCT::OutOfRange;
    }
    cct = T;
    duv = distance;
    return std::fabs(distance) > AccurateCCT::duvLimit ? CCT::FarFromLocus : CCT::NoWarning;
}

CCT::WarningFlag ohno(const PlanckianTable &t, double u, double v, double &cct, double &duv)
{
    const int m = nearestCoarse(t, u, v);
    if (m == 0 || m == t.coarseCount - 1)
        return CCT::OutOfRange;

    // The cascade: the nearest node of the finer table between the coarse
    // neighbours of m.
    int j = (m - 1) * kRefinement;
    double best = squaredDistance(u - t.u[j], v - t.v[j]);
    for (int i = j + 1; i <= (m + 1) * kRefinement; ++i) {
        const double d = squaredDistance(u - t.u[i], v - t.v[i]);
        if (d < best) {
            best = d;
            j = i;
        }
    }
    if (j == 0 || j == t.fineCount - 1)
        return CCT::OutOfRange;

    const double d0sq = squaredDistance(u - t.u[j - 1], v - t.v[j - 1]);
    const double d2sq = squaredDistance(u - t.u[j + 1], v - t.v[j + 1]);
    const double d0 = std::sqrt(d0sq), d1 = std::sqrt(best), d2 = std::sqrt(d2sq);
    const double T0 = t.temperature[j - 1], T1 = t.temperature[j], T2 = t.temperature[j + 1];

    // Triangular solution: the foot of the point on the chord between the
    // outer nodes.
    const double l = std::hypot(t.u[j + 1] - t.u[j - 1], t.v[j + 1] - t.v[j - 1]);
    const double x = (d0sq - d2sq + l * l) / (2.0 * l);
    const double Tt = T0 + (T2 - T0) * x / l;
    const double vChord = t.v[j - 1] + (t.v[j + 1] - t.v[j - 1]) * x / l;
    const double triangular = std::sqrt(std::max(0.0, d0sq - x * x)) * (v < vChord ? -1.0 : 1.0);
    if (std::fabs(triangular) < kTriangularLimit)
        return finish(Tt, triangular, cct, duv);

    // Parabolic solution: the distance as a parabola in T through the
    // three nodes, written about T1 for conditioning. Ohno's factor
    // 0.99991 corrects the bias of this parabola on a 1 % table; on the
    // ten-times finer table the bias is a hundred times smaller and the
    // factor would overcorrect, so it is not applied.
    const double a0 = T0 - T1, a2 = T2 - T1;
    const double s0 = (d0 - d1) / a0, s2 = (d2 - d1) / a2;
    const double a = (s2 - s0) / (a2 - a0);
    const double b = s0 - a * a0;
    if (!(a > 0.0))
        return finish(Tt, triangular, cct, duv);
    const double offset = -b / (2.0 * a);
    const double Tp = T1 + offset;
    const double distance = d1 - b * b / (4.0 * a);
    if (!(Tp > t.temperature.front() && Tp < t.temperature.back()))
        return CCT::OutOfRange;
    const LocusPoint p = t.at(Tp);
    return finish(Tp, v < p.v ? -distance : distance, cct, duv);
}

CCT::WarningFlag robertson(const PlanckianTable &t, double u, double v, double &cct, double &duv)
{
    const int m = nearestCoarse(t, u, v);
    if (m == 0 || m == t.coarseCount - 1)
        return CCT::OutOfRange;

    // Signed perpendicular distance to the isotemperature line of node i:
    // the component of (P − P_i) along the locus tangent, positive towards
    // higher temperature.
    const auto along = [&](int i) { return (u - t.u[i]) * t.tu[i] + (v - t.v[i]) * t.tv[i]; };
    const auto across = [&](int i) { return (u - t.u[i]) * t.tv[i] - (v - t.v[i]) * t.tu[i]; };
    const int last = (m + 1) * kRefinement;
    double previous = along((m - 1) * kRefinement);
    for (int i = (m - 1) * kRefinement + 1; i <= last; ++i) {
        const double current = along(i);
        if (previous >= 0.0 && current < 0.0) {
            const double f = previous / (previous - current);
            const double mired = t.mired[i - 1] + f * (t.mired[i] - t.mired[i - 1]);
            const double distance = across(i - 1) + f * (across(i) - across(i - 1));
            return finish(kMiredPerKelvin / mired, distance, cct, duv);
        }
        previous = current;
    }
    return CCT::OutOfRange;
}

} // namespace

CCT::WarningFlag AccurateCCT::uv_to_CCT(double u, double v, Method method, double &cct, double &duv)
{
    cct = 0.0;
    duv = 0.0;
    if (!std::isfinite(u) || !std::isfinite(v))
        return CCT::OutOfRange;
    const PlanckianTable &t = table();
    switch (method) {
    case Ohno2014:
        return ohno(t, u, v, cct, duv);
    case Robertson:
        return robertson(t, u, v, cct, duv);
    }
    return CCT::OutOfRange;
}

QPointF AccurateCCT::CCT_to_uv(double cct, double duv)
{
    if (!std::isfinite(cct) || !std::isfinite(duv) || cct < minimumTemperature || cct > maximumTemperature)
        return QPointF();
    const LocusPoint p = planckianPoint(cct);
    const double norm = std::hypot(p.du, p.dv);
    // The normal (dv, -du) / |.| points to larger v, where Duv is positive.
    return QPointF(p.u + duv * p.dv / norm, p.v - duv * p.du / norm);
}

QString AccurateCCT::methodName(Method method)
{
    switch (method) {
    case Ohno2014:
        return QStringLiteral("Ohno 2014");
    case Robertson:
        return QStringLiteral("Robertson");
    }
    return QString();
}

} // namespace Lumetra
