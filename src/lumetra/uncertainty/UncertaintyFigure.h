#ifndef LUMETRA_UNCERTAINTY_UNCERTAINTYFIGURE_H
#define LUMETRA_UNCERTAINTY_UNCERTAINTYFIGURE_H

#include <lumetra/LumetraExport.h>

#include <QString>
#include <QVector>

namespace Lumetra {

/// The figures of a spectrum that carry an uncertainty. They fall into
/// groups computed together, whose members have covariances with each
/// other: the tristimulus group (X ... Purity) with the radiometric sums
/// and Ohno's CCT and Duv, the α-opic group, the colour rendering group
/// (Ra, R1 ... R14), the colour fidelity group (Rf, Rg) and the centroid
/// (a group of its own). Figures added
/// later are appended, so that every value keeps its number.
/// \ingroup uncertainty
enum UncertaintyFigure : int {
    FigureX = 0,
    FigureY, ///< also the illuminance or luminance
    FigureZ,
    Figure_x,                  ///< CIE 1931 x
    Figure_y,                  ///< CIE 1931 y
    Figure_u,                  ///< CIE 1960 u
    Figure_v,                  ///< CIE 1960 v
    Figure_up,                 ///< CIE 1976 u′
    Figure_vp,                 ///< CIE 1976 v′
    FigureCCT,                 ///< K, Robertson's method (CCT::uv_to_CCT)
    FigureDuv,                 ///< signed distance from the Planckian locus in uv
    FigureDominantWavelength,  ///< nm (complementary wavelength for purples)
    FigurePurity,              ///< excitation purity, %
    FigureRadiantEnergy,       ///< Σ a Δλ
    FigurePhotonRate,          ///< photons per second of a spectrum in W/nm
    FigureAlphaOpicIrradiance, ///< first of 5: s-cone, m-cone, l-cone, rhodopic, melanopic
    FigureEquivalentDaylightIlluminance = FigureAlphaOpicIrradiance + 5,   ///< first of 5, same order
    FigureDaylightEfficacyRatio = FigureEquivalentDaylightIlluminance + 5, ///< first of 5, same order
    FigureRa = FigureDaylightEfficacyRatio + 5,
    FigureR1, ///< first of R1 ... R14
    FigureRf = FigureR1 + 14,
    FigureRg,
    FigureCCTOhno,  ///< K, Ohno 2014 (AccurateCCT::Ohno2014), of the same uv as FigureCCT
    FigureDuvOhno,  ///< Duv of Ohno 2014
    FigureCentroid, ///< nm, the wavelength that halves the spectrum's sum (the report's "centroid")
    FigureCount
};

/// Short names as the program prints them ("X", "x", "u'", "CCT", "Duv",
/// "CCT (Ohno 2014)", "mel EDI", "R9", "Rf", ...); an empty string for a
/// value out of range.
LUMETRA_EXPORT QString uncertaintyFigureName(UncertaintyFigure figure);

/// Every figure of the tristimulus group (X ... Purity, energy, photons,
/// Ohno's CCT and Duv), in enumeration order.
LUMETRA_EXPORT QVector<UncertaintyFigure> tristimulusFigures();
/// Every figure, in enumeration order.
LUMETRA_EXPORT QVector<UncertaintyFigure> allFigures();

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_UNCERTAINTYFIGURE_H
