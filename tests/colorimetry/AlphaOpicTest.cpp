// The α-opic quantities of CIE S 026/E:2018 (AlphaOpic).
//
// References:
//  * CIE S 026/E:2018, the four-decimal K_α,v^D65 it prints (0.8173, 1.4558,
//    1.6289, 1.4497, 1.3262 mW/lm) and the identity DER(D65) = 1;
//  * scripts/alpha_opic_reference.py: an independent numpy computation from
//    the CSV tables in data/cie (it shares no code with the library);
//  * a published worked example for CIE illuminant A: the Lighting Toolbox
//    for CIE S 026 of F. Rudawski (TU Berlin), function ciespec2aopic,
//    https://frudawski.de/ciespec2aopic: illuminant A at 100 lx on
//    360–830 nm gives the α-opic irradiances 0.025412, 0.117421, 0.165670,
//    0.083070, 0.065744 W/m² (sc, mc, lc, rh, mel). No worked example of
//    the CIE's own S 026 toolbox (a spreadsheet) for illuminant A was found
//    in public sources.

#include "ColorimetryTestSupport.h"

#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/StandardTables.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Lumetra;
using ColorimetryTestSupport::cieSpectrum;
using ColorimetryTestSupport::readCieColumn;

namespace {

constexpr AlphaOpic::Quantity kQuantities[] = {AlphaOpic::SConeOpic, AlphaOpic::MConeOpic, AlphaOpic::LConeOpic,
                                               AlphaOpic::Rhodopic, AlphaOpic::Melanopic};

Spectrum csvSpectrum(const char *file, const char *column)
{
    const auto c = readCieColumn(file, column);
    EXPECT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    return cieSpectrum(c);
}

// Every n-th sample of a spectrum, on the coarser grid.
Spectrum everyNth(const Spectrum &s, int n)
{
    QVector<double> values;
    for (int i = 0; i < s.length(); i += n)
        values.append(s.at(i));
    const double delta = s.delta() * n;
    return Spectrum(s.start(), s.start() + (values.size() - 1) * delta, delta, values);
}

// The samples of s from wavelength from to to (both on its grid).
Spectrum cut(const Spectrum &s, double from, double to)
{
    QVector<double> values;
    for (int i = 0; i < s.length(); ++i) {
        const double w = s.start() + i * s.delta();
        if (w >= from && w <= to)
            values.append(s.at(i));
    }
    return Spectrum(from, to, s.delta(), values);
}

Spectrum illuminantA()
{
    return csvSpectrum("cie_illuminant_A_1nm.csv", "A");
}

// Illuminant A scaled to 1000 lx (its illuminance as AlphaOpic takes it).
Spectrum illuminantAAt1000Lux()
{
    const Spectrum a = illuminantA() * 1e-3;
    return a * (1000.0 / AlphaOpic(a).illuminance());
}

} // namespace

TEST(AlphaOpic, DaylightEfficaciesRoundToTheFiguresOfS026)
{
    for (const AlphaOpic::Quantity q : kQuantities) {
        SCOPED_TRACE(AlphaOpic::name(q).toStdString());
        const double computed = AlphaOpic::daylightEfficacy(q);
        EXPECT_EQ(std::round(computed * 1e4) / 1e4, AlphaOpic::publishedDaylightEfficacy(q));
        // The unrounded CIE toolbox values agree with the tables to 7e-7 (data/cie/README.md).
        EXPECT_NEAR(computed, AlphaOpic::publishedDaylightEfficacy(q), 5e-5);
    }
    EXPECT_EQ(AlphaOpic::publishedDaylightEfficacy(AlphaOpic::Melanopic), 1.3262);
    EXPECT_EQ(AlphaOpic::daylightEfficacy(static_cast<AlphaOpic::Quantity>(5)), 0.0);
}

