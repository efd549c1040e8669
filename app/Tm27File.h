#ifndef LUMETRA_APP_TM27FILE_H
#define LUMETRA_APP_TM27FILE_H

// --write-tm27: a spectrum as IES TM-27 XML spectral data (TM-27-14 layout:
// an IESTM2714 root with a Header and one SpectralDistribution), which the
// library's SpectrumReader reads back.

#include <QString>

namespace Lumetra {
class Spectrum;
}

// Writes the spectrum's grid points to path, the description in the
// header's Description and the quantity ("relative", "W/(m^2*nm)", ...) as
// the SpectralQuantity. False with problem set when the file cannot be
// written.
bool writeTm27(const QString &path, const Lumetra::Spectrum &spectrum, const QString &description,
               const QString &quantity, QString &problem);

#endif // LUMETRA_APP_TM27FILE_H
