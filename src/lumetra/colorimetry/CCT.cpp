#include <lumetra/colorimetry/CCT.h>

#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include "lumetra/colorimetry/RobertsonGradient_p.h"

#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Lumetra {

namespace {

// One isotemperature line of Robertson's method: the Planckian locus point
// (u, v) in the CIE 1960 diagram, the slope t of the isotemperature line
// through it and its temperature in mired (1e6 / K).
struct IsotemperatureLine {
    double u;
    double v;
    double t;
    double mired;
};

// A. R. Robertson, "Computation of correlated color temperature and
// distribution temperature", J. Opt. Soc. Am. 58 (1968) 1528-1535; the
// method of Wyszecki & Stiles, Color Science (1982), 3.11, on a table of the
// library's own at every 10 mired from 620 mired (1613 K) down to 10 mired.
// The last line stands for infinite temperature: its mired is 1e-24 rather
// than 0, so that the temperature 1e6 / mired stays finite (1e30 K on that
// line). Rows 0 and 1 straddle the point where the isotemperature line is
// vertical, hence the change of sign of t.
// clang-format off
constexpr IsotemperatureLine kIsotemperatureLines[] = {
    {0.343517, 0.360531, 377.197, 620},    {0.340386, 0.360531, -355.802, 610},
    {0.337239, 0.360513, -116.457, 600},   {0.334077, 0.360477, -68.0446, 590},
    {0.3309, 0.36042, -47.2632, 580},      {0.32771, 0.360341, -35.7231, 570},
    {0.324506, 0.36024, -28.3903, 560},    {0.32129, 0.360115, -23.3254, 550},
    {0.318062, 0.359963, -19.622, 540},    {0.314823, 0.359785, -16.7999, 530},
    {0.311574, 0.359577, -14.5811, 520},   {0.308315, 0.359338, -12.7931, 510},
    {0.305048, 0.359066, -11.3236, 500},   {0.301774, 0.358759, -10.0962, 490},
    {0.298493, 0.358416, -9.05707, 480},   {0.295208, 0.358034, -8.16713, 470},
    {0.291918, 0.35761, -7.3975, 460},     {0.288626, 0.357143, -6.72624, 450},
    {0.285333, 0.35663, -6.13642, 440},    {0.282039, 0.356069, -5.61479, 430},
    {0.278748, 0.355456, -5.1508, 420},    {0.27546, 0.35479, -4.73593, 410},
    {0.272177, 0.354068, -4.36329, 400},   {0.268901, 0.353286, -4.02716, 390},
    {0.265634, 0.352442, -3.72284, 380},   {0.262378, 0.351533, -3.44637, 370},
    {0.259135, 0.350555, -3.1944, 360},    {0.255908, 0.349506, -2.96411, 350},
    {0.252699, 0.348382, -2.75306, 340},   {0.24951, 0.347181, -2.55918, 330},
    {0.246345, 0.345898, -2.38066, 320},   {0.243206, 0.344531, -2.21594, 310},
    {0.240097, 0.343077, -2.06365, 300},   {0.23702, 0.341532, -1.92258, 290},
    {0.233979, 0.339893, -1.79168, 280},   {0.230978, 0.338158, -1.67003, 270},
    {0.22802, 0.336324, -1.55679, 260},    {0.22511, 0.334387, -1.45123, 250},
    {0.222252, 0.332347, -1.3527, 240},    {0.219449, 0.330201, -1.26062, 230},
    {0.216707, 0.327947, -1.17447, 220},   {0.214031, 0.325586, -1.09379, 210},
    {0.211424, 0.323116, -1.01818, 200},   {0.208893, 0.320538, -0.947258, 190},
    {0.206442, 0.317855, -0.880715, 180},  {0.204076, 0.315068, -0.818265, 170},
    {0.201802, 0.312183, -0.759661, 160},  {0.199622, 0.309205, -0.704688, 150},
    {0.197544, 0.306142, -0.653164, 140},  {0.195571, 0.303003, -0.604934, 130},
    {0.193706, 0.299801, -0.559871, 120},  {0.191955, 0.296549, -0.517871, 110},
    {0.190319, 0.293264, -0.478853, 100},  {0.1888, 0.289965, -0.442751, 90},
    {0.187398, 0.286675, -0.40952, 80},    {0.186113, 0.283415, -0.379123, 70},
    {0.184943, 0.280211, -0.351532, 60},   {0.183885, 0.277088, -0.326724, 50},
    {0.182933, 0.274072, -0.304674, 40},   {0.182082, 0.271186, -0.285356, 30},
    {0.181326, 0.268454, -0.268735, 20},   {0.180656, 0.265893, -0.254763, 10},
    {0.180065, 0.263519, -0.243378, 1e-24},
};
// clang-format on
constexpr int kLineCount = int(sizeof(kIsotemperatureLines) / sizeof(kIsotemperatureLines[0]));
static_assert(kLineCount == 63, "the isotemperature table has 63 lines");

// Largest distance from the Planckian locus (in uv) at which a temperature
// is reported without a warning. The tolerance is wider above the locus
// (greenish points) than below it (pinkish points).
constexpr double kToleranceBelowLocus = 0.014;
constexpr double kToleranceAboveLocus = 0.0175;

// Range of Krystek's approximation as the library offers it.
constexpr double kLocusMinimumTemperature = 1000.0;
constexpr double kLocusMaximumTemperature = 15000.0; // excluded

constexpr double kMiredPerKelvin = 1e6;

// Coefficients of the cubic in McCamy's form, n = (x - xe) / (ye - y), with
// the library's own epicentre and coefficients (McCamy, Color Res. Appl. 17
// (1992) 142-144, publishes 449, 3525, 6823.3 and 5520.33 with ye = 0.1858).
namespace mccamy {
constexpr double kXe = 0.332;
constexpr double kYe = 0.1858;
constexpr double kA3 = 437.0;
constexpr double kA2 = 3601.0;
constexpr double kA1 = 6831.0;
constexpr double kA0 = 5517.0;
} // namespace mccamy

// The table as the search walks it: each column in its own array, padded to
// whole groups of four with copies of the last line (their signs equal the
// last line's and are not looked at), and the reciprocals of the slopes.
struct SearchColumns {
    static constexpr int kPadded = (kLineCount + 3) / 4 * 4;
    double u[kPadded];
    double v[kPadded];
    double t[kPadded];
    double inverseT[kPadded];
};

constexpr SearchColumns searchColumns()
{
    SearchColumns c{};
    for (int i = 0; i < SearchColumns::kPadded; ++i) {
        const IsotemperatureLine &line = kIsotemperatureLines[i < kLineCount ? i : kLineCount - 1];
        c.u[i] = line.u;
        c.v[i] = line.v;
        c.t[i] = line.t;
        c.inverseT[i] = 1.0 / line.t;
    }
    return c;
}

constexpr SearchColumns kColumns = searchColumns();
static_assert(SearchColumns::kPadded <= 64, "the signs of the lines fit one 64-bit mask");

// Robertson's distance to line i, divided by t_i and not normalised by
// sqrt(1 + t_i^2): the search only needs its sign, and the interpolation
// uses exactly this quantity.
inline double lineDistance(int i, double u, double v)
{
    return (v - kColumns.v[i]) / kColumns.t[i] + (kColumns.u[i] - u);
}

// Bit i set when the distance to line i is negative (zero counts with the
// positive values), for every line at once. The distances are first taken
// with the reciprocal slope, a multiplication, in vector lanes: that
// product is within a few units in the last place of the quotient, so its
// sign is the quotient's unless the distance lies within a margin of 0 that
// bounds those units for every line (kSignMargin of the largest terms a
// line can have at this point); only such lines are divided out, one by one.
constexpr double kSignMargin = 1.0 / (1ull << 48); // 2^-48: 32 units of 2^-53
// Bounds of the table's columns: |v_i| and |u_i| at most these, |1 / t_i| at
// most kLargestInverseSlope (the smallest |t_i| is 0.243378).
constexpr double kLargestU = 0.35;
constexpr double kLargestV = 0.37;
constexpr double kLargestInverseSlope = 4.2;

constexpr bool columnsWithinBounds()
{
    for (const IsotemperatureLine &line : kIsotemperatureLines) {
        const double inverse = 1.0 / line.t;
        if (!(line.u >= 0 && line.u <= kLargestU && line.v >= 0 && line.v <= kLargestV
              && inverse <= kLargestInverseSlope && -inverse <= kLargestInverseSlope))
            return false;
    }
    return true;
}
static_assert(columnsWithinBounds(), "a regenerated table must stay within the bounds of the sign margin");

double signMargin(double u, double v)
{
    return kSignMargin * ((std::fabs(v) + kLargestV) * kLargestInverseSlope + (std::fabs(u) + kLargestU));
}

// The signs as bits: negative is set where the approximate distance is
// below 0, unsure where it lies in [-margin, margin).
struct LineSigns {
    uint64_t negative = 0;
    uint64_t unsure = 0;
};

LineSigns approximateSigns(double u, double v, double margin)
{
    LineSigns signs;
    int i = 0;
#ifdef __SSE2__
    const __m128d uu = _mm_set1_pd(u);
    const __m128d vv = _mm_set1_pd(v);
    const __m128d zero = _mm_setzero_pd();
    const __m128d m = _mm_set1_pd(margin);
    const __m128d minusM = _mm_set1_pd(-margin);
    for (; i < SearchColumns::kPadded; i += 2) {
        const __m128d q = _mm_mul_pd(_mm_sub_pd(vv, _mm_loadu_pd(kColumns.v + i)), _mm_loadu_pd(kColumns.inverseT + i));
        const __m128d d = _mm_add_pd(q, _mm_sub_pd(_mm_loadu_pd(kColumns.u + i), uu));
        const uint64_t below = static_cast<uint64_t>(_mm_movemask_pd(_mm_cmplt_pd(d, zero)));
        const uint64_t low = static_cast<uint64_t>(_mm_movemask_pd(_mm_cmplt_pd(d, m)));
        const uint64_t certainlyBelow = static_cast<uint64_t>(_mm_movemask_pd(_mm_cmplt_pd(d, minusM)));
        signs.negative |= below << i;
        signs.unsure |= (low & ~certainlyBelow) << i;
    }
#else
    for (; i < SearchColumns::kPadded; ++i) {
        const double d = (v - kColumns.v[i]) * kColumns.inverseT[i] + (kColumns.u[i] - u);
        signs.negative |= static_cast<uint64_t>(d < 0.0) << i;
        signs.unsure |= static_cast<uint64_t>(d < margin && !(d < -margin)) << i;
    }
#endif
    return signs;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMETRA_CCT_AVX2 1
// The same four lines at a time, where the processor has AVX2.
__attribute__((target("avx2"))) LineSigns approximateSignsAvx2(double u, double v, double margin)
{
    static_assert(SearchColumns::kPadded % 4 == 0, "whole groups of four lines");
    LineSigns signs;
    const __m256d uu = _mm256_set1_pd(u);
    const __m256d vv = _mm256_set1_pd(v);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d m = _mm256_set1_pd(margin);
    const __m256d minusM = _mm256_set1_pd(-margin);
    for (int i = 0; i < SearchColumns::kPadded; i += 4) {
        const __m256d q = _mm256_mul_pd(_mm256_sub_pd(vv, _mm256_loadu_pd(kColumns.v + i)),
                                        _mm256_loadu_pd(kColumns.inverseT + i));
        const __m256d d = _mm256_add_pd(q, _mm256_sub_pd(_mm256_loadu_pd(kColumns.u + i), uu));
        const uint64_t below = static_cast<uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(d, zero, _CMP_LT_OQ)));
        const uint64_t low = static_cast<uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(d, m, _CMP_LT_OQ)));
        const uint64_t certainlyBelow = static_cast<uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(d, minusM, _CMP_LT_OQ)));
        signs.negative |= below << i;
        signs.unsure |= (low & ~certainlyBelow) << i;
    }
    return signs;
}
#endif

