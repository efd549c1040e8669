// The CIE 13.3 colour rendering index.
//
// References:
//  * CIE 15:2004, Table T.8.2 (and CIE 13.3-1995): the general colour
//    rendering index Ra of CIE illuminants F1-F12, published as integers;
//    CIE illuminants A and D65 render as their own references, Ra = 100.
//  * scripts/cri_reference.py: an independent numpy implementation of
//    CIE 13.3 from the published tables in data/cie, compared index by
//    index with the default and with a lowered switch temperature (skipped
//    without numpy).
// The lamp spectra are read from data/cie, not from the library's tables.

#include "ColorimetryTestSupport.h"

#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>

using namespace Lumetra;
using ColorimetryTestSupport::cieSpectrum;
using ColorimetryTestSupport::readCieColumn;

namespace {

struct Lamp {
    const char *name;
    const char *file;
    int publishedRa;
    // The published Ra is the one against CIE daylight although the lamp's
    // CCT lies just below the 5000 K switch of CIE 13.3 (see
    // CRIPublishedReference.LampsJustBelowTheSwitch).
    bool tabulatedAgainstDaylight = false;
};

const Lamp kLamps[] = {
    {"F1", "cie_illuminants_F_5nm.csv", 76},  {"F2", "cie_illuminants_F_5nm.csv", 64},
    {"F3", "cie_illuminants_F_5nm.csv", 57},  {"F4", "cie_illuminants_F_5nm.csv", 51},
    {"F5", "cie_illuminants_F_5nm.csv", 72},  {"F6", "cie_illuminants_F_5nm.csv", 59},
    {"F7", "cie_illuminants_F_5nm.csv", 90},  {"F8", "cie_illuminants_F_5nm.csv", 95, true},
    {"F9", "cie_illuminants_F_5nm.csv", 90},  {"F10", "cie_illuminants_F_5nm.csv", 81},
    {"F11", "cie_illuminants_F_5nm.csv", 83}, {"F12", "cie_illuminants_F_5nm.csv", 83},
    {"A", "cie_illuminant_A_1nm.csv", 100},   {"D65", "cie_illuminant_D65_1nm.csv", 100},
};

// A switch temperature low enough to give the lamps just below 5000 K (F8,
// F10) a daylight reference. It also moves F2, F6 and F9 (4150-4225 K) to
// daylight; F11 (3998.6 K) stays Planckian.
constexpr double kLoweredSwitch = 4000.0;

Spectrum lampSpectrum(const Lamp &lamp)
{
    const ColorimetryTestSupport::CieColumn column = readCieColumn(lamp.file, lamp.name);
    EXPECT_TRUE(column.error.isEmpty()) << column.error.toStdString();
    return cieSpectrum(column);
}

Spectrum lampSpectrum(const char *name)
{
    for (const Lamp &lamp : kLamps)
        if (QByteArray(lamp.name) == name)
            return lampSpectrum(lamp);
    return Spectrum();
}

double cctOf(const Spectrum &s)
{
    return s.tristimulus(CIE1931).CCT();
}

void PrintTo(const Lamp &lamp, std::ostream *os)
{
    *os << lamp.name;
}

// ---------------------------------------------------------------------------
// Published values

class CRIPublished : public testing::TestWithParam<Lamp>
{};

TEST_P(CRIPublished, GeneralIndexRoundsToThePublishedValue)
{
    const Lamp &lamp = GetParam();
    const Spectrum measurement = lampSpectrum(lamp);
    CRI cri(measurement, Spectrum());
    const CRI::ErrorFlag flag = cri.calculate();
    ASSERT_EQ(flag, CRI::Success);
    ASSERT_EQ(cri.length(), 14);
    EXPECT_TRUE(cri.isValid());

    double ra = cri.average();
    if (lamp.tabulatedAgainstDaylight) {
        // CIE 13.3's switch gives this lamp a Planckian reference; the table
        // holds its figure against daylight.
        EXPECT_LT(cctOf(measurement), CRI::defaultReferenceColorTemperature());
        cri.setReferenceColorTemperature(kLoweredSwitch);
        ASSERT_EQ(cri.length(), 14);
        ra = cri.average();
    }
    EXPECT_EQ(std::lround(ra), lamp.publishedRa) << "Ra = " << ra;

    // Ra is the mean of R1 ... R8.
    double sum = 0.0;
    for (int i = 0; i < CRI::averageIndices(); ++i)
        sum += cri.at(i);
    EXPECT_NEAR(ra, sum / 8.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Colorimetry, CRIPublished, testing::ValuesIn(kLamps),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CRIPublishedReference, StandardIlluminantsRenderLikeTheirReferences)
{
    // A against a Planckian reference, D65 against CIE daylight at its own
    // CCT: every special index rounds to 100. (What is left comes from the
    // CCT by Robertson's method: 6497.6 K for D65, whose CCT is 6503 K,
    // costs up to 0.12 in R9.)
    for (const char *name : {"A", "D65"}) {
        SCOPED_TRACE(name);
        const CRI cri(lampSpectrum(name), Spectrum());
        ASSERT_EQ(cri.length(), 14);
        EXPECT_NEAR(cri.average(), 100.0, 0.05);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(std::lround(cri.at(i)), 100) << "R" << i + 1 << " = " << cri.at(i);
    }
}

TEST(CRIPublishedReference, LampsJustBelowTheSwitch)
{
    // CIE 15:2004, Table T.8.2 lists F8 (nominally a D50 simulator) and F10
    // at a CCT of 5000 K, with Ra 95 and 81. Computed from their 5 nm
    // tables, both lie a few kelvin below 5000 K: by the library's Robertson
    // search F8 is at 4997.1 K and F10 at 4998.3 K, and an exact search for
    // the closest point of the Planckian locus (scripts/cri_reference.py)
    // gives 4997.2 K and 4998.3 K. CIE 13.3's switch therefore puts both on
    // the Planckian side.
    //
    // F8: against the Planckian radiator Ra = 95.50, which rounds to 96;
    // against daylight at the same CCT Ra = 95.15, which rounds to the
    // published 95. The published figure is thus the daylight one, the
    // reference CIE 13.3 takes at the nominal 5000 K, and the lamp is
    // compared that way above (the daylight figure is checked against the
    // script in CRIReferenceScript.LoweredSwitchAgrees).
    // F10: 80.96 against the Planckian radiator, 80.71 against daylight; it
    // rounds to 81 either way and needs no special case.
    struct Case {
        const char *name;
        double cct;
        double planckianRa;
        double daylightRa;
    };
    for (const Case &c : {Case{"F8", 4997.1, 95.504, 95.150}, Case{"F10", 4998.3, 80.964, 80.713}}) {
        SCOPED_TRACE(c.name);
        const Spectrum lamp = lampSpectrum(c.name);
        EXPECT_NEAR(cctOf(lamp), c.cct, 0.05);
        const CRI planckian(lamp, Spectrum());
        const CRI daylight(lamp, Spectrum(), kLoweredSwitch);
        ASSERT_TRUE(planckian.isValid());
        ASSERT_TRUE(daylight.isValid());
        EXPECT_NEAR(planckian.average(), c.planckianRa, 5e-3);
        EXPECT_NEAR(daylight.average(), c.daylightRa, 5e-3);
    }
}

TEST(CRIPublishedReference, DaylightReferenceSitsAtTheSourceCct)
{
    // Synthesized through the temperature-scaled daylight generator, the
    // reference of D65 would lie near 6670 K and D65 would score Ra = 99.0.
    // At its own CCT the daylight formula gives back D65 itself.
    const Spectrum d65 = lampSpectrum("D65");
    const CRI synthesized(d65, Spectrum());
    const Spectrum scaled = Spectrum::daylight(d65.start(), d65.end(), d65.delta(), cctOf(d65));
    const CRI againstScaled(d65, scaled);
    ASSERT_TRUE(synthesized.isValid());
    ASSERT_TRUE(againstScaled.isValid());
    EXPECT_GT(synthesized.average(), 99.95);
    EXPECT_LT(againstScaled.average(), 99.2) << againstScaled.average();
}

// ---------------------------------------------------------------------------
// Independent implementation

struct ScriptResult {
    double cct = 0.0;
    double ra = 0.0;
    QVector<double> indices;
};

using ScriptResults = QMap<QString, ScriptResult>;

class CRIReferenceScript : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_available = run(CRI::defaultReferenceColorTemperature(), s_results)
            && run(kLoweredSwitch, s_loweredSwitchResults);
    }

