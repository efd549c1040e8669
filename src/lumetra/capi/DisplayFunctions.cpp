// The display-correction functions of the C interface: RGB conversions in a
// colour profile, the four-colour correction matrix and its application.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/Handles_p.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/FourColorMatrix.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/rgb/RMatrix.h>

#include <cmath>

using namespace Lumetra;
using namespace Lumetra::capi;

namespace {

// Turning x, y and Y into X = xY / y divides by y, hence y above 0. No sign is asked of x, so
// primaries with an x of 0 or below pass.
bool usableColor(double x, double y, double Y)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(Y) && y > 0 && Y > 0;
}

// A profile the conversions can use: every primary and the white with a
// chromaticity y and a luminance above 0, a known transfer function and, for
// a gamma curve, a positive finite exponent.
bool usableProfile(const lm_profile_t &p)
{
    if (!usableColor(p.red_x, p.red_y, p.red_Y) || !usableColor(p.green_x, p.green_y, p.green_Y)
        || !usableColor(p.blue_x, p.blue_y, p.blue_Y) || !usableColor(p.white_x, p.white_y, p.white_Y))
        return false;
    // The exponent is checked for the gamma curve alone; for the other two, any content of the
    // gamma field is accepted.
    switch (p.companding) {
    case LM_COMPANDING_NONE:
    case LM_COMPANDING_SRGB:
        return true;
    case LM_COMPANDING_GAMMA:
        return std::isfinite(p.gamma) && p.gamma > 0;
    default:
        return false;
    }
}

// Call it after usableProfile: the cast of companding relies on a value already checked, and on
// the C constants having the numbers of ColorProfile::Companding.
ColorProfile profileOf(const lm_profile_t &p)
{
    return ColorProfile(QStringLiteral("C interface"), p.red_x, p.red_y, p.red_Y, p.green_x, p.green_y, p.green_Y,
                        p.blue_x, p.blue_y, p.blue_Y, p.white_x, p.white_y, p.white_Y, p.gamma,
                        static_cast<ColorProfile::Companding>(p.companding));
}

// Asks for finite numbers and nothing more. Zero or negative readings pass, and a set that gives
// no matrix is left for ComputeRMatrix to refuse.
bool usableReading(const lm_display_reading_t &r)
{
    const double values[] = {r.red_x,  r.red_y,   r.green_x, r.green_y,        r.blue_x,
                             r.blue_y, r.white_x, r.white_y, r.white_luminance};
    for (double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

void setIdentity(lm_matrix3_t *out)
{
    // In a 3 by 3 matrix stored as nine numbers in a row, the diagonal sits at indices 0, 4 and 8,
    // the multiples of 4.
    for (int i = 0; i < 9; ++i)
        out->m[i] = i % 4 == 0 ? 1.0 : 0.0;
}

} // namespace

int32_t lm_xyz_to_rgb(const lm_profile_t *profile, const lm_xyz_t *xyz, lm_rgb_t *out)
{
    if (profile == nullptr || xyz == nullptr || out == nullptr || !usableProfile(*profile))
        return LM_ERR_ILLEGAL_PARAMETER;
    const lm_xyz_t v = *xyz;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        // Zeroed up front, and filled only once the result has proved finite, so an error leaves
        // black rather than a partial colour.
        out->r = out->g = out->b = 0.0;
        if (!std::isfinite(v.X) || !std::isfinite(v.Y) || !std::isfinite(v.Z))
            return LM_ERR_NON_FINITE_VALUE;
        const RGB rgb = RGB::fromTristimulus(profileOf(*profile), v.X, v.Y, v.Z);
        if (!std::isfinite(rgb.R()) || !std::isfinite(rgb.G()) || !std::isfinite(rgb.B()))
            return LM_ERR_NON_FINITE_VALUE;
        // Copied without clamping here, so a caller that needs a limited range has to apply it to
        // the result.
        out->r = rgb.R();
        out->g = rgb.G();
        out->b = rgb.B();
        return 0;
    });
}

int32_t lm_rgb_to_xyz(const lm_profile_t *profile, const lm_rgb_t *rgb, lm_xyz_t *out)
{
    if (profile == nullptr || rgb == nullptr || out == nullptr || !usableProfile(*profile))
        return LM_ERR_ILLEGAL_PARAMETER;
    const lm_rgb_t v = *rgb;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        out->X = out->Y = out->Z = 0.0;
        if (!std::isfinite(v.r) || !std::isfinite(v.g) || !std::isfinite(v.b))
            return LM_ERR_NON_FINITE_VALUE;
        // Finite input can still overflow in the transfer curve or the matrix, which is why the
        // result is tested again below.
        const Tristimulus t = RGB::toTristimulus(profileOf(*profile), v.r, v.g, v.b);
        if (!std::isfinite(t.X()) || !std::isfinite(t.Y()) || !std::isfinite(t.Z()))
            return LM_ERR_NON_FINITE_VALUE;
        out->X = t.X();
        out->Y = t.Y();
        out->Z = t.Z();
        return 0;
    });
}

int32_t lm_four_color_matrix(const lm_display_reading_t *reference, const lm_display_reading_t *measurement,
                             lm_matrix3_t *out)
{
    if (reference == nullptr || measurement == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    const lm_display_reading_t r = *reference;
    const lm_display_reading_t m = *measurement;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        // The identity goes in first, so a caller who applies the matrix despite an error code
        // leaves the readings unchanged.
        setIdentity(out);
        if (!usableReading(r) || !usableReading(m))
            return LM_ERR_NON_FINITE_VALUE;
        FourColorMatrix matrix;
        // The class takes the primaries in the order red, blue, green.
        matrix.setReference(r.red_x, r.red_y, r.blue_x, r.blue_y, r.green_x, r.green_y, r.white_luminance, r.white_x,
                            r.white_y);
        matrix.setMeasurement(m.red_x, m.red_y, m.blue_x, m.blue_y, m.green_x, m.green_y, m.white_luminance, m.white_x,
                              m.white_y);
        if (!matrix.ComputeRMatrix())
            return LM_ERR_SINGULAR_MATRIX;
        // Stores element (i, j) at 3 * i + j, so (1, 2) lands in m[5]. lm_matrix_correct hands the
        // nine numbers to RMatrix in this same order, and the two must change together.
        for (unsigned i = 0; i < 3; ++i) {
            for (unsigned j = 0; j < 3; ++j)
                out->m[3 * i + j] = matrix(i, j);
        }
        return 0;
    });
}

int32_t lm_matrix_correct(const lm_matrix3_t *matrix, const lm_xyz_t *reading, lm_xyz_t *out)
{
    if (matrix == nullptr || reading == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    const lm_matrix3_t m = *matrix;
    // The copy is taken before out is zeroed, so out may point to the same record as reading and
    // the correction is done in place.
    const lm_xyz_t v = *reading;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        out->X = out->Y = out->Z = 0.0;
        const RMatrix r(m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8]);
        const Tristimulus t = RMatrix::correct(r, Tristimulus(v.X, v.Y, v.Z));
        // The inputs are not tested on their own: a NaN or infinity in the matrix or the reading
        // is judged by the result. An empty result gets the same code, and out stays 0.
        if (!std::isfinite(t.X()) || !std::isfinite(t.Y()) || !std::isfinite(t.Z()) || t.isEmpty())
            return LM_ERR_NOT_DEFINED;
        out->X = t.X();
        out->Y = t.Y();
        out->Z = t.Z();
        return 0;
    });
}