// CIE D65 gives a DER of 1 for every quantity: from the CSV file, from the
// embedded table, and at any scale.
TEST(AlphaOpic, DaylightD65HasEfficacyRatioOne)
{
    const Spectrum fromCsv = csvSpectrum("cie_illuminant_D65_1nm.csv", "D65");
    for (const Spectrum &d65 : {fromCsv, StandardTables::illuminantD65(), fromCsv * 0.0123, cut(fromCsv, 380, 780)}) {
        const AlphaOpic a(d65);
        EXPECT_EQ(a.flags(), AlphaOpic::Complete);
        for (const AlphaOpic::Quantity q : kQuantities) {
            EXPECT_NEAR(a.daylightEfficacyRatio(q), 1.0, 1e-12) << AlphaOpic::name(q).toStdString();
            EXPECT_NEAR(a.equivalentDaylightIlluminance(q) / a.illuminance(), 1.0, 1e-12);
            EXPECT_NEAR(a.efficacy(q), AlphaOpic::daylightEfficacy(q), 1e-12);
        }
    }
}

// The published example (see the head of this file) at 100 lx, and the
// figures at 1000 lx.
TEST(AlphaOpic, IlluminantAMatchesThePublishedExample)
{
    const Spectrum a = illuminantA() * 1e-3;
    const Spectrum at100 = a * (100.0 / a.toTristimulus(CIE1931).Y()); // 100 lx over 360-830 nm, as the example
    const AlphaOpic figures(at100);
    const double published[] = {0.025412, 0.117421, 0.165670, 0.083070, 0.065744};
    for (const AlphaOpic::Quantity q : kQuantities)
        EXPECT_NEAR(figures.irradiance(q) / published[q], 1.0, 2e-4) << AlphaOpic::name(q).toStdString();

    const AlphaOpic at1000(illuminantAAt1000Lux());
    EXPECT_NEAR(at1000.illuminance(), 1000.0, 1e-9);
    // 0.065744 W/m² at 100 lx over K_mel^D65 = 1.3262 mW/lm: 49.57 lx, so 495.7 lx at 1000 lx.
    EXPECT_NEAR(at1000.equivalentDaylightIlluminance(AlphaOpic::Melanopic), 495.7, 0.1);
    EXPECT_NEAR(at1000.daylightEfficacyRatio(AlphaOpic::Melanopic), 0.4957, 1e-4);
    EXPECT_NEAR(at1000.equivalentDaylightIlluminance(AlphaOpic::Melanopic),
                1000.0 * at1000.daylightEfficacyRatio(AlphaOpic::Melanopic), 1e-9);
}

// Against the independent numpy computation, on full, coarse, partial and
// offset grids.
class AlphaOpicReference : public testing::Test
{
protected:
    struct Case {
        std::string name;
        Spectrum spectrum;
    };

    static std::vector<Case> cases()
    {
        const Spectrum a = illuminantAAt1000Lux();
        const Spectrum d65 = csvSpectrum("cie_illuminant_D65_1nm.csv", "D65");
        const Spectrum f11 = csvSpectrum("cie_illuminants_F_5nm.csv", "F11");
        QVector<double> led;
        for (int i = 0; i < 161; ++i) {
            const double w = 372.5 + 2.5 * i;
            led.append(std::exp(-0.5 * std::pow((w - 450.0) / 10.0, 2))
                       + 0.6 * std::exp(-0.5 * std::pow((w - 570.0) / 50.0, 2)));
        }
        return {
            {"A1000lx", a},
            {"A5nm", everyNth(a, 5)},
            {"A10nm", everyNth(a, 10)},
            {"D65", d65},
            {"D65Cut400to700", cut(d65, 400, 700)},
            {"D65Cut450to830", cut(d65, 450, 830)},
            {"F11", f11},
            {"LedOffsetGrid", Spectrum(372.5, 772.5, 2.5, led)},
            {"F11at10nm", everyNth(f11, 2)},
            {"LedHalfNm", Interpolation::linear(Spectrum(372.5, 772.5, 2.5, led), 380.25, 779.75, 0.5)},
        };
    }
};

