/*
 * Supplies the instrument types to the shared ValueSemantics suite. For each type a ValueSample
 * specialisation gives sample(), which builds an object with recognisable contents, and probe(),
 * which streams what can be read from an object into a Probe. The type list at the end ties the
 * specialisations to the suite. State that a probe does not stream goes unrecorded.
 */
#include "ValueSemantics.h"

#include <lumetra/instrument/InstrumentCalibration.h>
#include <lumetra/instrument/LinearityCorrection.h>
#include <lumetra/instrument/RawReading.h>
#include <lumetra/instrument/StrayLightCorrection.h>
#include <lumetra/instrument/WavelengthCalibration.h>

namespace lumetra_test {

template <>
struct ValueSample<Lumetra::RawReading> {
    static Lumetra::RawReading sample()
    {
        Lumetra::RawReading r({10.0, 20.0, 30.0}, 0.1);
        r.setDarkPixels({0});
        r.setSaturationLevel(65535.0);
        return r;
    }
    static void probe(const Lumetra::RawReading &r, Probe &p)
    {
        // Only the number of dark pixels is recorded, so two readings with different dark pixels
        // but equally many look alike here.
        p << r.counts() << r.integrationTime() << r.darkCounts() << r.darkPixels().size() << r.saturationLevel()
          << r.pixelCount();
    }
};

template <>
struct ValueSample<Lumetra::LinearityCorrection> {
    static Lumetra::LinearityCorrection sample() { return Lumetra::LinearityCorrection::polynomial({1.0, -1e-6}); }
    static void probe(const Lumetra::LinearityCorrection &c, Probe &p)
    {
        // With the sample's coefficients the response at 100 counts is 1 - 1e-4, so correct(100.0)
        // is 100 / 0.9999 and depends on both coefficients.
        p << c.form() << c.coefficients() << c.tableCounts() << c.tableResponse() << c.isValid() << c.correct(100.0);
    }
};

template <>
struct ValueSample<Lumetra::WavelengthCalibration> {
    static Lumetra::WavelengthCalibration sample() { return Lumetra::WavelengthCalibration::polynomial({350.0, 0.4}); }
    static void probe(const Lumetra::WavelengthCalibration &c, Probe &p)
    {
        p << c.model() << c.coefficients() << c.centre() << c.scale() << c.isValid() << c.wavelength(10.0) << c.status()
          << c.lines().size() << c.rms();
    }
};

template <>
struct ValueSample<Lumetra::StrayLightCorrection> {
    static Lumetra::StrayLightCorrection sample()
    {
        // Half-width 0 leaves pixel 1 alone in band; the values 0.01, 0.01 and 0.001 at the other
        // pixels count as stray light.
        return Lumetra::StrayLightCorrection::fromLineSpreadFunctions(4, {{1.0, {0.01, 1.0, 0.01, 0.001}}}, 0);
    }
    static void probe(const Lumetra::StrayLightCorrection &c, Probe &p)
    {
        // The signal needs four values to match the sample's pixel count; another length would
        // make apply() return an empty vector.
        p << c.isEmpty() << c.pixelCount() << c.inBandHalfWidth() << c.correction(0, 1) << c.distribution(2, 1)
          << c.apply({1.0, 1.0, 1.0, 1.0});
    }
};

template <>
struct ValueSample<Lumetra::InstrumentCalibration> {
    static Lumetra::InstrumentCalibration sample()
    {
        Lumetra::InstrumentCalibration c;
        c.setInstrumentModel(QStringLiteral("test"));
        c.setPixelCount(4);
        // One value per pixel, matching the count of 4 set above.
        c.setResponsivity({1.0, 2.0, 3.0, 4.0});
        c.setWavelengthCalibration(Lumetra::WavelengthCalibration::polynomial({380.0, 100.0}));
        return c;
    }
    static void probe(const Lumetra::InstrumentCalibration &c, Probe &p)
    {
        p << c.instrumentModel() << c.serialNumber() << c.pixelCount() << c.responsivity() << c.outputStart()
          << c.outputEnd() << c.outputDelta() << c.saturationLevel() << c.bandpassCorrection()
          << QString::fromUtf8(c.toJson());
    }
};

using InstrumentValueTypes =
    testing::Types<Lumetra::RawReading, Lumetra::LinearityCorrection, Lumetra::WavelengthCalibration,
                   Lumetra::StrayLightCorrection, Lumetra::InstrumentCalibration>;
// The specialisations have to be declared before this line, which instantiates the suite for every
// type in the list. The first argument becomes a prefix of the test names and keeps them apart
// from other instantiations of the suite.
INSTANTIATE_TYPED_TEST_SUITE_P(Instrument, ValueSemantics, InstrumentValueTypes);

} // namespace lumetra_test
