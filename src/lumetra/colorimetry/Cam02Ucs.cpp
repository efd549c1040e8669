/*
 * Turns X, Y, Z of a sample into the J', a', b' of CAM02-UCS and, on request, gives their analytic
 * derivatives. The constructor reduces the white to a few constants, and ucs sends a sample
 * through adapted and achromatic using them. The two Jacobian methods form the cone signals before
 * compression and their input derivatives, then share derivatives, which repeats the steps of ucs
 * with the chain rule beside each. A change to a formula in ucs, response or achromatic therefore
 * has to be made in derivatives too.
 */
#include "Cam02Ucs_p.h"

#include <algorithm>
#include <cmath>

namespace Lumetra {

namespace {

// CIECAM02 viewing conditions of CIE 224:2017: adapting luminance, relative
// background luminance, average surround (c, Nc; its F = 1 would only set the
// degree of adaptation, which is complete here: D = 1).
constexpr double kLA = 100.0;
constexpr double kYb = 20.0;
constexpr double kC = 0.69;
constexpr double kNc = 1.0;
// CAM02-UCS (Luo, Cui, Li 2006): J' = 1.7 J / (1 + 0.007 J), M' = ln(1 + 0.0228 M) / 0.0228.
constexpr double kUcsC1 = 0.007;
constexpr double kUcsC2 = 0.0228;

// CAT02 and Hunt-Pointer-Estévez matrices (CIE 159:2004).
const Matrix3x3 &cat02()
{
    static const Matrix3x3 m(0.7328, 0.4296, -0.1624, -0.7036, 1.6975, 0.0061, 0.0030, 0.0136, 0.9834);
    return m;
}

// Hunt-Pointer-Estévez times the inverse of CAT02, formed once.
const Matrix3x3 &hpeFromCat02()
{
    static const Matrix3x3 m = Matrix3x3(0.38971, 0.68898, -0.07868, -0.22981, 1.18340, 0.04641, 0.0, 0.0, 1.0)
        * cat02().invert();
    return m;
}

} // namespace

// The order of the steps matters: adapted needs FL and gain, and achromatic needs Nbb, so Aw can
// only be formed after these three are set. The white's components and its three CAT02 signals are
// divisors and must not be zero.
Cam02Ucs::Cam02Ucs(const Vector3D &white)
{
    const double k = 1.0 / (5.0 * kLA + 1.0);
    const double k4 = k * k * k * k;
    // With kLA = 100, k4 is about 1.6e-11, so the first term all but vanishes and FL is close to
    // 0.1 · ∛500 = 0.794.
    FL = 0.2 * k4 * (5.0 * kLA) + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(5.0 * kLA);
    n = kYb / white.y();
    Nbb = 0.725 * std::pow(1.0 / n, 0.2);
    // For a white of Y = 100, n is 0.2, Nbb about 1.000 and z about 1.927, which makes the
    // lightness exponent kC · z about 1.33.
    z = 1.48 + std::sqrt(n);
    const Vector3D rgbW = cat02() * white;
    // D = 1: each cone signal scaled by Yw over the white's.
    gain = Vector3D(white.y() / rgbW.x(), white.y() / rgbW.y(), white.y() / rgbW.z());
    Aw = achromatic(adapted(white));
    chromaFactor = std::pow(1.64 - std::pow(0.29, n), 0.73);
    for (int c = 0; c < 3; ++c) {
        const Vector3D r = cat02() * Vector3D(c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0);
        const Vector3D column = hpeFromCat02() * Vector3D(r.x() * gain.x(), r.y() * gain.y(), r.z() * gain.z());
        // Column c is the response to the c-th unit vector, so linear[k][c] is the derivative
        // ucsJacobian hands on as it stands for each sample.
        linear[0][c] = column.x();
        linear[1][c] = column.y();
        linear[2][c] = column.z();
    }
}

Vector3D Cam02Ucs::ucs(const Vector3D &xyz) const
{
    const Vector3D p = adapted(xyz);
    // The weights of a and of b each sum to zero, so the 0.1 that response adds to the three
    // signals cancels and equal signals give no chroma.
    const double a = p.x() - 12.0 * p.y() / 11.0 + p.z() / 11.0;
    const double b = (p.x() + p.y() - 2.0 * p.z()) / 9.0;
    const double h = std::atan2(b, a);
    const double A = achromatic(p);
    // The clamp keeps a negative achromatic response from reaching pow, where a fractional
    // exponent would give NaN; such a sample gets J = 0.
    const double J = 100.0 * std::pow(std::max(A / Aw, 0.0), kC * z);
    const double et = 0.25 * (std::cos(h + 2.0) + 3.8);
    const double t = (50000.0 / 13.0) * kNc * Nbb * et * std::hypot(a, b) / (p.x() + p.y() + 21.0 * p.z() / 20.0);
    const double C = std::pow(t, 0.9) * std::sqrt(J / 100.0) * chromaFactor;
    const double M = C * std::pow(FL, 0.25);
    // The scaling keeps both ends of the lightness range: J = 100 gives 170 / 1.7 = 100, while J =
    // 50 gives 85 / 1.35 = 63.
    const double Jp = (1.0 + 100.0 * kUcsC1) * J / (1.0 + kUcsC1 * J);
    const double Mp = std::log(1.0 + kUcsC2 * M) / kUcsC2;
    return Vector3D(Jp, Mp * std::cos(h), Mp * std::sin(h));
}

bool Cam02Ucs::ucsJacobian(const Vector3D &xyz, double jacobian[3][3]) const
{
    // The cone signals before the compression are linear in X, Y, Z: their
    // columns are those of the unit vectors.
    const Vector3D rgb = cat02() * xyz;
    const Vector3D v = hpeFromCat02() * Vector3D(rgb.x() * gain.x(), rgb.y() * gain.y(), rgb.z() * gain.z());
    return derivatives(v, linear, jacobian); // ∂v_k / ∂xyz_c
}

bool Cam02Ucs::ucsWhiteJacobian(const Vector3D &xyz, double jacobian[3][3]) const
{
    // The white moves the gains alone, gainₖ = Yw / (CAT02 W)ₖ, with Yw
    // held: ∂gainₖ/∂W_c = −gainₖ² CAT02ₖc / Yw; its achromatic response
    // stays (gain ∘ CAT02 W = Yw in every channel), and so do n, Nbb, z.
    const double Yw = kYb / n;
    const Vector3D rgb = cat02() * xyz;
    const Vector3D v = hpeFromCat02() * Vector3D(rgb.x() * gain.x(), rgb.y() * gain.y(), rgb.z() * gain.z());
    double dv[3][3];
    for (int c = 0; c < 3; ++c) {
        if (c == 1) {
            // Y is held: the column is not asked for.
            dv[0][c] = dv[1][c] = dv[2][c] = 0.0;
            continue;
        }
        const Vector3D e(c == 0 ? 1.0 : 0.0, 0.0, c == 2 ? 1.0 : 0.0);
        const Vector3D column = cat02() * e; // CAT02ₖc
        const Vector3D moved(-rgb.x() * gain.x() * gain.x() * column.x() / Yw,
                             -rgb.y() * gain.y() * gain.y() * column.y() / Yw,
                             -rgb.z() * gain.z() * gain.z() * column.z() / Yw);
        const Vector3D col = hpeFromCat02() * moved;
        dv[0][c] = col.x();
        dv[1][c] = col.y();
        dv[2][c] = col.z();
    }
    return derivatives(v, dv, jacobian);
}

bool Cam02Ucs::derivatives(const Vector3D &v, const double dv[3][3], double jacobian[3][3]) const
{
    // p = sign(v) 400 f / (27.13 + f) + 0.1, f = (FL |v| / 100)^0.42.
    const double vs[3] = {v.x(), v.y(), v.z()};
    double p[3], dp[3][3];
    for (int k = 0; k < 3; ++k) {
        const double m = std::fabs(vs[k]);
        // The slope below divides by m, and the power 0.42 has an infinite slope at zero. The
        // negated test turns away NaN as well.
        if (!(m > 0.0))
            return false;
        const double f = std::pow(FL * m / 100.0, 0.42);
        p[k] = std::copysign(400.0 * f / (27.13 + f), vs[k]) + 0.1;
        // The derivative of 400 f / (27.13 + f) with df/dm = 0.42 f / m. It also holds for
        // negative signals, since the sign of the response and that of |v| cancel.
        const double slope = 400.0 * 27.13 * 0.42 * f / ((27.13 + f) * (27.13 + f) * m);
        for (int c = 0; c < 3; ++c)
            dp[k][c] = slope * dv[k][c];
    }
    const auto through = [&](const double w[3], double out[3]) {
        for (int c = 0; c < 3; ++c)
            out[c] = w[0] * dp[0][c] + w[1] * dp[1][c] + w[2] * dp[2][c];
    };
    // These weights repeat the linear forms of a, b, A and the denominator of t; the constants 0.1
    // and 0.305 drop out of the derivatives.
    const double wa[3] = {1.0, -12.0 / 11.0, 1.0 / 11.0};
    const double wb[3] = {1.0 / 9.0, 1.0 / 9.0, -2.0 / 9.0};
    const double wA[3] = {2.0 * Nbb, Nbb, Nbb / 20.0};
    const double wd[3] = {1.0, 1.0, 21.0 / 20.0};
    double da[3], db[3], dA[3], dd[3];
    through(wa, da);
    through(wb, db);
    through(wA, dA);
    through(wd, dd);
    const double a = p[0] - 12.0 * p[1] / 11.0 + p[2] / 11.0;
    const double b = (p[0] + p[1] - 2.0 * p[2]) / 9.0;
    const double h = std::atan2(b, a);
    const double A = (2.0 * p[0] + p[1] + p[2] / 20.0 - 0.305) * Nbb;
    const double q2 = a * a + b * b;
    const double q = std::sqrt(q2);
    const double den = p[0] + p[1] + 21.0 * p[2] / 20.0;
    // A, q and den are divisors below, and ucs clamps A where this method gives up. A negative den
    // passes here but makes t negative, which the next test rejects.
    if (!(A > 0.0) || !(q > 0.0) || den == 0.0)
        return false;
    const double J = 100.0 * std::pow(A / Aw, kC * z);
    const double et = 0.25 * (std::cos(h + 2.0) + 3.8);
    const double t = (50000.0 / 13.0) * kNc * Nbb * et * q / den;
    if (!(t > 0.0) || !(J > 0.0))
        return false;
    const double C = std::pow(t, 0.9) * std::sqrt(J / 100.0) * chromaFactor;
    const double FL4 = std::pow(FL, 0.25);
    const double M = C * FL4;
    const double Mp = std::log(1.0 + kUcsC2 * M) / kUcsC2;
    for (int c = 0; c < 3; ++c) {
        const double dh = (a * db[c] - b * da[c]) / q2;
        const double dJ = J * kC * z * dA[c] / A;
        const double det = -0.25 * std::sin(h + 2.0) * dh;
        const double dq = (a * da[c] + b * db[c]) / q;
        // t is a product of et and q over den, so its relative changes simply add; the constant
        // factors contribute nothing.
        const double dtRel = det / et + dq / q - dd[c] / den; // dt / t
        // C goes with t^0.9 and J^0.5, hence the two factors. chromaFactor depends on n alone and
        // counts as constant for both callers.
        const double dC = C * (0.9 * dtRel + 0.5 * dJ / J);
        const double dM = FL4 * dC;
        const double dJp = (1.0 + 100.0 * kUcsC1) * dJ / ((1.0 + kUcsC1 * J) * (1.0 + kUcsC1 * J));
        const double dMp = dM / (1.0 + kUcsC2 * M);
        jacobian[0][c] = dJp;
        jacobian[1][c] = std::cos(h) * dMp - Mp * std::sin(h) * dh;
        jacobian[2][c] = std::sin(h) * dMp + Mp * std::cos(h) * dh;
    }
    return true;
}

Vector3D Cam02Ucs::adapted(const Vector3D &xyz) const
{
    const Vector3D rgb = cat02() * xyz;
    const Vector3D hpe = hpeFromCat02() * Vector3D(rgb.x() * gain.x(), rgb.y() * gain.y(), rgb.z() * gain.z());
    return Vector3D(response(hpe.x()), response(hpe.y()), response(hpe.z()));
}

double Cam02Ucs::response(double value) const
{
    const double f = std::pow(FL * std::fabs(value) / 100.0, 0.42);
    return std::copysign(400.0 * f / (27.13 + f), value) + 0.1;
}

double Cam02Ucs::achromatic(const Vector3D &p) const
{
    // The 0.305 removes what the 0.1 offsets contribute: for black, 0.2 + 0.1 + 0.005 − 0.305 = 0,
    // so A and with it J are zero.
    return (2.0 * p.x() + p.y() + p.z() / 20.0 - 0.305) * Nbb;
}

} // namespace Lumetra
