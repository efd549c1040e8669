#include <lumetra/instrument/InstrumentCalibration.h>

#include <lumetra/instrument/BandpassCorrection.h>

#include "InstrumentCalibration_p.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace Lumetra {

InstrumentCalibration::InstrumentCalibration() = default;
InstrumentCalibration::InstrumentCalibration(const InstrumentCalibration &other) = default;
InstrumentCalibration::InstrumentCalibration(InstrumentCalibration &&other) noexcept = default;
InstrumentCalibration &InstrumentCalibration::operator=(const InstrumentCalibration &other) = default;
InstrumentCalibration &InstrumentCalibration::operator=(InstrumentCalibration &&other) noexcept = default;
InstrumentCalibration::~InstrumentCalibration() = default;

QString InstrumentCalibration::instrumentModel() const
{
    return d->model;
}
void InstrumentCalibration::setInstrumentModel(const QString &model)
{
    d->model = model;
}
QString InstrumentCalibration::serialNumber() const
{
    return d->serial;
}
void InstrumentCalibration::setSerialNumber(const QString &serial)
{
    d->serial = serial;
}
int InstrumentCalibration::pixelCount() const
{
    return d->pixelCount;
}
void InstrumentCalibration::setPixelCount(int pixels)
{
    d->pixelCount = pixels;
}
double InstrumentCalibration::saturationLevel() const
{
    return d->saturationLevel;
}
void InstrumentCalibration::setSaturationLevel(double counts)
{
    d->saturationLevel = counts;
}
QVector<int> InstrumentCalibration::darkPixels() const
{
    return d->darkPixels;
}
void InstrumentCalibration::setDarkPixels(const QVector<int> &pixels)
{
    d->darkPixels = pixels;
}
WavelengthCalibration InstrumentCalibration::wavelengthCalibration() const
{
    return d->wavelength;
}
void InstrumentCalibration::setWavelengthCalibration(const WavelengthCalibration &c)
{
    d->wavelength = c;
}
LinearityCorrection InstrumentCalibration::linearityCorrection() const
{
    return d->linearity;
}
void InstrumentCalibration::setLinearityCorrection(const LinearityCorrection &c)
{
    d->linearity = c;
}
StrayLightCorrection InstrumentCalibration::strayLightCorrection() const
{
    return d->strayLight;
}
void InstrumentCalibration::setStrayLightCorrection(const StrayLightCorrection &c)
{
    d->strayLight = c;
}
QVector<double> InstrumentCalibration::responsivity() const
{
    return d->responsivity;
}
void InstrumentCalibration::setResponsivity(const QVector<double> &r)
{
    d->responsivity = r;
}
QString InstrumentCalibration::responsivityUnit() const
{
    return d->responsivityUnit;
}
void InstrumentCalibration::setResponsivityUnit(const QString &unit)
{
    d->responsivityUnit = unit;
}
double InstrumentCalibration::outputStart() const
{
    return d->outputStart;
}
double InstrumentCalibration::outputEnd() const
{
    return d->outputEnd;
}
double InstrumentCalibration::outputDelta() const
{
    return d->outputDelta;
}
void InstrumentCalibration::setOutputGrid(double start, double end, double delta)
{
    d->outputStart = start;
    d->outputEnd = end;
    d->outputDelta = delta;
}
InstrumentCalibration::Bandpass InstrumentCalibration::bandpassCorrection() const
{
    return d->bandpass;
}
void InstrumentCalibration::setBandpassCorrection(Bandpass correction)
{
    d->bandpass = correction;
}

