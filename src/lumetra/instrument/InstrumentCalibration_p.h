#ifndef LUMETRA_INSTRUMENT_INSTRUMENTCALIBRATION_P_H
#define LUMETRA_INSTRUMENT_INSTRUMENTCALIBRATION_P_H

// The record of InstrumentCalibration, shared by the chain
// (InstrumentCalibration.cpp) and its file (InstrumentCalibrationFile.cpp).
// Not installed.

#include <lumetra/instrument/InstrumentCalibration.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Lumetra {

class InstrumentCalibrationPrivate
{
public:
    QString model;
    QString serial;
    int pixelCount = 0;
    double saturationLevel = INFINITY;
    QVector<int> darkPixels;
    WavelengthCalibration wavelength;
    LinearityCorrection linearity;
    StrayLightCorrection strayLight;
    QVector<double> responsivity;
    QString responsivityUnit;
    double outputStart = 380.0;
    double outputEnd = 780.0;
    double outputDelta = 1.0;
    InstrumentCalibration::Bandpass bandpass = InstrumentCalibration::NoBandpassCorrection;
};

namespace InstrumentCalibrationDetail {

// The pixel wavelengths ascending, with the values in the same order;
// false when the scale is not strictly monotonic or not finite.
inline bool ascendingPixels(const QVector<double> &wavelengths, const QVector<double> &values, std::vector<double> &x,
                            std::vector<double> &y)
{
    const int n = wavelengths.size();
    x.assign(wavelengths.begin(), wavelengths.end());
    y.assign(values.begin(), values.end());
    if (n >= 2 && x.front() > x.back()) {
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
    }
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[size_t(i)]))
            return false;
        if (i > 0 && !(x[size_t(i)] > x[size_t(i - 1)]))
            return false;
    }
    return true;
}

} // namespace InstrumentCalibrationDetail

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_INSTRUMENTCALIBRATION_P_H