TEST_F(AlphaOpicReference, AgreesWithTheNumpyScript)
{
    const std::vector<Case> all = cases();
    QByteArray input = "D65\n";
    for (const Case &c : all) {
        input += QByteArray::fromStdString(c.name) + ' ' + QByteArray::number(c.spectrum.start(), 'g', 17) + ' '
            + QByteArray::number(c.spectrum.delta(), 'g', 17);
        for (int i = 0; i < c.spectrum.length(); ++i)
            input += ' ' + QByteArray::number(c.spectrum.at(i), 'g', 17);
        input += '\n';
    }
    const char *runner = "import sys\n"
                         "sys.path.insert(0, sys.argv[1] + '/scripts')\n"
                         "import alpha_opic_reference\n"
                         "sys.exit(alpha_opic_reference.main(sys.argv[1:]))\n";
    const auto run = ColorimetryTestSupport::runReferencePython(runner, input);
    if (!run.available)
        GTEST_SKIP() << run.message.toStdString();
    ASSERT_TRUE(run.ran) << run.message.toStdString();
    const auto rows = ColorimetryTestSupport::parseRows(run.output);
    ASSERT_EQ(rows.size(), int(all.size()) + 1);

    // Each row starts with the name, which parses as 0.
    ASSERT_EQ(rows[0].size(), 6);
    for (const AlphaOpic::Quantity q : kQuantities)
        EXPECT_NEAR(AlphaOpic::daylightEfficacy(q), rows[0][1 + q], 1e-12);

    auto relative = [](double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); };
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        const QVector<double> r = rows[int(i) + 1].mid(1);
        ASSERT_EQ(r.size(), 16);
        const AlphaOpic a(all[i].spectrum);
        EXPECT_LT(relative(a.illuminance(), r[0]), 1e-10);
        for (const AlphaOpic::Quantity q : kQuantities) {
            EXPECT_LT(relative(a.irradiance(q), r[1 + q]), 1e-10) << AlphaOpic::name(q).toStdString();
            EXPECT_LT(relative(a.equivalentDaylightIlluminance(q), r[6 + q]), 1e-10);
            EXPECT_LT(relative(a.daylightEfficacyRatio(q), r[11 + q]), 1e-10);
        }
    }
}

// A 5 or 10 nm spectrum gives the figures of the same spectrum brought to
// 1 nm (linearly): the coarse grid's weights share the 1 nm table out
// between its points. (Sampling the action spectra at the 10 nm points
// instead was off by up to 0.7 %, for s-cone-opic under F2.)
TEST(AlphaOpic, CoarseGridsAgreeWithTheSpectrumAt1nm)
{
    const Spectrum d65 = csvSpectrum("cie_illuminant_D65_5nm.csv", "D65");
    const Spectrum f2 = csvSpectrum("cie_illuminants_F_5nm.csv", "F2");
    const Spectrum a = illuminantAAt1000Lux();
    const struct {
        const char *name;
        Spectrum coarse;
        double tolerance;
    } cases[] = {{"A5nm", everyNth(a, 5), 1e-9},
                 {"D65at5nm", d65, 1e-9},
                 {"F2at5nm", f2, 1e-9},
                 {"A10nm", everyNth(a, 10), 1e-9},
                 {"D65at10nm", everyNth(d65, 2), 1e-9},
                 {"F2at10nm", everyNth(f2, 2), 1e-9},
                 {"F2at10nmFrom385", cut(everyNth(cut(f2, 385, 780), 2), 385, 775), 1e-9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Spectrum fine = Interpolation::linear(c.coarse, c.coarse.start(), c.coarse.end(), 1.0);
        const AlphaOpic coarse(c.coarse);
        const AlphaOpic reference(fine);
        EXPECT_EQ(coarse.flags(), reference.flags());
        EXPECT_NEAR(coarse.illuminance() / reference.illuminance(), 1.0, c.tolerance);
        for (const AlphaOpic::Quantity q : kQuantities) {
            EXPECT_NEAR(coarse.equivalentDaylightIlluminance(q) / reference.equivalentDaylightIlluminance(q), 1.0,
                        c.tolerance)
                << AlphaOpic::name(q).toStdString();
            EXPECT_NEAR(coarse.daylightEfficacyRatio(q) / reference.daylightEfficacyRatio(q), 1.0, c.tolerance);
        }
    }
}

// Which part of 380-780 nm a grid leaves out; the figures are those of what
// it covers.
TEST(AlphaOpic, FlagsGridsThatDoNotCover380To780nm)
{
    const Spectrum d65 = csvSpectrum("cie_illuminant_D65_1nm.csv", "D65");
    const struct {
        const char *name;
        double from, to;
        int flags;
    } cases[] = {
        {"Whole", 300, 830, AlphaOpic::Complete},
        {"Exact", 380, 780, AlphaOpic::Complete},
        {"Short", 400, 830, AlphaOpic::MissingShortWavelengths},
        {"Long", 300, 700, AlphaOpic::MissingLongWavelengths},
        {"Both", 450, 650, AlphaOpic::MissingShortWavelengths | AlphaOpic::MissingLongWavelengths},
        {"HalfAStepShort", 381, 780, AlphaOpic::MissingShortWavelengths},
        {"AboveOnly", 790, 830, AlphaOpic::MissingShortWavelengths | AlphaOpic::RatioUndefined},
        {"BelowOnly", 300, 370, AlphaOpic::MissingLongWavelengths | AlphaOpic::RatioUndefined},
    };
    const AlphaOpic whole(d65);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AlphaOpic a(cut(d65, c.from, c.to));
        EXPECT_EQ(a.flags(), c.flags);
        EXPECT_TRUE(a.isValid());
        EXPECT_LE(a.illuminance(), whole.illuminance() * (1 + 1e-12));
        EXPECT_GE(a.illuminance(), 0.0);
    }
    // A 1 nm grid covers half a step beyond its ends; a coarser one its span.
    EXPECT_EQ(AlphaOpic(Spectrum(380.5, 779.5, 1, 1.0)).flags(), AlphaOpic::Complete);
    EXPECT_EQ(AlphaOpic(Spectrum(380, 780, 10, 1.0)).flags(), AlphaOpic::Complete);
    EXPECT_EQ(AlphaOpic(Spectrum(385, 785, 10, 1.0)).flags(), AlphaOpic::MissingShortWavelengths);
    EXPECT_EQ(AlphaOpic(Spectrum(375, 775, 10, 1.0)).flags(), AlphaOpic::MissingLongWavelengths);
    EXPECT_EQ(AlphaOpic(Spectrum(386, 775, 10, 1.0)).flags(),
              AlphaOpic::MissingShortWavelengths | AlphaOpic::MissingLongWavelengths); // last point 766 nm
}

