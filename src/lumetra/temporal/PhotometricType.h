#ifndef LUMETRA_TEMPORAL_PHOTOMETRICTYPE_H
#define LUMETRA_TEMPORAL_PHOTOMETRICTYPE_H

namespace Lumetra {

/// Tag of the photometric quantity that calibrated temporal samples represent.
/// The library stores whatever value a caller passes and never interprets it;
/// the only value it sets itself is PhotometricTypeNone (no calibration).
/// \ingroup temporal
enum PhotometricType : int {
    PhotometricTypeNone = -1,
    PhotometricTypeLuminance = 0,         ///< cd/m²
    PhotometricTypeIlluminance = 1,       ///< lx
    PhotometricTypeLuminousIntensity = 2, ///< cd
    PhotometricTypeLuminousFlux = 3       ///< lm
};

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_PHOTOMETRICTYPE_H
