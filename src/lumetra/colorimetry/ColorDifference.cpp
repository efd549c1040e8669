#include <lumetra/colorimetry/ColorDifference.h>

#include <lumetra/colorimetry/Lab.h>

#include "lumetra/internal/Constants_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumetra {

namespace {

constexpr double kDegree = Internal::kPi / 180.0;

// Hue angle in degrees in [0, 360); 0 for a neutral colour.
double hueDegrees(double b, double a)
{
    if (a == 0.0 && b == 0.0)
        return 0.0;
    const double h = std::atan2(b, a) / kDegree;
    return h < 0.0 ? h + 360.0 : h;
}

// ΔH*² = Δa*² + Δb*² − ΔC*², never negative (rounding can make it so).
double squaredHueDifference(double da, double db, double dC)
{
    return std::max(0.0, da * da + db * db - dC * dC);
}

bool finite(const Lab &first, const Lab &second)
{
    return std::isfinite(first.L()) && std::isfinite(first.a()) && std::isfinite(first.b()) && std::isfinite(second.L())
        && std::isfinite(second.a()) && std::isfinite(second.b());
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

namespace ciede2000 {
// CIE 142-2001 with the notation of Sharma, Wu and Dalal (2005).
constexpr double k25pow7 = 6103515625.0; // 25^7
constexpr double kCos1 = 0.17, kCos2 = 0.24, kCos3 = 0.32, kCos4 = 0.20;
constexpr double kHue1 = 30.0, kHue3 = 6.0, kHue4 = 63.0;
constexpr double kRotationPeak = 30.0, kRotationCentre = 275.0, kRotationWidth = 25.0;
constexpr double kSL = 0.015, kSLOffset = 20.0, kSC = 0.045, kSH = 0.015;

double pow7(double x)
{
    const double x2 = x * x;
    return x2 * x2 * x2 * x;
}
} // namespace ciede2000

} // namespace

double ColorDifference::deltaE2000(const Lab &first, const Lab &second, double kL, double kC, double kH)
{
    using namespace ciede2000;
    if (!finite(first, second))
        return kNaN;
    const double L1 = first.L(), a1 = first.a(), b1 = first.b();
    const double L2 = second.L(), a2 = second.a(), b2 = second.b();

    const double Cbar = 0.5 * (std::hypot(a1, b1) + std::hypot(a2, b2));
    const double Cbar7 = pow7(Cbar);
    const double G = 0.5 * (1.0 - std::sqrt(Cbar7 / (Cbar7 + k25pow7)));
    const double a1p = (1.0 + G) * a1, a2p = (1.0 + G) * a2;
    const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
    const double h1p = hueDegrees(b1, a1p), h2p = hueDegrees(b2, a2p);

    const double dLp = L2 - L1;
    const double dCp = C2p - C1p;
    const double CpProduct = C1p * C2p;
    double dhp = 0.0;
    if (CpProduct != 0.0) {
        dhp = h2p - h1p;
        if (dhp > 180.0)
            dhp -= 360.0;
        else if (dhp < -180.0)
            dhp += 360.0;
    }
    const double dHp = 2.0 * std::sqrt(CpProduct) * std::sin(0.5 * dhp * kDegree);

    const double Lbarp = 0.5 * (L1 + L2);
    const double Cbarp = 0.5 * (C1p + C2p);
    double hbarp = h1p + h2p;
    if (CpProduct != 0.0) {
        if (std::fabs(h1p - h2p) <= 180.0)
            hbarp *= 0.5;
        else if (hbarp < 360.0)
            hbarp = 0.5 * (hbarp + 360.0);
        else
            hbarp = 0.5 * (hbarp - 360.0);
    }

    const double T = 1.0 - kCos1 * std::cos((hbarp - kHue1) * kDegree) + kCos2 * std::cos(2.0 * hbarp * kDegree)
        + kCos3 * std::cos((3.0 * hbarp + kHue3) * kDegree) - kCos4 * std::cos((4.0 * hbarp - kHue4) * kDegree);
    const double q = (hbarp - kRotationCentre) / kRotationWidth;
    const double dTheta = kRotationPeak * std::exp(-q * q);
    const double Cbarp7 = pow7(Cbarp);
    const double RC = 2.0 * std::sqrt(Cbarp7 / (Cbarp7 + k25pow7));
    const double l50 = (Lbarp - 50.0) * (Lbarp - 50.0);
    const double SL = 1.0 + kSL * l50 / std::sqrt(kSLOffset + l50);
    const double SC = 1.0 + kSC * Cbarp;
    const double SH = 1.0 + kSH * Cbarp * T;
    const double RT = -std::sin(2.0 * dTheta * kDegree) * RC;

    const double l = dLp / (kL * SL), c = dCp / (kC * SC), h = dHp / (kH * SH);
    return std::sqrt(l * l + c * c + h * h + RT * c * h);
}

double ColorDifference::deltaE94(const Lab &reference, const Lab &sample, CIE94Application application)
{
    if (!finite(reference, sample))
        return kNaN;
    // CIE 116-1995: kC = kH = 1 for both applications.
    const bool textiles = application == Textiles;
    const double kL = textiles ? 2.0 : 1.0;
    const double K1 = textiles ? 0.048 : 0.045;
    const double K2 = textiles ? 0.014 : 0.015;

    const double C1 = std::hypot(reference.a(), reference.b());
    const double C2 = std::hypot(sample.a(), sample.b());
    const double dL = reference.L() - sample.L();
    const double dC = C1 - C2;
    const double dH2 = squaredHueDifference(reference.a() - sample.a(), reference.b() - sample.b(), dC);
    const double SC = 1.0 + K1 * C1;
    const double SH = 1.0 + K2 * C1;
    const double l = dL / kL, c = dC / SC;
    return std::sqrt(l * l + c * c + dH2 / (SH * SH));
}

double ColorDifference::deltaECMC(const Lab &reference, const Lab &sample, double l, double c)
{
    // F. J. J. Clarke, R. McDonald, B. Rigg, J. Soc. Dyers Colour. 100
    // (1984) 128-132, as BS 6923 and ISO 105-J03 give it.
    if (!finite(reference, sample))
        return kNaN;
    const double L1 = reference.L();
    const double C1 = std::hypot(reference.a(), reference.b());
    const double C2 = std::hypot(sample.a(), sample.b());
    const double H1 = hueDegrees(reference.b(), reference.a());
    const double dL = L1 - sample.L();
    const double dC = C1 - C2;
    const double dH2 = squaredHueDifference(reference.a() - sample.a(), reference.b() - sample.b(), dC);

    const double SL = L1 < 16.0 ? 0.511 : 0.040975 * L1 / (1.0 + 0.01765 * L1);
    const double SC = 0.0638 * C1 / (1.0 + 0.0131 * C1) + 0.638;
    const double C14 = C1 * C1 * C1 * C1;
    const double F = std::sqrt(C14 / (C14 + 1900.0));
    const double T = (H1 >= 164.0 && H1 <= 345.0) ? 0.56 + std::fabs(0.2 * std::cos((H1 + 168.0) * kDegree))
                                                  : 0.36 + std::fabs(0.4 * std::cos((H1 + 35.0) * kDegree));
    const double SH = SC * (F * T + 1.0 - F);
    const double tl = dL / (l * SL), tc = dC / (c * SC);
    return std::sqrt(tl * tl + tc * tc + dH2 / (SH * SH));
}

} // namespace Lumetra