MeasureStatus InstrumentCalibration::correctSignal(const RawReading &reading, QVector<double> &out,
                                                   QVector<bool> &saturated) const
{
    const InstrumentCalibrationPrivate &p = *d;
    try {
        const QVector<double> counts = reading.counts();
        const int n = counts.size();
        if (n == 0)
            return MeasureNoSamples;
        if (p.pixelCount > 0 && n != p.pixelCount)
            return MeasureSizeMismatch;
        for (double c : counts)
            if (!std::isfinite(c))
                return MeasureNonFiniteValue;
        const double time = reading.integrationTime();
        if (!(time > 0.0) || !std::isfinite(time))
            return MeasureInvalidIntegrationTime;
        if (!p.linearity.isValid())
            return MeasureInvalidCalibration;

        // The dark signal per pixel.
        std::vector<double> dark(size_t(n), 0.0);
        const QVector<double> darkCounts = reading.darkCounts();
        QVector<int> darkPixels = reading.darkPixels();
        if (darkPixels.isEmpty())
            darkPixels = p.darkPixels;
        if (!darkCounts.isEmpty()) {
            if (darkCounts.size() != n)
                return MeasureSizeMismatch;
            for (int i = 0; i < n; ++i) {
                if (!std::isfinite(darkCounts[i]))
                    return MeasureNonFiniteValue;
                dark[size_t(i)] = darkCounts[i];
            }
        } else if (!darkPixels.isEmpty()) {
            double sum = 0.0;
            for (int i : darkPixels) {
                if (i < 0 || i >= n)
                    return MeasureInvalidParameter;
                sum += counts[i];
            }
            std::fill(dark.begin(), dark.end(), sum / darkPixels.size());
        }

        double level = reading.saturationLevel();
        if (!(level < INFINITY))
            level = p.saturationLevel;
        if (std::isnan(level))
            return MeasureInvalidParameter;
        saturated = QVector<bool>(n, false);
        QVector<double> signal(n);
        bool anySaturated = false;
        for (int i = 0; i < n; ++i) {
            if (counts[i] >= level) {
                saturated[i] = true;
                anySaturated = true;
            }
            const double corrected = p.linearity.correct(counts[i] - dark[size_t(i)]);
            if (!std::isfinite(corrected) && !saturated[i])
                return MeasureInvalidCalibration;
            signal[i] = corrected / time;
        }
        if (anySaturated) {
            // A saturated pixel's true signal is at least what it shows: the
            // stray-light product uses that lower bound, the pixel itself is
            // never reported.
            for (int i = 0; i < n; ++i)
                if (saturated[i]) {
                    const double bound = p.linearity.correct(level - dark[size_t(i)]) / time;
                    signal[i] = std::isfinite(bound) ? bound : 0.0;
                }
        }
        if (!p.strayLight.isEmpty()) {
            if (p.strayLight.pixelCount() != n)
                return MeasureSizeMismatch;
            signal = p.strayLight.apply(signal);
            if (signal.size() != n)
                return MeasureNoMemory;
        }
        for (int i = 0; i < n; ++i)
            if (saturated[i])
                signal[i] = NAN;
        out = signal;
        return anySaturated ? MeasureSaturated : MeasureOk;
    } catch (const std::bad_alloc &) {
        return MeasureNoMemory;
    }
}

using InstrumentCalibrationDetail::ascendingPixels;

namespace {

// Linear interpolation of (x, y) at x0, x ascending; NaN outside.
class PixelInterpolator
{
public:
    PixelInterpolator(const std::vector<double> &x, const std::vector<double> &y)
        : m_x(x)
        , m_y(y)
    {
    }
    double at(double x0)
    {
        const size_t n = m_x.size();
        if (n < 2 || !(x0 >= m_x.front()) || !(x0 <= m_x.back()))
            return NAN;
        if (m_i >= n - 1 || m_x[m_i] > x0)
            m_i = 0;
        while (m_i + 2 < n && m_x[m_i + 1] < x0)
            ++m_i;
        if (m_i + 1 < n && m_x[m_i + 1] < x0)
            ++m_i;
        const double x1 = m_x[m_i], x2 = m_x[m_i + 1];
        const double t = x2 > x1 ? (x0 - x1) / (x2 - x1) : 0.0;
        return m_y[m_i] + t * (m_y[m_i + 1] - m_y[m_i]);
    }

private:
    const std::vector<double> &m_x;
    const std::vector<double> &m_y;
    size_t m_i = 0;
};

} // namespace

