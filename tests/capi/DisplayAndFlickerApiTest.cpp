// The 1.1 C functions over values rather than spectra: CIELAB and CIELUV
// with their differences, RGB in a profile, the four-colour matrix and its
// application, and the flicker metrics of the lighting standards and the
// light flickermeter, each against the class it wraps.

#include <lumetra/capi/LumetraAPI.h>
#include <lumetra/colorimetry/ColorDifference.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Luv.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/FourColorMatrix.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/rgb/RGBCalculator.h>
#include <lumetra/rgb/RMatrix.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/LightFlickermeter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace Lumetra;

namespace {

// Calls the C functions for colour values, display matrices and flicker figures and compares each
// output with the C++ class that does the same work. The same numbers go both ways, once as plain
// records and once as class arguments, and the results are mostly compared for exact equality,
// because both sides are expected to run the same arithmetic. Outputs of one C call often feed the
// next, as when Lab records go on to the colour differences. Refused input is checked by its code,
// and in places by what is left in the output.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

// D65 white and a few samples, X Y Z on the 0-100 scale.
constexpr lm_xyz_t kWhite{95.047, 100.0, 108.883};

// Two samples that are converted against the same white and then compared with each other; the
// name becomes part of the test's name.
struct LabCase {
    const char *name;
    lm_xyz_t first, second;
};

class LabApi : public testing::TestWithParam<LabCase>
{};

TEST_P(LabApi, ValuesAndDifferencesAreTheClasses)
{
    const LabCase &c = GetParam();
    const Tristimulus white(kWhite.X, kWhite.Y, kWhite.Z);
    const Lab l1 = Lab::fromTristimulus(white, Tristimulus(c.first.X, c.first.Y, c.first.Z));
    const Lab l2 = Lab::fromTristimulus(white, Tristimulus(c.second.X, c.second.Y, c.second.Z));
    // These records are filled by the C conversion and then passed to the C difference functions,
    // while l1 and l2 take the same path through the classes. An error in either step shows up in
    // the differences.
    lm_lab_t a, b;
    ASSERT_EQ(lm_xyz_to_lab(&kWhite, &c.first, &a), 0);
    ASSERT_EQ(lm_xyz_to_lab(&kWhite, &c.second, &b), 0);
    EXPECT_EQ(a.L, l1.L());
    EXPECT_EQ(a.a, l1.a());
    EXPECT_EQ(a.b, l1.b());
    EXPECT_EQ(a.C, l1.Cab());
    EXPECT_EQ(a.h, l1.Hab());
    // A colour difference is never negative, so -1 cannot pass for a result if the first call
    // leaves d alone.
    double d = -1;
    ASSERT_EQ(lm_delta_e_ab(&a, &b, &d), 0);
    EXPECT_EQ(d, Lab::deltaEab(l1, l2));
    // The three ones are weights that the class call leaves to its defaults, so this also checks
    // that those defaults are 1.
    ASSERT_EQ(lm_delta_e_2000(&a, &b, 1, 1, 1, &d), 0);
    EXPECT_EQ(d, ColorDifference::deltaE2000(l1, l2));
    ASSERT_EQ(lm_delta_e94(&a, &b, LM_CIE94_TEXTILES, &d), 0);
    EXPECT_EQ(d, ColorDifference::deltaE94(l1, l2, ColorDifference::Textiles));
    ASSERT_EQ(lm_delta_e_cmc(&a, &b, 2, 1, &d), 0);
    EXPECT_EQ(d, ColorDifference::deltaECMC(l1, l2, 2, 1));

    const Luv u1 = Luv::fromTristimulus(white, Tristimulus(c.first.X, c.first.Y, c.first.Z));
    const Luv u2 = Luv::fromTristimulus(white, Tristimulus(c.second.X, c.second.Y, c.second.Z));
    lm_luv_t p, q;
    ASSERT_EQ(lm_xyz_to_luv(&kWhite, &c.first, &p), 0);
    ASSERT_EQ(lm_xyz_to_luv(&kWhite, &c.second, &q), 0);
    EXPECT_EQ(p.u, u1.u());
    EXPECT_EQ(p.s, u1.Suv());
    EXPECT_EQ(p.h, u1.Huv());
    ASSERT_EQ(lm_delta_e_uv(&p, &q, &d), 0);
    EXPECT_EQ(d, Luv::deltaEuv(u1, u2));
}

// The last case covers both ends of the scale: its first sample is the white itself, and its
// second is black, where X + 15Y + 3Z, the denominator of u' and v', is 0. The names may hold only
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Samples, LabApi,
                         testing::Values(LabCase{"grey_pair", {20, 21, 23}, {22, 23, 25}},
                                         LabCase{"red_green", {41.2, 21.3, 1.9}, {35.8, 71.5, 11.9}},
                                         LabCase{"white_black", {95.047, 100, 108.883}, {0, 0, 0}}),
                         [](const auto &i) { return std::string(i.param.name); });

