// Reflectance, Transmittance, Absorptance and OpticalDensity: the four
// sample-to-reference ratios share their forms and their zero-reference
// rule, so one set of tables covers them.

#include <lumetra/colorimetry/Absorptance.h>
#include <lumetra/colorimetry/OpticalDensity.h>
#include <lumetra/colorimetry/Reflectance.h>
#include <lumetra/colorimetry/Transmittance.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include <QSharedPointer>

#include <cmath>
#include <ostream>
#include <string>

using namespace Lumetra;

namespace {

using NumberForm = double (*)(double, double);
using CheckedForm = bool (*)(double, double, double &);
using SpectrumForm = double (*)(const Spectrum &, const Spectrum &, ColorMatchingFunctionType);
using TristimulusForm = double (*)(const Tristimulus &, const Tristimulus &);
using SharedSpectrumForm = double (*)(QSharedPointer<Spectrum>, QSharedPointer<Spectrum>, ColorMatchingFunctionType);
using SharedTristimulusForm = double (*)(QSharedPointer<Tristimulus>, QSharedPointer<Tristimulus>);

// All eight forms of one ratio class.
struct Ratio {
    const char *name;
    NumberForm number;
    CheckedForm checked;
    SpectrumForm photometric;
    TristimulusForm photometricTristimulus;
    SharedSpectrumForm photometricShared;
    SharedTristimulusForm photometricSharedTristimulus;
    SpectrumForm radiometric;
    SharedSpectrumForm radiometricShared;
    // The ratio of a sample of a quarter of the reference.
    double quarter;
};

const Ratio kReflectance{"Reflectance",
                         &Reflectance::reflectance,
                         &Reflectance::reflectance,
                         &Reflectance::photometricReflectance,
                         &Reflectance::photometricReflectance,
                         &Reflectance::photometricReflectance,
                         &Reflectance::photometricReflectance,
                         &Reflectance::radiometricReflectance,
                         &Reflectance::radiometricReflectance,
                         25.0};
const Ratio kTransmittance{"Transmittance",
                           &Transmittance::transmittance,
                           &Transmittance::transmittance,
                           &Transmittance::photometricTransmittance,
                           &Transmittance::photometricTransmittance,
                           &Transmittance::photometricTransmittance,
                           &Transmittance::photometricTransmittance,
                           &Transmittance::radiometricTransmittance,
                           &Transmittance::radiometricTransmittance,
                           25.0};
const Ratio kAbsorptance{"Absorptance",
                         &Absorptance::absorptance,
                         &Absorptance::absorptance,
                         &Absorptance::photometricAbsorptance,
                         &Absorptance::photometricAbsorptance,
                         &Absorptance::photometricAbsorptance,
                         &Absorptance::photometricAbsorptance,
                         &Absorptance::radiometricAbsorptance,
                         &Absorptance::radiometricAbsorptance,
                         0.75};
const Ratio kOpticalDensity{"OpticalDensity",
                            &OpticalDensity::opticalDensity,
                            &OpticalDensity::opticalDensity,
                            &OpticalDensity::photometricOpticalDensity,
                            &OpticalDensity::photometricOpticalDensity,
                            &OpticalDensity::photometricOpticalDensity,
                            &OpticalDensity::photometricOpticalDensity,
                            &OpticalDensity::radiometricOpticalDensity,
                            &OpticalDensity::radiometricOpticalDensity,
                            std::log10(4.0)};

// ---------------------------------------------------------------------------
// Number forms

struct NumberCase {
    const char *name;
    NumberForm form;
    double reference;
    double sample;
    double expected;
};

class RatioNumber : public testing::TestWithParam<NumberCase>
{};

TEST_P(RatioNumber, GivesTheRatioOrZeroForANullReference)
{
    const NumberCase &c = GetParam();
    EXPECT_DOUBLE_EQ(c.form(c.reference, c.sample), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Colorimetry, RatioNumber,
    testing::Values(
        NumberCase{"reflectance_half", &Reflectance::reflectance, 50, 25, 50},
        NumberCase{"transmittance_tiny_reference", &Transmittance::transmittance, 1e-13, 5, 0},
        NumberCase{"transmittance_of_more_than_incident", &Transmittance::transmittance, 10, 12, 120},
        NumberCase{"absorptance_quarter_passed", &Absorptance::absorptance, 100, 25, 0.75},
        NumberCase{"absorptance_all_passed", &Absorptance::absorptance, 100, 100, 0},
        NumberCase{"optical_density_one_decade", &OpticalDensity::opticalDensity, 100, 10, 1},
        NumberCase{"optical_density_three_decades", &OpticalDensity::opticalDensity, 1, 1e-3, 3},
        // The zero test is on the magnitude, inclusive at 1e-12.
        NumberCase{"reference_at_limit", &Reflectance::reflectance, 1e-12, 1, 0},
        NumberCase{"negative_reference_at_limit", &Reflectance::reflectance, -1e-12, 1, 0},
        NumberCase{"reference_just_above_limit", &Absorptance::absorptance, 2e-12, 0, 1},
        NumberCase{"negative_reference", &Reflectance::reflectance, -4, 1, -25},
        NumberCase{"zero_reference_density", &OpticalDensity::opticalDensity, 0, 5, 0},
        // A ratio that overflows only on the way (100 * sample, or
        // reference - sample, beyond the double range) is still given.
        NumberCase{"reflectance_huge_sample", &Reflectance::reflectance, 1e10, 1e307, 1e299},
        NumberCase{"absorptance_huge_difference", &Absorptance::absorptance, 1e308, -1e308, 2},
        NumberCase{"optical_density_quotient_overflows", &OpticalDensity::opticalDensity, 1e300, 1e-300, 600},
        NumberCase{"optical_density_quotient_underflows", &OpticalDensity::opticalDensity, 1e-10, 1e300, -310},
        // A ratio beyond the double range gives the zero result.
        NumberCase{"reflectance_beyond_range", &Reflectance::reflectance, 1e-11, 1e300, 0},
        NumberCase{"absorptance_beyond_range", &Absorptance::absorptance, 1e-11, -1e300, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RatioNumber, CheckedFormsReportANullReference)
{
    for (const Ratio &ratio : {kReflectance, kTransmittance, kAbsorptance, kOpticalDensity}) {
        SCOPED_TRACE(ratio.name);
        double out = 42.0;
        EXPECT_FALSE(ratio.checked(1e-12, 0.0, out));
        EXPECT_EQ(out, 0.0);
        out = 42.0;
        EXPECT_FALSE(ratio.checked(-5e-13, 0.0, out));
        EXPECT_EQ(out, 0.0);

        EXPECT_TRUE(ratio.checked(4.0, 1.0, out));
        EXPECT_DOUBLE_EQ(out, ratio.quarter);
        EXPECT_DOUBLE_EQ(out, ratio.number(4.0, 1.0));
    }
    double out = 0.0;
    EXPECT_TRUE(Absorptance::absorptance(2e-12, 0.0, out));
    EXPECT_EQ(out, 1.0);
}

// A ratio beyond the double range, or of a sample that is not a number,
// used to be reported as success with an infinite or NaN result.
TEST(RatioNumber, CheckedFormsReportRatiosThatAreNotFinite)
{
    for (const Ratio &ratio : {kReflectance, kTransmittance, kAbsorptance}) {
        SCOPED_TRACE(ratio.name);
        for (const double sample : {1e300, -1e300, std::nan("")}) {
            double out = 42.0;
            EXPECT_FALSE(ratio.checked(1e-11, sample, out)) << sample;
            EXPECT_EQ(out, 0.0);
            EXPECT_EQ(ratio.number(1e-11, sample), 0.0);
        }
    }
}

TEST(RatioNumber, OpticalDensityOfNoSampleIsNotReported)
{
    // Only the reference is tested; a dark or negative sample runs into the
    // logarithm's own results.
    EXPECT_EQ(OpticalDensity::opticalDensity(1.0, 0.0), INFINITY);
    EXPECT_TRUE(std::isnan(OpticalDensity::opticalDensity(1.0, -1.0)));
    double out = 0.0;
    EXPECT_TRUE(OpticalDensity::opticalDensity(1.0, 0.0, out));
    EXPECT_EQ(out, INFINITY);
}

// ---------------------------------------------------------------------------
// Spectral and tristimulus forms

void PrintTo(const Ratio &ratio, std::ostream *os)
{
    *os << ratio.name;
}

class RatioForms : public testing::TestWithParam<Ratio>
{
protected:
    // The observer tables end at 830 nm.
    static constexpr int kLastVisible = 830;

    // A lamp with most of its energy in the infrared.
    static Spectrum lamp()
    {
        QVector<double> values;
        for (int w = 380; w <= 1000; w += 5)
            values << (w <= kLastVisible ? 1.0 : 8.0);
        return Spectrum(380, 1000, 5, values);
    }
    // The lamp behind a filter that passes a quarter of the visible light
    // and all of the infrared.
    static Spectrum visibleQuarter()
    {
        QVector<double> values;
        for (int w = 380; w <= 1000; w += 5)
            values << (w <= kLastVisible ? 0.25 : 8.0);
        return Spectrum(380, 1000, 5, values);
    }
};

TEST_P(RatioForms, PhotometricFormsCompareLuminance)
{
    const Ratio &ratio = GetParam();
    const Spectrum reference = lamp();
    const Spectrum sample = visibleQuarter();
    // The infrared does not count: a quarter of the luminance, whichever
    // observer, and observers without tables give no luminance at all.
    EXPECT_NEAR(ratio.photometric(reference, sample, CIE1931), ratio.quarter, 1e-12);
    EXPECT_NEAR(ratio.photometric(reference, sample, CIE1964), ratio.quarter, 1e-12);
    EXPECT_EQ(ratio.photometric(reference, sample, NoStandardObserver), 0.0);

    const Tristimulus white(90.0, 40.0, 10.0);
    const Tristimulus dim(5.0, 10.0, 70.0);
    EXPECT_NEAR(ratio.photometricTristimulus(white, dim), ratio.quarter, 1e-12);
    EXPECT_EQ(ratio.photometricTristimulus(Tristimulus(1.0, 0.0, 1.0), dim), 0.0);
}

TEST_P(RatioForms, RadiometricFormsCompareIntegratedEnergy)
{
    const Ratio &ratio = GetParam();
    const Spectrum reference = lamp();
    const Spectrum sample = visibleQuarter();
    const double expected = ratio.number(reference.integratedRadiometricEnergy(), sample.integratedRadiometricEnergy());
    // The observer is not used: the infrared is counted for each of them.
    for (ColorMatchingFunctionType type : {CIE1931, NoStandardObserver, JuddVos})
        EXPECT_DOUBLE_EQ(ratio.radiometric(reference, sample, type), expected);
    EXPECT_NE(ratio.radiometric(reference, sample, CIE1931), ratio.photometric(reference, sample, CIE1931));

    const Spectrum dark(380, 1000, 5, 0.0);
    EXPECT_EQ(ratio.radiometric(dark, sample, CIE1931), 0.0);
}

TEST_P(RatioForms, SharedPointerFormsNeedBothValues)
{
    const Ratio &ratio = GetParam();
    const auto reference = QSharedPointer<Spectrum>::create(lamp());
    const auto sample = QSharedPointer<Spectrum>::create(visibleQuarter());
    const QSharedPointer<Spectrum> none;

    EXPECT_DOUBLE_EQ(ratio.photometricShared(reference, sample, CIE1964),
                     ratio.photometric(*reference, *sample, CIE1964));
    EXPECT_DOUBLE_EQ(ratio.radiometricShared(reference, sample, CIE1931),
                     ratio.radiometric(*reference, *sample, CIE1931));
    EXPECT_EQ(ratio.photometricShared(none, sample, CIE1931), 0.0);
    EXPECT_EQ(ratio.photometricShared(reference, none, CIE1931), 0.0);
    EXPECT_EQ(ratio.radiometricShared(none, sample, CIE1931), 0.0);
    EXPECT_EQ(ratio.radiometricShared(reference, none, CIE1931), 0.0);

    const auto white = QSharedPointer<Tristimulus>::create(90.0, 40.0, 10.0);
    const auto dim = QSharedPointer<Tristimulus>::create(5.0, 10.0, 70.0);
    const QSharedPointer<Tristimulus> nothing;
    EXPECT_NEAR(ratio.photometricSharedTristimulus(white, dim), ratio.quarter, 1e-12);
    EXPECT_EQ(ratio.photometricSharedTristimulus(nothing, dim), 0.0);
    EXPECT_EQ(ratio.photometricSharedTristimulus(white, nothing), 0.0);
    // The value behind the other pointer is left as it was.
    EXPECT_EQ(dim->Y(), 10.0);
    EXPECT_EQ(sample->length(), visibleQuarter().length());
}

INSTANTIATE_TEST_SUITE_P(Colorimetry, RatioForms,
                         testing::Values(kReflectance, kTransmittance, kAbsorptance, kOpticalDensity),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
