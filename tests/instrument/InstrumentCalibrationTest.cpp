#include "InstrumentTestSupport.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/instrument/InstrumentCalibration.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using Lumetra::InstrumentCalibration;
using Lumetra::MeasureStatus;
using Lumetra::RawReading;
using Lumetra::Spectrum;
using lumetra_test::SimulatedInstrument;

namespace {

Spectrum trueSpectrum(const std::function<double(double)> &source)
{
    QVector<double> v;
    for (int l = 380; l <= 780; ++l)
        v.append(source(l));
    return Spectrum(380.0, 780.0, 1.0, v);
}

QPointF xy(const Spectrum &s)
{
    return Spectrum::toTristimulus(s, Lumetra::CIE1931).CIExy();
}

const InstrumentCalibration &calibration()
{
    static const InstrumentCalibration c = lumetra_test::simulatedCalibration();
    return c;
}

} // namespace

// End to end on the simulated instrument: a wavelength scale fitted to an
// Hg-Ar lamp, stray light corrected, responsivity from a 3000 K standard
// lamp, then a 2856 K lamp (CIE A) and a white LED as devices under test,
// each with its own dark reading and noise. The spectra come back on the
// output grid in the certificate's unit.
TEST(InstrumentCalibration, ChainRecoversIncandescentAndLedSpectra)
{
    ASSERT_EQ(calibration().wavelengthCalibration().status(), Lumetra::MeasureOk);
    struct Source {
        const char *name;
        std::function<double(double)> f;
        double xyTolerance;
    } sources[] = {
        {"2856 K", [](double l) { return SimulatedInstrument::planck(l, 2856.0); }, 3e-4},
        {"white LED", [](double l) { return 0.004 * SimulatedInstrument::whiteLed(l); }, 1e-3},
    };
    for (const Source &source : sources) {
        const RawReading reading = lumetra_test::exposed(SimulatedInstrument::signal(source.f), 45000.0, 31u);
        MeasureStatus status = Lumetra::MeasureNoMemory;
        const Spectrum measured = calibration().process(reading, &status);
        ASSERT_EQ(status, Lumetra::MeasureOk) << source.name;
        ASSERT_TRUE(measured.isSimilar(380.0, 780.0, 1.0)) << source.name;
        const Spectrum expected = trueSpectrum(source.f);
        // Absolute level: the integration times differ, the responsivity is per second.
        EXPECT_NEAR(measured.sum(450.0, 750.0) / expected.sum(450.0, 750.0), 1.0, 5e-3) << source.name;
        const QPointF a = xy(measured), b = xy(expected);
        EXPECT_NEAR(a.x(), b.x(), source.xyTolerance) << source.name;
        EXPECT_NEAR(a.y(), b.y(), source.xyTolerance) << source.name;
    }
    const auto lampA = [](double l) { return SimulatedInstrument::planck(l, 2856.0); };
    const Spectrum measured = calibration().process(
        lumetra_test::exposed(SimulatedInstrument::signal(lampA), 45000.0, 5u));
    for (int l = 420; l <= 760; l += 10)
        EXPECT_NEAR(measured.at(l - 380) / lampA(l), 1.0, 0.01) << l;
}

TEST(InstrumentCalibration, SaturatedPixelsAreNaNAndFlaggedNeverUsed)
{
    const auto lampA = [](double l) { return SimulatedInstrument::planck(l, 2856.0); };
    // Exposed to twice full scale at the peak: the red end clips.
    const RawReading reading = lumetra_test::exposed(SimulatedInstrument::signal(lampA), 130000.0, 9u);
    MeasureStatus status = Lumetra::MeasureOk;
    const Spectrum s = calibration().process(reading, &status);
    ASSERT_EQ(status, Lumetra::MeasureSaturated);
    ASSERT_TRUE(s.isValid());
    int nan = 0, finite = 0;
    for (int i = 0; i < s.length(); ++i)
        (std::isnan(s.at(i)) ? nan : finite) += 1;
    EXPECT_GT(nan, 10);
    EXPECT_GT(finite, 10);
    EXPECT_TRUE(std::isfinite(s.at(0)));           // 380 nm is far below full scale
    EXPECT_TRUE(std::isnan(s.at(s.length() - 1))); // 780 nm is clipped
}