// The parameterised tests are registered under the prefix Samples/, so this plain test can use the
// same suite name beside them.
TEST(LabApi, FailuresAreCodes)
{
    const lm_xyz_t sample{20, 21, 23};
    // A single zero component is enough for a white to be refused, even with Y at 100.
    const lm_xyz_t noWhite{0, 100, 100};
    const lm_xyz_t nan{kNaN, 1, 1};
    lm_lab_t lab;
    EXPECT_EQ(lm_xyz_to_lab(&noWhite, &sample, &lab), LM_ERR_NO_LIGHT);
    EXPECT_EQ(lm_xyz_to_lab(&kWhite, &nan, &lab), LM_ERR_NON_FINITE_VALUE);
    lm_luv_t luv;
    EXPECT_EQ(lm_xyz_to_luv(&noWhite, &sample, &luv), LM_ERR_NO_LIGHT);
    EXPECT_EQ(lm_xyz_to_lab(nullptr, &sample, &lab), LM_ERR_ILLEGAL_PARAMETER);
    const lm_lab_t bad{kNaN, 0, 0, 0, 0};
    double d = 0;
    EXPECT_EQ(lm_delta_e_2000(&bad, &bad, 1, 1, 1, &d), LM_ERR_NON_FINITE_VALUE);
    // The records are still NaN here, but the unknown application 5 decides the code: the
    // parameter is judged before the values.
    EXPECT_EQ(lm_delta_e94(&bad, &bad, 5, &d), LM_ERR_ILLEGAL_PARAMETER);
    // The sample may be the output record.
    lm_xyz_t inPlace{1, 1, 1};
    lm_colorimetry_t c;
    EXPECT_EQ(lm_xyz_colorimetry(&inPlace, &c), 0);
    EXPECT_EQ(lm_xyz_colorimetry(&nan, &c), LM_ERR_NON_FINITE_VALUE);
    // X + Y + Z is 1 here, so the code comes from the negative component and not from an empty
    // sum.
    const lm_xyz_t negative{-1, 1, 1};
    EXPECT_EQ(lm_xyz_colorimetry(&negative, &c), LM_ERR_NO_LIGHT);
}

// IEC 61966-2-1 sRGB.
constexpr lm_profile_t kSrgb{0.64, 0.33, 1, 0.30, 0.60, 1, 0.15, 0.06, 1, 0.3127, 0.3290, 1, 2.2, LM_COMPANDING_SRGB,
                             0};