    void SetUp() override
    {
        if (!s_available)
            GTEST_SKIP() << s_message;
        ASSERT_EQ(s_results.size(), int(std::size(kLamps))) << s_message;
        ASSERT_EQ(s_loweredSwitchResults.size(), int(std::size(kLamps))) << s_message;
    }

    // Every special index and Ra of every lamp against the script's, with
    // the library's reference switched at referenceTemperature.
    static void expectAgreement(const ScriptResults &results, double referenceTemperature)
    {
        for (const Lamp &lamp : kLamps) {
            SCOPED_TRACE(lamp.name);
            const ScriptResult expected = results.value(QString::fromLatin1(lamp.name));
            const CRI cri(lampSpectrum(lamp), Spectrum(), referenceTemperature);
            ASSERT_EQ(cri.length(), 14);
            ASSERT_EQ(expected.indices.size(), 14);
            for (int i = 0; i < 14; ++i)
                EXPECT_NEAR(cri.at(i), expected.indices.at(i), 1e-9) << "R" << i + 1;
            EXPECT_NEAR(cri.average(), expected.ra, 1e-9);
        }
    }

    static bool s_available;
    static std::string s_message;
    static ScriptResults s_results;
    static ScriptResults s_loweredSwitchResults;

private:
    // Runs the script with the given switch temperature; false when it could
    // not run at all (no interpreter or no numpy).
    static bool run(double referenceTemperature, ScriptResults &results)
    {
        // The script computes the CCT by its own method; it is handed the
        // library's CCTs so that the comparison isolates the rendering
        // computation, reference synthesis included.
        QByteArray arguments = "--reference-temperature " + QByteArray::number(referenceTemperature, 'g', 17) + ' ';
        for (const Lamp &lamp : kLamps)
            arguments += "--cct " + QByteArray(lamp.name) + '=' + QByteArray::number(cctOf(lampSpectrum(lamp)), 'g', 17)
                + ' ';
        const char *runner = "import sys\n"
                             "sys.path.insert(0, sys.argv[1] + '/scripts')\n"
                             "import cri_reference\n"
                             "sys.exit(cri_reference.main(sys.stdin.read().split()))\n";
        const ColorimetryTestSupport::PythonResult run = ColorimetryTestSupport::runReferencePython(runner, arguments);
        if (!run.ran) {
            s_message = run.message.toStdString();
            return run.available;
        }
        for (const QByteArray &line : run.output.trimmed().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() != 17)
                continue;
            ScriptResult result;
            result.cct = fields.at(1).toDouble();
            result.ra = fields.at(2).toDouble();
            for (int i = 3; i < 17; ++i)
                result.indices.append(fields.at(i).toDouble());
            results.insert(QString::fromLatin1(fields.at(0)), result);
        }
        return true;
    }
};

