#ifndef LUMETRA_INSTRUMENT_EMISSIONLINES_H
#define LUMETRA_INSTRUMENT_EMISSIONLINES_H

#include <lumetra/LumetraExport.h>

#include <QString>
#include <QVector>

namespace Lumetra {

/// Wavelengths of strong emission lines of spectral calibration lamps, for
/// the wavelength calibration of array spectroradiometers.
///
/// The table holds Hg I, Ar I, Ne I, Kr I and Xe I lines in standard air
/// (nm, three decimals) from the strong-line tables of the NIST Handbook of
/// Basic Atomic Spectroscopic Data (NIST SRD 108, Sansonetti and Martin,
/// J. Phys. Chem. Ref. Data 34, 1559 (2005)); data/lines/README.md gives the
/// selection and its provenance. Vacuum wavelengths are computed with the
/// refractive index of standard air of Peck and Reeder (J. Opt. Soc. Am. 62,
/// 958 (1972)), the conversion the NIST Atomic Spectra Database uses.
/// Static members only; safe from any thread. \ingroup instrument
class LUMETRA_EXPORT EmissionLines
{
public:
    /// The gases of the table (neutral-atom spectra).
    enum Element : int { Hg = 0, Ar = 1, Ne = 2, Kr = 3, Xe = 4 };
    /// Wavelengths in standard air or in vacuum.
    enum Medium : int { Air = 0, Vacuum = 1 };

    /// The lines of one element, ascending.
    static QVector<double> wavelengths(Element element, Medium medium = Air);
    /// The lines of a lamp named by its fill gases joined with '-' or '+',
    /// case-insensitive ("hg", "hg-ar", "Ne", "kr+xe"), merged and ascending;
    /// an empty vector, and ok false, for a name with an unknown gas.
    static QVector<double> lamp(const QString &name, Medium medium = Air, bool *ok = nullptr);
    /// The vacuum wavelength of a wavelength in standard air, nm (NaN for a
    /// non-positive or non-finite argument).
    static double airToVacuum(double airWavelength);
    /// The wavelength in standard air of a vacuum wavelength, nm.
    static double vacuumToAir(double vacuumWavelength);
};

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_EMISSIONLINES_H