uint64_t negativeLines(double u, double v)
{
    const double margin = signMargin(u, v);
#ifdef LUMETRA_CCT_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    LineSigns signs = avx2 ? approximateSignsAvx2(u, v, margin) : approximateSigns(u, v, margin);
#else
    LineSigns signs = approximateSigns(u, v, margin);
#endif
    // An overflowing distance (u or v near the limits of double) makes the
    // margin infinite: every line is then divided out.
    while (signs.unsure != 0) {
        const int line = __builtin_ctzll(signs.unsure);
        signs.unsure &= signs.unsure - 1;
        const uint64_t bit = uint64_t(1) << line;
        const bool below = lineDistance(line < kLineCount ? line : kLineCount - 1, u, v) < 0.0;
        signs.negative = below ? (signs.negative | bit) : (signs.negative & ~bit);
    }
    return signs.negative;
}

bool inLocusRange(double cct)
{
    return cct >= kLocusMinimumTemperature && cct < kLocusMaximumTemperature;
}

} // namespace

namespace CCTDetail {

bool uvGradient(double u, double v, double gradient[2][2])
{
    if (!std::isfinite(u) || !std::isfinite(v))
        return false;
    const uint64_t negative = negativeLines(u, v);
    const uint64_t lines = (uint64_t(1) << kLineCount) - 1;
    const uint64_t changes = ((negative ^ (negative >> 1)) & (lines >> 1));
    if (changes == 0)
        return false;
    // The same pair of lines and interpolation as uv_to_CCT. With the
    // distances dp, dc of opposite sign, f = |dc| / (|dc| + |dp|) is
    // dc / (dc − dp); each distance moves by −1 per unit of u and by 1 / t
    // per unit of v.
    const int i = __builtin_ctzll(changes) + 1;
    const double dp = lineDistance(i - 1, u, v);
    const double dc = lineDistance(i, u, v);
    const IsotemperatureLine &lower = kIsotemperatureLines[i - 1];
    const IsotemperatureLine &upper = kIsotemperatureLines[i];
    const double f = std::fabs(dc) / (std::fabs(dc) + std::fabs(dp));
    const double D = dc - dp;
    const double fu = -1.0 / D;
    const double fv = (dc / lower.t - dp / upper.t) / (D * D);
    const double mired = upper.mired + f * (lower.mired - upper.mired);
    // T = 1e6 / mired.
    const double dTdMired = -kMiredPerKelvin / (mired * mired);
    gradient[0][0] = dTdMired * (lower.mired - upper.mired) * fu;
    gradient[0][1] = dTdMired * (lower.mired - upper.mired) * fv;

    // Duv = ±|(u, v) − (uL, vL)|, the locus point moving with f.
    const double du = u - (upper.u + f * (lower.u - upper.u));
    const double dv = v - (upper.v + f * (lower.v - upper.v));
    const double dist = std::sqrt(du * du + dv * dv);
    if (!(dist > 0.0) || !std::isfinite(dist) || !std::isfinite(gradient[0][0]) || !std::isfinite(gradient[0][1]))
        return false;
    const double sign = v < upper.v + f * (lower.v - upper.v) ? -1.0 : 1.0;
    const double su = lower.u - upper.u, sv = lower.v - upper.v;
    gradient[1][0] = sign * (du * (1.0 - su * fu) - dv * sv * fu) / dist;
    gradient[1][1] = sign * (-du * su * fv + dv * (1.0 - sv * fv)) / dist;
    return true;
}

} // namespace CCTDetail

