#ifndef LUMETRA_COLORIMETRY_ROBERTSONGRADIENT_P_H
#define LUMETRA_COLORIMETRY_ROBERTSONGRADIENT_P_H

// Private to Lumetra1: not installed.

namespace Lumetra {
namespace CCTDetail {

// The derivatives of CCT::uv_to_CCT's temperature (K) and Duv with respect
// to u and v, analytic on the pair of isotemperature lines the point lies
// between: gradient[0] = (∂T/∂u, ∂T/∂v), gradient[1] = (∂Duv/∂u, ∂Duv/∂v).
// False where uv_to_CCT gives no temperature, or the point lies on the
// interpolated locus itself (Duv = 0, where |d| has no derivative).
bool uvGradient(double u, double v, double gradient[2][2]);

} // namespace CCTDetail
} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_ROBERTSONGRADIENT_P_H
