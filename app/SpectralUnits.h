#ifndef LUMETRA_APP_SPECTRALUNITS_H
#define LUMETRA_APP_SPECTRALUNITS_H

// The units of spectral amplitudes that the report converts to W/(m²·nm)
// (irradiance) or W/(sr·m²·nm) (radiance), so that absolute data give lux,
// cd/m² and the α-opic EDI: --unit, or the unit a file names (a column
// name's "[µW/cm²/nm]", the SpectralQuantity of IES TM-27).

#include <QString>

// The factor that brings amplitudes in `unit` to W/(m²·nm) or W/(sr·m²·nm):
// a power (W, mW, µW or uW, nW) over an area (m², cm², mm²; m2, m^2), a
// wavelength interval (nm, µm) and optionally sr, written with '/' or in
// parentheses with '·' or '*' ("µW/cm²/nm", "W/(sr·m²·nm)", "mW/m^2/nm").
// False for a unit that is not one of these.
bool spectralUnitFactor(const QString &unit, double &factor);

// The amplitude settings of the report: --unit and --scale.
struct AmplitudeSettings {
    QString unit; // --unit, empty when not given
    double unitFactor = 1.0;
    double scale = 1.0; // --scale
    bool scaleGiven = false;
};

#endif // LUMETRA_APP_SPECTRALUNITS_H