CCT::CCT() = default;

CCT::CCT(const CCT &) = default;

CCT &CCT::operator=(const CCT &) = default;

CCT::WarningFlag CCT::uv_to_CCT(double u, double v, double &cct, double &mired, double &duv)
{
    cct = 0.0;
    mired = 0.0;
    duv = 0.0;
    // A non-finite chromaticity lies on no isotemperature line.
    if (!std::isfinite(u) || !std::isfinite(v))
        return OutOfRange;

    // The first line whose distance has the other sign than the line before.
    const uint64_t negative = negativeLines(u, v);
    const uint64_t lines = (uint64_t(1) << kLineCount) - 1;
    const uint64_t changes = ((negative ^ (negative >> 1)) & (lines >> 1));
    if (changes != 0) {
        const int i = __builtin_ctzll(changes) + 1;
        const double previous = lineDistance(i - 1, u, v);
        const double current = lineDistance(i, u, v);
        const IsotemperatureLine &lower = kIsotemperatureLines[i - 1];
        const IsotemperatureLine &upper = kIsotemperatureLines[i];
        const double f = std::fabs(current) / (std::fabs(current) + std::fabs(previous));
        mired = upper.mired + f * (lower.mired - upper.mired);
        cct = kMiredPerKelvin / mired;

        const double uL = upper.u + f * (lower.u - upper.u);
        const double vL = upper.v + f * (lower.v - upper.v);
        const double dist = std::sqrt((u - uL) * (u - uL) + (v - vL) * (v - vL));
        // Coordinates near the limits of double overflow the distances;
        // such a point lies on no isotemperature line either.
        if (!std::isfinite(cct) || !std::isfinite(dist)) {
            cct = 0.0;
            mired = 0.0;
            duv = 0.0;
            return OutOfRange;
        }
        const bool below = v < vL;
        duv = below ? -dist : dist;
        const double tolerance = below ? kToleranceBelowLocus : kToleranceAboveLocus;
        return dist > tolerance ? FarFromLocus : NoWarning;
    }
    return OutOfRange;
}