// Bad input gets a defined result: zeros and a flag, never NaN or an infinity.
TEST(AlphaOpic, BadInputGivesFlagsAndFiniteFigures)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto with = [](double wavelength, double value) {
        Spectrum s(300, 830, 1, 1.0);
        s[int(wavelength - 300)] = value;
        return s;
    };
    const struct {
        const char *name;
        Spectrum spectrum;
        MeasureStatus status;
        bool zeros;
    } cases[] = {
        {"Empty", Spectrum(), MeasureInvalidSpectrum, true},
        {"NaNStep", Spectrum(380, 780, nan, QVector<double>(401, 1.0)), MeasureInvalidSpectrum, true},
        {"TooFewAmplitudes", Spectrum(380, 780, 1, QVector<double>(10, 1.0)), MeasureInvalidSpectrum, true},
        {"NaNInside", with(490, nan), MeasureNonFiniteValue, true},
        {"InfinityInside", with(555, inf), MeasureNonFiniteValue, true},
        {"NaNOutside", with(300, nan), MeasureNonFiniteValue, true},
        {"InfinityOutside", with(830, -inf), MeasureNonFiniteValue, true},
        {"Overflowing", Spectrum(380, 780, 1, 1e307), MeasureNonFiniteValue, true},
        {"Zero", Spectrum(380, 780, 1, 0.0), MeasureOk, true},
        {"Negative", Spectrum(380, 780, 1, -1.0), MeasureOk, false},
        {"Subnormal", Spectrum(380, 780, 1, 5e-324), MeasureOk, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AlphaOpic a(c.spectrum);
        // Failures are the status; the flags keep only what a result lacks.
        EXPECT_EQ(a.status(), c.status);
        EXPECT_EQ(a.flags(), AlphaOpic::RatioUndefined);
        EXPECT_FALSE(a.isRatioDefined());
        EXPECT_EQ(a.isValid(), c.status == MeasureOk);
        EXPECT_TRUE(std::isfinite(a.illuminance()));
        for (const AlphaOpic::Quantity q : kQuantities) {
            EXPECT_TRUE(std::isfinite(a.irradiance(q)));
            EXPECT_TRUE(std::isfinite(a.equivalentDaylightIlluminance(q)));
            EXPECT_EQ(a.efficacy(q), 0.0);
            EXPECT_EQ(a.daylightEfficacyRatio(q), 0.0);
            if (c.zeros) {
                EXPECT_EQ(a.irradiance(q), 0.0);
                EXPECT_EQ(a.equivalentDaylightIlluminance(q), 0.0);
            }
        }
        if (c.zeros) {
            EXPECT_EQ(a.illuminance(), 0.0);
        }
        // Non-finite input fails like the library's tristimulus values: 0.
        if (c.status == MeasureNonFiniteValue) {
            EXPECT_EQ(c.spectrum.toTristimulus(CIE1931).Y(), 0.0);
        }
    }
    // A negative reading keeps its α-opic figures, only the ratios are undefined.
    const AlphaOpic negative(Spectrum(380, 780, 1, -1.0));
    EXPECT_LT(negative.equivalentDaylightIlluminance(AlphaOpic::Melanopic), 0.0);
}