MeasureStatus InstrumentCalibration::calibrateResponsivity(const RawReading &lampReading, const Spectrum &certificate,
                                                           const QString &unit)
{
    try {
        if (!d->wavelength.isValid())
            return MeasureNotCalibrated;
        if (!certificate.isValid())
            return MeasureInvalidParameter;
        QVector<double> signal;
        QVector<bool> saturated;
        const MeasureStatus status = correctSignal(lampReading, signal, saturated);
        if (status != MeasureOk)
            return status;
        const int n = signal.size();
        const QVector<double> wavelengths = d->wavelength.wavelengths(n);
        const QVector<double> e = certificate.data();
        const int m = certificate.length();
        QVector<double> r(n, NAN);
        for (int i = 0; i < n; ++i) {
            const double x = (wavelengths[i] - certificate.start()) / certificate.delta();
            if (!(x >= 0.0) || !(x <= m - 1))
                continue;
            const int k = std::min(int(std::floor(x)), m - 2);
            const double t = x - k;
            const double value = m == 1 ? e[0] : e[k] + t * (e[k + 1] - e[k]);
            if (value > 0.0 && std::isfinite(value))
                r[i] = signal[i] / value;
        }
        d->pixelCount = n;
        d->responsivity = r;
        if (!unit.isEmpty())
            d->responsivityUnit = unit;
        return MeasureOk;
    } catch (const std::bad_alloc &) {
        return MeasureNoMemory;
    }
}

Spectrum InstrumentCalibration::process(const RawReading &reading, MeasureStatus *status) const
{
    auto fail = [status](MeasureStatus s) {
        if (status)
            *status = s;
        return Spectrum();
    };
    const InstrumentCalibrationPrivate &p = *d;
    try {
        if (!p.wavelength.isValid() || p.responsivity.isEmpty())
            return fail(MeasureNotCalibrated);
        const double start = p.outputStart, end = p.outputEnd, delta = p.outputDelta;
        if (!std::isfinite(start) || !std::isfinite(end) || !(delta > 0.0) || !std::isfinite(delta) || !(start < end))
            return fail(MeasureInvalidParameter);
        const int points = Spectrum::length(start, end, delta);
        if (points < 2 || points > Spectrum::maximumSampleCount)
            return fail(MeasureInvalidParameter);
        QVector<double> signal;
        QVector<bool> saturated;
        const MeasureStatus signalStatus = correctSignal(reading, signal, saturated);
        if (signalStatus != MeasureOk && signalStatus != MeasureSaturated)
            return fail(signalStatus);
        const int n = signal.size();
        if (p.responsivity.size() != n)
            return fail(MeasureSizeMismatch);
        QVector<double> values(n);
        for (int i = 0; i < n; ++i)
            values[i] = signal[i] / p.responsivity[i];
        std::vector<double> x, y;
        if (!ascendingPixels(p.wavelength.wavelengths(n), values, x, y))
            return fail(MeasureInvalidCalibration);
        const double last = start + (points - 1) * delta;
        if (start < x.front() || last > x.back())
            return fail(MeasureInvalidParameter);
        PixelInterpolator interpolate(x, y);
        QVector<double> out(points);
        for (int k = 0; k < points; ++k)
            out[k] = interpolate.at(start + k * delta);
        Spectrum spectrum(start, end, delta, out);
        if (p.bandpass == StearnsBandpassCorrection)
            spectrum = BandpassCorrection::stearns(spectrum);
        if (!spectrum.isValid())
            return fail(MeasureNoMemory);
        if (status)
            *status = signalStatus;
        return spectrum;
    } catch (const std::bad_alloc &) {
        return fail(MeasureNoMemory);
    }
}

} // namespace Lumetra