bool CRIReferenceScript::s_available = false;
std::string CRIReferenceScript::s_message;
ScriptResults CRIReferenceScript::s_results;
ScriptResults CRIReferenceScript::s_loweredSwitchResults;

TEST_F(CRIReferenceScript, EverySpecialIndexAgrees)
{
    expectAgreement(s_results, CRI::defaultReferenceColorTemperature());
}

TEST_F(CRIReferenceScript, LoweredSwitchAgrees)
{
    // F2, F6, F8, F9 and F10 now have a daylight reference at CCTs of
    // 4150-5000 K.
    expectAgreement(s_loweredSwitchResults, kLoweredSwitch);

    // F8's published Ra is its figure against daylight (see
    // CRIPublishedReference.LampsJustBelowTheSwitch): independently
    // 95.15, against 95.50 with the Planckian reference.
    const ScriptResult f8 = s_loweredSwitchResults.value(QStringLiteral("F8"));
    EXPECT_NEAR(f8.ra, 95.150, 5e-3);
    EXPECT_EQ(std::lround(f8.ra), 95);
    EXPECT_NEAR(s_results.value(QStringLiteral("F8")).ra, 95.504, 5e-3);
}

// ---------------------------------------------------------------------------
// Reference selection

Spectrum planck(double temperature, double start = 380, double end = 780, double delta = 1)
{
    return Spectrum::blackbody(start, end, delta, temperature);
}