TEST(AlphaOpic, BatchEqualsOneByOne)
{
    const Spectrum a = illuminantAAt1000Lux();
    const QVector<Spectrum> spectra = {
        a, a * 2.0, everyNth(a, 5), Spectrum(), everyNth(a, 5) * 0.5, Spectrum(380, 780, 1, 0.0), a * 3.0};
    const QVector<AlphaOpic> batch = AlphaOpic::calculate(spectra, RadiometricTypeRadiance);
    ASSERT_EQ(batch.size(), spectra.size());
    for (int i = 0; i < spectra.size(); ++i) {
        EXPECT_TRUE(batch[i] == AlphaOpic(spectra[i], RadiometricTypeRadiance)) << "spectrum " << i;
        EXPECT_EQ(batch[i].radiometricType(), RadiometricTypeRadiance);
    }
    EXPECT_TRUE(AlphaOpic::calculate({}).isEmpty());
}

TEST(AlphaOpic, NamesSymbolsAndUnits)
{
    const char *names[] = {"s-cone-opic", "m-cone-opic", "l-cone-opic", "rhodopic", "melanopic"};
    const char *symbols[] = {"sc", "mc", "lc", "rh", "mel"};
    for (const AlphaOpic::Quantity q : kQuantities) {
        EXPECT_EQ(AlphaOpic::name(q), QString::fromLatin1(names[q]));
        EXPECT_EQ(AlphaOpic::symbol(q), QString::fromLatin1(symbols[q]));
        EXPECT_EQ(&AlphaOpic::actionSpectrum(q), &StandardTables::alphaOpicActionSpectrum(q));
    }
    EXPECT_TRUE(AlphaOpic::name(static_cast<AlphaOpic::Quantity>(-1)).isEmpty());
    EXPECT_EQ(AlphaOpic::photometricUnit(RadiometricTypeIrradiance), QStringLiteral("lx"));
    EXPECT_EQ(AlphaOpic::photometricUnit(RadiometricTypeRadiance), QStringLiteral("cd/m²"));
    EXPECT_EQ(AlphaOpic::radiometricUnit(RadiometricTypeRadiance), QStringLiteral("W/(m²·sr)"));
    EXPECT_TRUE(AlphaOpic::photometricUnit(RadiometricTypeNone).isEmpty());
    // The selector changes names and units only, never the figures.
    const Spectrum a = illuminantAAt1000Lux();
    const AlphaOpic irradiance(a, RadiometricTypeIrradiance);
    const AlphaOpic radiance(a, RadiometricTypeRadiance);
    EXPECT_EQ(radiance.radiometricType(), RadiometricTypeRadiance);
    EXPECT_EQ(radiance.equivalentDaylightIlluminance(AlphaOpic::Melanopic),
              irradiance.equivalentDaylightIlluminance(AlphaOpic::Melanopic));
    EXPECT_EQ(AlphaOpic(a, static_cast<RadiometricType>(42)).radiometricType(), RadiometricTypeNone);
}
