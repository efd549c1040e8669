// libFuzzer target: the spectroradiometer chain on arbitrary input.
//
// The first byte chooses the entry: 0 a calibration file (JSON text) read
// with InstrumentCalibration::fromJson and, when it reads, a reading of its
// pixel count processed with it; 1 a stray-light model built from doubles
// (pixel count, in-band width, then line-spread functions); 2 a wavelength
// fit of a signal of doubles against the Hg-Ar lines; 3 the bandpass
// corrections of a spectrum of doubles. Every result must be a refusal with
// a status or a value of the documented shape, never a crash, a read outside
// the inputs or unbounded time.

#include "FuzzSupport.h"

#include <lumetra/instrument/BandpassCorrection.h>
#include <lumetra/instrument/EmissionLines.h>
#include <lumetra/instrument/InstrumentCalibration.h>
#include <lumetra/instrument/LinePeakFinder.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace Lumetra;

namespace {

// Pixel counts the target builds stray-light matrices for: enough to reach
// every branch, small enough for the inversion to take milliseconds.
constexpr int kMaximumPixels = 96;

QVector<double> doubles(const uint8_t *data, size_t size)
{
    QVector<double> v;
    for (size_t i = 0; i + 8 <= size; i += 8)
        v.append(readDouble(data + i));
    return v;
}

void calibrationFile(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), int(size));
    // Refuse large detectors before the calibration builds their matrix.
    const QJsonDocument probe = QJsonDocument::fromJson(json);
    if (probe.isObject() && probe.object().value(QStringLiteral("pixelCount")).toDouble() > kMaximumPixels)
        return;
    MeasureStatus status = MeasureOk;
    QString reason;
    const InstrumentCalibration c = InstrumentCalibration::fromJson(json, &status, &reason);
    require(status == MeasureOk || c.pixelCount() == 0);
    if (status != MeasureOk)
        return;
    QVector<double> counts(c.pixelCount());
    for (int i = 0; i < counts.size(); ++i)
        counts[i] = 1000.0 + (i * 37) % 500;
    RawReading reading(counts, 0.1);
    MeasureStatus processed = MeasureOk;
    const Spectrum s = c.process(reading, &processed);
    require(s.isValid() == (processed == MeasureOk || processed == MeasureSaturated));
    sink = s.sum();
    sink = c.toJson().size();
}

void strayLight(const uint8_t *data, size_t size)
{
    if (size < 2)
        return;
    const int n = 2 + data[0] % (kMaximumPixels - 1);
    const int halfWidth = int(int8_t(data[1])) % 8;
    const QVector<double> v = doubles(data + 2, size - 2);
    QVector<LineSpreadFunction> functions;
    for (int at = 0; at + 1 + n <= v.size() && functions.size() < 8; at += 1 + n)
        functions.append({v[at], v.mid(at + 1, n)});
    MeasureStatus status = MeasureOk;
    const StrayLightCorrection c = StrayLightCorrection::fromLineSpreadFunctions(n, functions, halfWidth, &status);
    require((status == MeasureOk) == !c.isEmpty());
    if (!c.isEmpty()) {
        const QVector<double> y = c.apply(QVector<double>(n, 1.0));
        require(y.size() == n);
        sink = y.value(0) + c.distribution(n - 1, 0) + c.correction(0, n - 1);
    }
}

void wavelengthFit(const uint8_t *data, size_t size)
{
    if (size < 3)
        return;
    WavelengthCalibration::FitOptions options;
    options.order = data[0] % 8;
    options.model = data[1] % 2 ? WavelengthCalibration::GratingModel : WavelengthCalibration::Polynomial;
    const QVector<double> v = doubles(data + 3, size - 3);
    if (v.size() < 2)
        return;
    const QVector<double> signal = v.mid(2, 4096);
    WavelengthCalibration initial = WavelengthCalibration::polynomial({v[0], v[1]});
    if (options.model == WavelengthCalibration::GratingModel) {
        Grating g;
        g.setGratingConfiguration(Grating::Forward);
        g.setGratingConstant(600.0);
        g.setGratingDistance(50.0);
        g.setPixelWidth(0.025);
        g.setAngleToZeroOrderReflection(-10.0);
        g.setAngleNormalToDetector(-10.0);
        g.setAlignmentWavelengthCenterPixelIndex(signal.size() / 2.0);
        g.setAlignmentWavelength(std::isfinite(v[0]) ? std::fmod(std::fabs(v[0]), 500.0) + 300.0 : 580.0);
        initial = WavelengthCalibration::grating(g);
    }
    options.matchTolerance = 1.0 + data[2] % 8;
    const WavelengthCalibration fitted = WavelengthCalibration::fit(
        signal, EmissionLines::lamp(QStringLiteral("hg-ar-ne")), initial, options);
    require(fitted.status() != MeasureOk || fitted.isValid());
    sink = fitted.wavelength(1.5) + fitted.rms() + fitted.lines().size();
    sink = LinePeakFinder::find(signal).size();
}

void bandpass(const uint8_t *data, size_t size)
{
    const QVector<double> v = doubles(data, size);
    if (v.size() < 3)
        return;
    const int n = std::min(v.size() - 1, 2048);
    const Spectrum s(380.0, 380.0 + n - 1, 1.0, v.mid(1, n));
    sink = BandpassCorrection::stearns(s).sum();
    const QVector<double> h = BandpassCorrection::triangularBandpass(std::fabs(v[0]), 1.0);
    sink = BandpassCorrection::deconvolve(s, h.size() <= 41 ? h : QVector<double>{1.0}, 5).sum();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    switch (data[0] % 4) {
    case 0:
        calibrationFile(data + 1, size - 1);
        break;
    case 1:
        strayLight(data + 1, size - 1);
        break;
    case 2:
        wavelengthFit(data + 1, size - 1);
        break;
    default:
        bandpass(data + 1, size - 1);
        break;
    }
    return 0;
}