TEST(CRIReference, WarmSourceGetsAPlanckianReference)
{
    // A Planckian radiator is its own reference: 100 up to the error of the
    // CCT (0.02 in R9). Against daylight (the switch moved below it) there
    // is none at 3000 K.
    const Spectrum source = planck(3000);
    CRI cri(source, Spectrum());
    ASSERT_TRUE(cri.isValid());
    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR(cri.at(i), 100.0, 0.05) << "R" << i + 1;

    cri.setReferenceColorTemperature(2000.0);
    EXPECT_FALSE(cri.isValid());
    EXPECT_EQ(cri.calculate(), CRI::ReferenceUnavailable);
    EXPECT_EQ(cri.average(), 0.0);

    // Daylight at the CCT itself starts at 4000 K, although the
    // temperature-scaled Spectrum::daylight exists at 3900 K.
    const Spectrum at3900 = planck(3900);
    ASSERT_TRUE(Spectrum::daylight(380, 780, 1, cctOf(at3900)).isValid());
    EXPECT_EQ(CRI(at3900, Spectrum(), 3500.0).calculate(), CRI::ReferenceUnavailable);
}

TEST(CRIReference, SwitchesToDaylightExactlyAtTheReferenceTemperature)
{
    const Spectrum d65 = lampSpectrum("D65");
    const double cct = cctOf(d65);

    const CRI atSwitch(d65, Spectrum(), cct);
    const CRI justAbove(d65, Spectrum(), std::nextafter(cct, 1e9));
    ASSERT_TRUE(atSwitch.isValid());
    ASSERT_TRUE(justAbove.isValid());
    // Daylight at the CCT renders D65 as itself; a Planckian radiator of the
    // same CCT does not.
    EXPECT_GT(atSwitch.average(), 99.95);
    EXPECT_LT(justAbove.average(), 99.0);

    // Raising the switch above the CCT recalculates with the Planckian
    // reference; setting it back restores the daylight result.
    CRI cri(d65, Spectrum());
    EXPECT_EQ(cri.average(), atSwitch.average());
    cri.setReferenceColorTemperature(7000.0);
    EXPECT_EQ(cri.referenceColorTemperature(), 7000.0);
    ASSERT_EQ(cri.length(), 14);
    EXPECT_EQ(cri.average(), justAbove.average());
    cri.setReferenceColorTemperature(CRI::defaultReferenceColorTemperature());
    EXPECT_EQ(cri.data(), atSwitch.data());
}

TEST(CRIReference, SameTemperatureDoesNotRecalculate)
{
    CRI cri(planck(3000), Spectrum());
    ASSERT_TRUE(cri.isValid());
    const double r1 = cri.at(0);
    cri[0] = -1234.0;
    cri.setReferenceColorTemperature(cri.referenceColorTemperature());
    EXPECT_EQ(cri.at(0), -1234.0);
    cri.setReferenceColorTemperature(4000.0);
    EXPECT_EQ(cri.at(0), r1);
}