TEST(InstrumentCalibration, RefusesReadingsItCannotProcess)
{
    const auto lampA = [](double l) { return SimulatedInstrument::planck(l, 2856.0); };
    const RawReading good = lumetra_test::exposed(SimulatedInstrument::signal(lampA), 40000.0, 1u);
    auto with = [&good](const std::function<void(RawReading &)> &change) {
        RawReading r = good;
        change(r);
        return r;
    };
    QVector<double> nanCounts = good.counts();
    nanCounts[100] = NAN;
    InstrumentCalibration uncalibrated = calibration();
    uncalibrated.setResponsivity({});
    InstrumentCalibration wideGrid = calibration();
    wideGrid.setOutputGrid(300.0, 900.0, 1.0);
    InstrumentCalibration badGrid = calibration();
    badGrid.setOutputGrid(380.0, 780.0, 0.0);
    struct Case {
        const char *name;
        InstrumentCalibration c;
        RawReading r;
        MeasureStatus expected;
    } cases[] = {
        {"no counts", calibration(), RawReading(), Lumetra::MeasureNoSamples},
        {"non-finite count", calibration(), with([&](RawReading &r) { r.setCounts(nanCounts); }),
         Lumetra::MeasureNonFiniteValue},
        {"negative time", calibration(), with([](RawReading &r) { r.setIntegrationTime(-0.1); }),
         Lumetra::MeasureInvalidIntegrationTime},
        {"NaN time", calibration(), with([](RawReading &r) { r.setIntegrationTime(NAN); }),
         Lumetra::MeasureInvalidIntegrationTime},
        {"another detector", calibration(), with([](RawReading &r) {
             r.setCounts(QVector<double>(1024, 1000.0));
             r.setDarkCounts({});
         }),
         Lumetra::MeasureSizeMismatch},
        {"short dark reading", calibration(), with([](RawReading &r) { r.setDarkCounts(QVector<double>(10, 1000.0)); }),
         Lumetra::MeasureSizeMismatch},
        {"dark pixel beyond", calibration(), with([](RawReading &r) {
             r.setDarkCounts({});
             r.setDarkPixels({600});
         }),
         Lumetra::MeasureInvalidParameter},
        {"no responsivity", uncalibrated, good, Lumetra::MeasureNotCalibrated},
        {"grid beyond the detector", wideGrid, good, Lumetra::MeasureInvalidParameter},
        {"zero step", badGrid, good, Lumetra::MeasureInvalidParameter},
    };
    for (const Case &c : cases) {
        MeasureStatus status = Lumetra::MeasureOk;
        EXPECT_FALSE(c.c.process(c.r, &status).isValid()) << c.name;
        EXPECT_EQ(status, c.expected) << c.name;
    }
}

// The JSON file keeps everything process() needs: a calibration read back
// gives bit-identical spectra; files of another kind, version or detector
// are refused with the field that failed.
TEST(InstrumentCalibration, CalibrationFileRoundTripsAndIsValidatedOnReading)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cal.json"));
    ASSERT_TRUE(calibration().save(path));
    MeasureStatus status = Lumetra::MeasureNoMemory;
    QString reason;
    const InstrumentCalibration loaded = InstrumentCalibration::load(path, &status, &reason);
    ASSERT_EQ(status, Lumetra::MeasureOk) << reason.toStdString();
    EXPECT_EQ(loaded.serialNumber(), QStringLiteral("SIM-0001"));
    EXPECT_EQ(loaded.responsivityUnit(), QStringLiteral("W/(m2 nm)"));
    const auto led = [](double l) { return SimulatedInstrument::whiteLed(l); };
    const RawReading reading = lumetra_test::exposed(SimulatedInstrument::signal(led), 40000.0, 2u);
    const Spectrum a = calibration().process(reading), b = loaded.process(reading);
    ASSERT_TRUE(a.isValid());
    EXPECT_EQ(a, b);

    const QByteArray json = calibration().toJson();
    auto edited = [&json](const char *from, const char *to) {
        QByteArray copy = json;
        const int at = copy.indexOf(from);
        EXPECT_GE(at, 0) << from;
        return copy.replace(at, int(qstrlen(from)), to);
    };
    struct Case {
        const char *name;
        QByteArray text;
        MeasureStatus expected;
        const char *field;
    } cases[] = {
        {"not JSON", "{ \"format\": ", Lumetra::MeasureInvalidCalibration, "JSON"},
        {"another format", edited("lumetra-instrument-calibration", "something-else"),
         Lumetra::MeasureInvalidCalibration, "format"},
        {"version 2", edited("\"version\": 1", "\"version\": 2"), Lumetra::MeasureUnsupportedVersion, "version"},
        {"another pixel count", edited("\"pixelCount\": 512", "\"pixelCount\": 1024"),
         Lumetra::MeasureInvalidCalibration, "strayLight"},
        {"text for a number", edited("\"delta\": 1", "\"delta\": \"one\""), Lumetra::MeasureInvalidCalibration,
         "delta"},
        {"unknown model", edited("\"model\": \"polynomial\"", "\"model\": \"spline\""),
         Lumetra::MeasureInvalidCalibration, "wavelength.model"},
    };
    for (const Case &c : cases) {
        status = Lumetra::MeasureOk;
        const InstrumentCalibration refused = InstrumentCalibration::fromJson(c.text, &status, &reason);
        EXPECT_EQ(status, c.expected) << c.name;
        EXPECT_TRUE(reason.startsWith(QString::fromLatin1(c.field))) << c.name << ": " << reason.toStdString();
        EXPECT_EQ(refused.pixelCount(), 0) << c.name;
    }
    InstrumentCalibration::load(dir.filePath(QStringLiteral("missing.json")), &status);
    EXPECT_EQ(status, Lumetra::MeasureFileError);
}