TEST(DisplayApi, RgbIsTheClassesInBothDirections)
{
    // The arguments repeat kSrgb in the same order, so that both sides derive their matrices from
    // identical numbers.
    const ColorProfile profile(QStringLiteral("p"), 0.64, 0.33, 1, 0.30, 0.60, 1, 0.15, 0.06, 1, 0.3127, 0.3290, 1, 2.2,
                               ColorProfile::sRGBCompanding);
    // For 0.2, 0.3, 0.4 the linear red is about 3.24 * 0.2 - 1.54 * 0.3 - 0.50 * 0.4 = -0.01. The
    // way back to Z within 1e-9 therefore needs components outside 0 to 1 to be kept and not
    // clipped.
    for (const lm_xyz_t &xyz :
         {lm_xyz_t{0.4124, 0.2126, 0.0193}, lm_xyz_t{0.2, 0.3, 0.4}, lm_xyz_t{0.9505, 1, 1.089}}) {
        lm_rgb_t rgb;
        ASSERT_EQ(lm_xyz_to_rgb(&kSrgb, &xyz, &rgb), 0);
        const RGB expected = RGB::fromTristimulus(profile, xyz.X, xyz.Y, xyz.Z);
        EXPECT_EQ(rgb.r, expected.R());
        EXPECT_EQ(rgb.g, expected.G());
        EXPECT_EQ(rgb.b, expected.B());
        lm_xyz_t back;
        ASSERT_EQ(lm_rgb_to_xyz(&kSrgb, &rgb, &back), 0);
        const Tristimulus t = RGB::toTristimulus(profile, rgb.r, rgb.g, rgb.b);
        EXPECT_EQ(back.X, t.X());
        EXPECT_EQ(back.Y, t.Y());
        EXPECT_NEAR(back.Z, xyz.Z, 1e-9);
    }
    // Without a transfer function the components are the linear RGB that
    // the lumetra program's report gives beside the companded one.
    lm_profile_t linear = kSrgb;
    linear.companding = LM_COMPANDING_NONE;
    const lm_xyz_t relative{0.9, 1.0, 0.4};
    lm_rgb_t plain;
    ASSERT_EQ(lm_xyz_to_rgb(&linear, &relative, &plain), 0);
    // The profile still names the sRGB transfer function, but RGBCalculator stops at the linear
    // components, so its result matches the C call with companding switched off.
    const RGB expected = RGBCalculator::fromTristimulus(profile, Tristimulus(0.9, 1.0, 0.4));
    EXPECT_EQ(plain.r, expected.R());
    EXPECT_EQ(plain.g, expected.G());
    EXPECT_EQ(plain.b, expected.B());

    lm_profile_t broken = kSrgb;
    broken.white_y = 0;
    const lm_xyz_t xyz{0.2, 0.3, 0.4};
    // The sevens show that a refused conversion leaves the output as it was.
    lm_rgb_t rgb{7, 7, 7};
    EXPECT_EQ(lm_xyz_to_rgb(&broken, &xyz, &rgb), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(rgb.r, 7);
    // The profile is restored first, so that the unknown companding value is the sole cause of the
    // second refusal.
    broken = kSrgb;
    broken.companding = 9;
    EXPECT_EQ(lm_xyz_to_rgb(&broken, &xyz, &rgb), LM_ERR_ILLEGAL_PARAMETER);
}

TEST(DisplayApi, FourColorMatrixIsTheClassesOrSingular)
{
    const lm_display_reading_t reference{0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 120};
    const lm_display_reading_t measured{0.62, 0.34, 0.31, 0.58, 0.155, 0.07, 0.31, 0.33, 110};
    lm_matrix3_t m;
    ASSERT_EQ(lm_four_color_matrix(&reference, &measured, &m), 0);
    FourColorMatrix expected;
    // The order of arguments differs from the C record: the record goes red, green, blue, white,
    // luminance, while the class takes red, blue, green, luminance, white. Copying the numbers
    // across in record order would swap two primaries.
    expected.setReference(0.64, 0.33, 0.15, 0.06, 0.30, 0.60, 120, 0.3127, 0.3290);
    expected.setMeasurement(0.62, 0.34, 0.155, 0.07, 0.31, 0.58, 110, 0.31, 0.33);
    // The C matrix is stored row by row: element 5 is row 1, column 2.
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_EQ(m.m[i], expected(i / 3, i % 3)) << i;
    const lm_xyz_t reading{30, 40, 20};
    lm_xyz_t corrected;
    ASSERT_EQ(lm_matrix_correct(&m, &reading, &corrected), 0);
    const Tristimulus t = RMatrix::correct(expected, Tristimulus(30, 40, 20));
    EXPECT_EQ(corrected.X, t.X());
    EXPECT_EQ(corrected.Y, t.Y());
    EXPECT_EQ(corrected.Z, t.Z());

    // Three collinear primaries: no inverse, the identity and a code.
    const lm_display_reading_t collinear{0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.3127, 0.3290, 100};
    // The three primaries lie on the line x = y. m still holds the earlier matrix at this point,
    // so the identity found below must have been written by the failing call; elements 0, 4 and 8
    // are its diagonal.
    ASSERT_EQ(lm_four_color_matrix(&reference, &collinear, &m), LM_ERR_SINGULAR_MATRIX);
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_EQ(m.m[i], i % 4 == 0 ? 1.0 : 0.0);
    // With the identity in m, black stays 0, 0, 0, whose sum of zero allows no chromaticity.
    const lm_xyz_t black{0, 0, 0};
    EXPECT_EQ(lm_matrix_correct(&m, &black, &corrected), LM_ERR_NOT_DEFINED);
}

// A sine around a mean of 1. With whole cycles whose peaks fall on samples, the percent flicker is
// 100 times the depth: 0.25628 gives (1.25628 - 0.74372) / 2, or 25.628 %.
std::vector<double> sine(double rate, double seconds, double frequency, double depth)
{
    std::vector<double> v(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = 1 + depth * std::sin(2 * kPi * frequency * static_cast<double>(i) / rate);
    return v;
}

struct FlickerCase {
    const char *name;
    double rate;
    std::vector<double> samples;
    int32_t code;
};

// googletest finds this overload by its name and prints the case with it; otherwise a failure
// would show the raw bytes of the struct.
void PrintTo(const FlickerCase &c, std::ostream *os)
{
    *os << c.name;
}

class FlickerStandardsApi : public testing::TestWithParam<FlickerCase>
{};

TEST_P(FlickerStandardsApi, FiguresAreTheClassesWithStatusesAsCodes)
{
    const FlickerCase &c = GetParam();
    lm_flicker_standards_t out;
    // The figures below are compared whatever code comes back, so a refused record must also hold
    // what the class reports. Since a NaN never equals itself, none of these figures may be NaN,
    // even for the record with a NaN sample.
    const int32_t code = lm_flicker_standards(c.rate, c.samples.data(), static_cast<uint32_t>(c.samples.size()), 0,
                                              &out);
    EXPECT_EQ(code, c.code) << lm_strerror(code);
    const FlickerStandards f(c.rate, QVector<double>(c.samples.begin(), c.samples.end()));
    EXPECT_EQ(out.percent_flicker, f.percentFlicker());
    EXPECT_EQ(out.flicker_index, f.flickerIndex());
    EXPECT_EQ(out.fundamental_frequency, f.fundamentalFrequency());
    EXPECT_EQ(out.ieee1789_region, static_cast<int32_t>(f.ieee1789Region()));
    EXPECT_EQ(out.ieee1789_low_risk_margin, f.ieee1789LowRiskMargin());
    EXPECT_EQ(out.ieee1789_total, static_cast<uint32_t>(f.ieee1789Frequencies().size()));
    // The total is the length of the class's whole list, while the loop covers the ieee1789_count
    // entries that the record itself declares.
    for (uint32_t i = 0; i < out.ieee1789_count; ++i)
        EXPECT_EQ(out.ieee1789_modulation[i], f.ieee1789Modulations().at(static_cast<int>(i)));
    EXPECT_EQ(out.svm, f.svm());
    // The partial codes are compared only as success or failure, not value by value.
    EXPECT_EQ(out.ies_code == 0, f.iesStatus() == MeasureOk);
    EXPECT_EQ(out.svm_code == 0, f.svmStatus() == MeasureOk);
}

// At 20000 Hz the first sine has 20000 samples and the short one 4000, the same frequency over a
// fifth of the time. A steady light is a valid record with code 0, not a failure.
INSTANTIATE_TEST_SUITE_P(
    Waveforms, FlickerStandardsApi,
    testing::Values(FlickerCase{"sine_100Hz", 20000, sine(20000, 1.0, 100, 0.25628), 0},
                    FlickerCase{"short_record", 20000, sine(20000, 0.2, 100, 0.3), LM_ERR_RECORD_TOO_SHORT},
                    FlickerCase{"steady", 5000, std::vector<double>(5000, 5.0), 0},
                    FlickerCase{"negative_mean", 2000, std::vector<double>(2000, -1.0), LM_ERR_NON_POSITIVE_MEAN},
                    FlickerCase{"nan", 2000, {1, kNaN, 1, 2}, LM_ERR_NON_FINITE_VALUE},
                    FlickerCase{"no_samples", 2000, {}, LM_ERR_NO_SAMPLES}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(PstApi, ContextGivesTheLightFlickermetersFigures)
{
    // 30 s of an 8.8 Hz sine at 2 kHz: computed over a record shorter than
    // the 10-minute observation.
    const std::vector<double> v = sine(2000, 30, 8.8, 0.003);
    lm_pst_t *pst = nullptr;
    ASSERT_EQ(lm_pst_create(&pst, 2000, v.data(), static_cast<uint32_t>(v.size()), LM_PST_DEFAULT_SETTLING_TIME), 0);
    lm_pst_data_t out;
    // Too short a record is a warning here rather than a refusal: the code is set, yet the figures
    // are computed and compared below.
    EXPECT_EQ(lm_pst_data(pst, &out), LM_ERR_RECORD_TOO_SHORT);
    EXPECT_EQ(out.code, LM_ERR_RECORD_TOO_SHORT);
    const LightFlickermeter expected(2000, QVector<double>(v.begin(), v.end()), LightFlickermeter::defaultSettlingTime);
    EXPECT_EQ(out.pst, expected.pst());
    EXPECT_GT(out.pst, 0.0);
    EXPECT_EQ(out.p50s, expected.p50s());
    EXPECT_EQ(out.maximum_pinst, expected.maximumPinst());
    EXPECT_EQ(out.evaluated_duration, expected.evaluatedDuration());
    lm_pst_free(pst);

    // Creation succeeds for these settings, and the failure appears only when the data are read,
    // so each handle still has to be freed. The 60000 samples last 30 s at 2000 Hz; a settling
    // time of 40 s leaves nothing to evaluate, so the code is the same as above but pst is 0.
    for (const auto &[rate, settling, code] :
         {std::tuple{50.0, 20.0, LM_ERR_SAMPLING_RATE_TOO_LOW}, std::tuple{2000.0, -1.0, LM_ERR_INVALID_SETTLING_TIME},
          std::tuple{2000.0, 40.0, LM_ERR_RECORD_TOO_SHORT}}) {
        ASSERT_EQ(lm_pst_create(&pst, rate, v.data(), static_cast<uint32_t>(v.size()), settling), 0);
        EXPECT_EQ(lm_pst_data(pst, &out), code);
        EXPECT_EQ(out.pst, 0.0);
        lm_pst_free(pst);
    }
    // A zero rate and a null sample pointer, by contrast, are refused at creation.
    EXPECT_EQ(lm_pst_create(&pst, 0, v.data(), 3, 20), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_pst_create(&pst, 2000, nullptr, 3, 20), LM_ERR_ILLEGAL_PARAMETER);
}

} // namespace
