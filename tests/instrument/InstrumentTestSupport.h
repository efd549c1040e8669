#ifndef LUMETRA_TESTS_INSTRUMENT_INSTRUMENTTESTSUPPORT_H
#define LUMETRA_TESTS_INSTRUMENT_INSTRUMENTTESTSUPPORT_H

// A complete calibration of the simulated instrument, made the way a lab
// makes one: wavelength scale from an Hg-Ar lamp, stray-light matrix from
// measured line-spread functions, responsivity from a 3000 K standard lamp.

#include "SimulatedInstrument.h"

#include <lumetra/instrument/EmissionLines.h>
#include <lumetra/instrument/InstrumentCalibration.h>

#include <algorithm>

namespace lumetra_test {

// Counts-per-second signal scaled to reach peakCounts in integration time.
inline Lumetra::RawReading exposed(const QVector<double> &perSecond, double peakCounts, unsigned seed)
{
    const double peak = *std::max_element(perSecond.begin(), perSecond.end());
    return SimulatedInstrument::reading(perSecond, peakCounts / peak, seed);
}

inline Lumetra::Spectrum certificate(double temperature)
{
    QVector<double> values;
    for (int l = 360; l <= 830; ++l)
        values.append(SimulatedInstrument::planck(l, temperature));
    return Lumetra::Spectrum(360.0, 830.0, 1.0, values);
}

inline Lumetra::InstrumentCalibration simulatedCalibration(bool strayLight = true)
{
    Lumetra::InstrumentCalibration c;
    c.setInstrumentModel(QStringLiteral("simulated"));
    c.setSerialNumber(QStringLiteral("SIM-0001"));
    c.setPixelCount(SimulatedInstrument::pixels);
    c.setSaturationLevel(SimulatedInstrument::saturation);
    Lumetra::WavelengthCalibration::FitOptions options;
    options.matchTolerance = 4.0;
    const QVector<double> lines = Lumetra::EmissionLines::lamp(QStringLiteral("hg-ar"));
    c.setWavelengthCalibration(Lumetra::WavelengthCalibration::fit(
        lampSignal(lines, 30000.0, 11u), lines,
        Lumetra::WavelengthCalibration::grating(SimulatedInstrument::grating(true)), options));
    if (strayLight)
        c.setStrayLightCorrection(Lumetra::StrayLightCorrection::fromLineSpreadFunctions(
            SimulatedInstrument::pixels, SimulatedInstrument::measuredLineSpreadFunctions(),
            SimulatedInstrument::inBandHalfWidth));
    const auto lamp = [](double l) { return SimulatedInstrument::planck(l, 3000.0); };
    c.calibrateResponsivity(exposed(SimulatedInstrument::signal(lamp), 50000.0, 21u), certificate(3000.0),
                            QStringLiteral("W/(m2 nm)"));
    c.setOutputGrid(380.0, 780.0, 1.0);
    return c;
}

} // namespace lumetra_test

#endif // LUMETRA_TESTS_INSTRUMENT_INSTRUMENTTESTSUPPORT_H