double CCT::from_uv(double u, double v, WarningFlag *flag)
{
    double cct = 0.0;
    double mired = 0.0;
    double duv = 0.0;
    const WarningFlag result = uv_to_CCT(u, v, cct, mired, duv);
    if (flag)
        *flag = result;
    return cct;
}

double CCT::from_xy(double x, double y, WarningFlag *flag)
{
    const QPointF uv = CIE::xy_to_uv(QPointF(x, y));
    return from_uv(uv.x(), uv.y(), flag);
}

double CCT::from_upvp(double up, double vp, WarningFlag *flag)
{
    const QPointF uv = CIE::upvp_to_uv(QPointF(up, vp));
    return from_uv(uv.x(), uv.y(), flag);
}

double CCT::from_XYZ(double X, double Y, double Z, WarningFlag *flag)
{
    const QPointF uv = CIE::XYZ_to_uv(X, Y, Z);
    return from_uv(uv.x(), uv.y(), flag);
}

double CCT::from_XYZ(const Tristimulus &tristimulus, WarningFlag *flag)
{
    return from_XYZ(tristimulus.X(), tristimulus.Y(), tristimulus.Z(), flag);
}

double CCT::from_xy_McCamy_approximation(double x, double y)
{
    using namespace mccamy;
    const double n = (x - kXe) / (kYe - y);
    return kA3 * n * n * n + kA2 * n * n + kA1 * n + kA0;
}

QPointF CCT::to_uv(double cct)
{
    if (!inLocusRange(cct))
        return QPointF(0.0, 0.0);
    return CIE::CCT_to_uv(cct);
}

QPointF CCT::to_xy(double cct)
{
    if (!inLocusRange(cct))
        return QPointF(0.0, 0.0);
    return CIE::uv_to_xy(CIE::CCT_to_uv(cct));
}

QPointF CCT::to_upvp(double cct)
{
    if (!inLocusRange(cct))
        return QPointF(0.0, 0.0);
    return CIE::uv_to_upvp(CIE::CCT_to_uv(cct));
}

} // namespace Lumetra