TEST(CRIReference, SourceAgainstItselfScoresOneHundred)
{
    // With the reference given, no CCT is involved: every index is 100 to
    // rounding, for a smooth and for a line spectrum alike, and whatever
    // the range of the spectra.
    for (const Spectrum &source : {planck(2700), lampSpectrum("F2"), planck(6500, 430, 650, 2)}) {
        const CRI cri(source, source);
        ASSERT_TRUE(cri.isValid());
        EXPECT_NEAR(cri.average(), 100.0, 1e-9);
        for (int i = 0; i < 14; ++i)
            EXPECT_NEAR(cri.at(i), 100.0, 1e-9) << "R" << i + 1;
    }
}

TEST(CRIReference, GivenReferenceIsResampledOntoTheMeasurementGrid)
{
    // F11 at 1 nm (by linear interpolation) against its own 5 nm table: the
    // same lamp. The stored reference is kept as given.
    const Spectrum f11 = lampSpectrum("F11");
    const Spectrum fine = f11.interpolate(380, 780, 1, &Interpolation::linear);
    const CRI cri(fine, f11);
    ASSERT_TRUE(cri.isValid());
    EXPECT_NEAR(cri.average(), 100.0, 1e-9);
    EXPECT_EQ(cri.reference(), f11);
    EXPECT_EQ(cri.measurement(), fine);
}

// ---------------------------------------------------------------------------
// Error flags and bad input

Spectrum withNaN(Spectrum s, int index)
{
    s[index] = std::numeric_limits<double>::quiet_NaN();
    return s;
}

struct FlagCase {
    const char *name;
    Spectrum measurement;
    Spectrum reference;
    CRI::ErrorFlag flag;
};

void PrintTo(const FlagCase &c, std::ostream *os)
{
    *os << c.name;
}

class CRIFlags : public testing::TestWithParam<FlagCase>
{};

