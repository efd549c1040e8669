#ifndef LUMETRA_COLORIMETRY_CAM02UCS_P_H
#define LUMETRA_COLORIMETRY_CAM02UCS_P_H

#include <lumetra/linalg/Matrix3x3.h>
#include <lumetra/linalg/Vector3D.h>

namespace Lumetra {

// CIECAM02 (CIE 159:2004) of samples seen under one illuminant, to CAM02-UCS
// J', a', b' (Luo, Cui, Li 2006), in the viewing conditions of the colour
// fidelity index of CIE 224:2017: adapting luminance 100 cd/m^2, relative
// background luminance 20, average surround, complete adaptation (D = 1).
class Cam02Ucs
{
public:
    // The white of the illuminant, X, Y, Z with Y = 100.
    explicit Cam02Ucs(const Vector3D &white);

    // J', a', b' of a sample's X, Y, Z on the white's scale.
    Vector3D ucs(const Vector3D &xyz) const;

    // The same coordinates and their derivatives, jacobian[i][c] = ∂(J', a',
    // b')ᵢ / ∂(X, Y, Z)_c, analytic through every step of the model; false
    // (jacobian unset) where a step has no derivative (a cone response of 0,
    // no chroma, no lightness).
    bool ucsJacobian(const Vector3D &xyz, double jacobian[3][3]) const;

    // The derivatives of a sample's J', a', b' with respect to the white's X
    // and Z (columns 0 and 2; Y = 100 held, column 1 zero), the sample's X,
    // Y, Z held; false as ucsJacobian.
    bool ucsWhiteJacobian(const Vector3D &xyz, double jacobian[3][3]) const;

private:
    // The derivatives of J', a', b' in three inputs, from the cone signals v
    // before the compression and their derivatives dv[k][c] in those inputs.
    bool derivatives(const Vector3D &v, const double dv[3][3], double jacobian[3][3]) const;
    // Post-adaptation cone responses R'a, G'a, B'a.
    Vector3D adapted(const Vector3D &xyz) const;
    double response(double value) const;
    double achromatic(const Vector3D &p) const;

    double FL = 0.0, n = 0.0, Nbb = 0.0, z = 0.0, Aw = 0.0, chromaFactor = 0.0;
    Vector3D gain;
    // The cone signals before the compression as a matrix of X, Y, Z
    // (Hunt-Pointer-Estévez · CAT02⁻¹ · gains · CAT02), for the derivatives.
    double linear[3][3] = {};
};

} // namespace Lumetra

#endif