TEST_P(CRIFlags, ReportsTheFailureAndHoldsNoResults)
{
    const FlagCase &c = GetParam();
    CRI cri(c.measurement, c.reference);
    // The constructor's calculation is kept; calculate() gives it again.
    EXPECT_EQ(cri.errorFlag(), c.flag);
    EXPECT_EQ(cri.calculate(), c.flag);
    EXPECT_EQ(cri.errorFlag(), c.flag);
    EXPECT_EQ(CRI(cri).errorFlag(), c.flag);
    if (c.flag == CRI::Success) {
        EXPECT_EQ(cri.length(), 14);
        EXPECT_TRUE(cri.isValid());
        for (double r : cri.data())
            EXPECT_TRUE(std::isfinite(r));
    } else {
        EXPECT_EQ(cri.length(), 0);
        EXPECT_TRUE(cri.data().isEmpty());
        EXPECT_EQ(cri.average(), 0.0);
        EXPECT_FALSE(cri.isValid());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colorimetry, CRIFlags,
    testing::Values(
        FlagCase{"empty", Spectrum(), Spectrum(), CRI::InvalidTemperature},
        FlagCase{"zero", Spectrum(380, 780, 5, 0.0), Spectrum(), CRI::InvalidTemperature},
        FlagCase{"starts_at_430", planck(3000, 430, 780), Spectrum(), CRI::StartTooHigh},
        FlagCase{"starts_at_420", planck(3000, 420, 780), Spectrum(), CRI::Success},
        FlagCase{"ends_at_650", planck(3000, 380, 650), Spectrum(), CRI::EndTooLow},
        FlagCase{"ends_at_700", planck(3000, 380, 700), Spectrum(), CRI::Success},
        FlagCase{"starts_at_430_with_reference", planck(3000, 430, 780), planck(3000, 360, 830), CRI::Success},
        FlagCase{"ends_at_650_with_reference", planck(3000, 380, 650), planck(3000, 360, 830), CRI::Success},
        // CIE daylight is defined up to 25000 K only.
        FlagCase{"beyond_daylight", planck(40000), Spectrum(), CRI::ReferenceUnavailable},
        FlagCase{"zero_with_reference", Spectrum(380, 780, 5, 0.0), planck(3000), CRI::DegenerateChromaticity},
        FlagCase{"zero_reference", planck(3000), Spectrum(380, 780, 5, 0.0), CRI::DegenerateChromaticity},
        FlagCase{"invalid_reference", planck(3000), Spectrum(500, 400, 5, 1.0), CRI::DegenerateChromaticity},
        FlagCase{"nan_without_reference", withNaN(planck(3000), 200), Spectrum(), CRI::InvalidTemperature},
        FlagCase{"nan_with_reference", withNaN(planck(3000), 200), planck(3000), CRI::DegenerateChromaticity},
        FlagCase{"nan_in_reference", planck(3000), withNaN(planck(3000), 10), CRI::DegenerateChromaticity},
        FlagCase{"negative", planck(3000) * -1.0, Spectrum(), CRI::DegenerateChromaticity},
        FlagCase{"negative_with_reference", planck(3000) * -1.0, planck(3000), CRI::DegenerateChromaticity},
        FlagCase{"infrared_only", planck(3000, 1000, 2000), Spectrum(), CRI::InvalidTemperature},
        FlagCase{"ultraviolet_only", planck(3000, 200, 350), Spectrum(), CRI::InvalidTemperature},
        FlagCase{"odd_grid", planck(3000, 381.3, 779.9, 3.7), Spectrum(), CRI::Success},
        FlagCase{"fewer_samples_than_grid", Spectrum(380, 780, 5, QVector<double>{1, 2, 3}), Spectrum(),
                 CRI::InvalidTemperature},
        FlagCase{"fewer_samples_with_reference", Spectrum(380, 780, 5, QVector<double>{1, 2, 3}), planck(3000),
                 CRI::DegenerateChromaticity},
        FlagCase{"zero_step", Spectrum(380, 780, 0, QVector<double>{1, 2, 3}), Spectrum(), CRI::InvalidTemperature},
        FlagCase{"zero_step_with_reference", Spectrum(380, 780, 0, QVector<double>{1, 2, 3}), planck(3000),
                 CRI::DegenerateChromaticity},
        // A yellow line, far from the Planckian locus, still has a CCT and
        // indices (CIE 13.3 does not exclude it; the CCT's warning is not
        // consulted).
        FlagCase{"single_line", Spectrum(380, 780, 1, 0.0) + Spectrum(580, 580.5, 1, 1.0), Spectrum(), CRI::Success}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CRIFlags, GridLongerThanAnyResamplingFails)
{
    // A valid measurement of more samples than the library resamples onto:
    // nothing can be compared on that grid. (The failure comes before any
    // buffer of the grid's length is allocated.)
    const int n = Spectrum::maximumSampleCount + 1;
    const Spectrum huge(380, 780, 400.0 / (n - 1), QVector<double>(n, 1.0));
    ASSERT_TRUE(huge.isValid());
    ASSERT_EQ(huge.length(), n);

    CRI cri(huge, planck(3000));
    EXPECT_EQ(cri.calculate(), CRI::DegenerateChromaticity);
    EXPECT_FALSE(cri.isValid());
    // The measurement as its own reference is not resampled, and fails alike.
    EXPECT_EQ(CRI(huge, huge).calculate(), CRI::DegenerateChromaticity);
    // Without a reference the CCT is already undefined there.
    EXPECT_EQ(CRI(huge, Spectrum()).calculate(), CRI::InvalidTemperature);
}

TEST(CRIFlags, OddGridGivesTheSameIndicesAsAFineOne)
{
    const CRI odd(planck(3000, 381.3, 779.9, 3.7), Spectrum());
    const CRI fine(planck(3000), Spectrum());
    ASSERT_TRUE(odd.isValid());
    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR(odd.at(i), fine.at(i), 0.05) << "R" << i + 1;
}

// ---------------------------------------------------------------------------
// Object semantics

TEST(CRIObject, DefaultIsEmpty)
{
    const CRI cri;
    EXPECT_TRUE(cri.isEmpty());
    EXPECT_FALSE(cri.isValid());
    EXPECT_EQ(cri.length(), 0);
    EXPECT_EQ(cri.average(), 0.0);
    EXPECT_EQ(cri.referenceColorTemperature(), 5000.0);
    EXPECT_EQ(CRI::defaultReferenceColorTemperature(), 5000.0);
    EXPECT_EQ(CRI::averageIndices(), 8);
    EXPECT_EQ(CRI::maximumIndices(), 14);

    // Not empty once a spectrum is held, even if nothing was computed.
    const CRI failed(Spectrum(380, 780, 5, 0.0), Spectrum());
    EXPECT_FALSE(failed.isEmpty());
    EXPECT_FALSE(failed.isValid());
}

TEST(CRIObject, EqualityIgnoresTheResults)
{
    const Spectrum source = planck(3200);
    const CRI original(source, Spectrum());
    CRI copy(original);
    EXPECT_EQ(copy.data(), original.data());
    copy[3] = 0.0;
    EXPECT_EQ(copy, original);
    EXPECT_NE(copy.data(), original.data());

    EXPECT_NE(CRI(source, Spectrum(), 3000.0), original);
    EXPECT_NE(CRI(source, source), original);
    EXPECT_NE(CRI(planck(3300), Spectrum()), original);
    EXPECT_EQ(CRI::calculate(source, Spectrum(), 5000.0), original);
    EXPECT_EQ(CRI::calculate(source, Spectrum(), 5000.0).data(), original.data());
}

TEST(CRIObject, CopiesCarryTheResults)
{
    CRI original(planck(3200), Spectrum());
    CRI assigned;
    assigned = original;
    EXPECT_EQ(assigned.data(), original.data());
    EXPECT_EQ(assigned.average(), original.average());
    EXPECT_EQ(assigned.referenceColorTemperature(), original.referenceColorTemperature());
    original[0] = 1.0;
    EXPECT_NE(assigned.at(0), 1.0);

    const CRI &view = assigned;
    EXPECT_EQ(&view[2], &view.at(2));

    CRI moved(std::move(original));
    EXPECT_EQ(moved.at(0), 1.0);
    original = assigned;
    EXPECT_EQ(original.data(), assigned.data());
}

// ---------------------------------------------------------------------------
// Tolerances

TEST(CRITolerances, ChecksGridCctAndChromaticity)
{
    const Spectrum a = planck(3000);
    EXPECT_TRUE(CRI::checkTolerances(a, a, 0.0, 0.0));
    // Brightness is not colour.
    EXPECT_TRUE(CRI::checkTolerances(a, a * 7.0, 1e-12, 1e-6));

    // The same colour on another grid is not comparable.
    const Spectrum coarse = planck(3000, 380, 780, 5);
    EXPECT_FALSE(CRI::checkTolerances(a, coarse, 1.0, 1e6));

    const Spectrum b = planck(3010);
    const double cctDifference = std::fabs(cctOf(a) - cctOf(b));
    const double uvDifference = Tristimulus::deltaCIEuv(a.tristimulus(CIE1931), b.tristimulus(CIE1931));
    ASSERT_GT(cctDifference, 5.0);
    ASSERT_GT(uvDifference, 1e-5);
    EXPECT_FALSE(CRI::checkTolerances(a, b, 1.0, 0.5 * cctDifference));
    EXPECT_FALSE(CRI::checkTolerances(a, b, 0.5 * uvDifference, 2.0 * cctDifference));
    EXPECT_TRUE(CRI::checkTolerances(a, b, uvDifference, cctDifference));
}

// The outcome follows every calculation: a default (or moved-from) CRI has
// the one of its empty spectra, a new reference temperature recalculates.
TEST(CRIFlags, OutcomeFollowsTheLastCalculation)
{
    CRI none;
    EXPECT_EQ(none.errorFlag(), CRI::InvalidTemperature);
    // 4500 K: Planckian reference below the default 5000 K switch; daylight
    // from 4000 K when the switch is lowered; below 4000 K no daylight.
    CRI cri(planck(4500), Spectrum());
    EXPECT_EQ(cri.errorFlag(), CRI::Success);
    cri.setReferenceColorTemperature(3000.0);
    EXPECT_EQ(cri.errorFlag(), CRI::Success);
    CRI warm(planck(3900), Spectrum());
    warm.setReferenceColorTemperature(3000.0);
    EXPECT_EQ(warm.errorFlag(), CRI::ReferenceUnavailable);
    EXPECT_FALSE(warm.isValid());
    CRI moved = std::move(cri);
    EXPECT_EQ(moved.errorFlag(), CRI::Success);
    EXPECT_EQ(cri.errorFlag(), CRI::InvalidTemperature); // NOLINT(bugprone-use-after-move): a valid default
}

} // namespace

// ---------------------------------------------------------------------------
// The CIE 13.3 validity limit DC < 5.4e-3

namespace {

// A 3000 K Planckian source with a band at 540 nm added, strength times
// the source's peak, pulls it above the locus.
Spectrum greenTinted(double strength)
{
    const Spectrum base = planck(3000);
    QVector<double> values = base.data();
    const double peak = base.maximum();
    for (int i = 0; i < values.size(); ++i) {
        const double lambda = base.start() + i * base.delta();
        values[i] += strength * peak * std::exp(-0.5 * std::pow((lambda - 540.0) / 10.0, 2));
    }
    return Spectrum(base.start(), base.end(), base.delta(), values);
}

} // namespace

TEST(CRIChromaticityLimit, MeasuresTheDistanceFromTheReference)
{
    EXPECT_EQ(CRI::chromaticityLimit(), 5.4e-3);
    EXPECT_TRUE(std::isnan(CRI().chromaticityDistance()));
    EXPECT_FALSE(CRI().isWithinChromaticityLimit());

    // On the locus and on the daylight locus the reference is the source's
    // own colour, up to the CCT search.
    for (const char *name : {"A", "D65"}) {
        const CRI cri(lampSpectrum(name), Spectrum());
        EXPECT_LT(cri.chromaticityDistance(), 1e-4) << name;
        EXPECT_TRUE(cri.isWithinChromaticityLimit()) << name;
    }

    // Off the locus: DC is the distance in uv between the source and the
    // Planckian radiator at the source's CCT, worked out here directly.
    for (double strength : {0.05, 0.2, 0.6}) {
        const Spectrum source = greenTinted(strength);
        const CRI cri(source, Spectrum());
        ASSERT_TRUE(cri.isValid());
        const Tristimulus reference = planck(cctOf(source)).tristimulus(CIE1931);
        const double expected = Tristimulus::deltaCIEuv(source.tristimulus(CIE1931), reference);
        EXPECT_NEAR(cri.chromaticityDistance(), expected, 1e-9) << strength;
        EXPECT_EQ(cri.isWithinChromaticityLimit(), expected < 5.4e-3) << strength;
    }
    // The weakest tint (DC 2.0e-3) is within the limit, the strongest (2.2e-2)
    // beyond it, yet its Ra is still reported as described.
    EXPECT_TRUE(CRI(greenTinted(0.05), Spectrum()).isWithinChromaticityLimit());
    const CRI far(greenTinted(0.6), Spectrum());
    EXPECT_GT(far.chromaticityDistance(), CRI::chromaticityLimit());
    EXPECT_FALSE(far.isWithinChromaticityLimit());
    EXPECT_EQ(CRI(greenTinted(0.6), Spectrum()).calculate(), CRI::Success);
}
