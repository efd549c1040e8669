// CIELAB and its cylindrical form LCHab.

#include <lumetra/colorimetry/LCHab.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Lumetra;

namespace {

constexpr double kPi = 3.14159265358979323846;

// CIE D65, 2° observer (CIE 15:2004, Table T.3).
const Tristimulus kD65(95.047, 100.0, 108.883);

TEST(Lab, PublishedValueOfTheSrgbRedPrimary)
{
    // sRGB red (IEC 61966-2-1) relative to D65; CIELAB as published, to four
    // decimals, by B. Lindbloom's colour calculator: 53.2408, 80.0925, 67.2032.
    const Lab red = Lab::fromTristimulus(kD65, Tristimulus(41.24564, 21.26729, 1.93339));
    EXPECT_NEAR(red.L(), 53.2408, 1e-4);
    EXPECT_NEAR(red.a(), 80.0925, 1e-4);
    EXPECT_NEAR(red.b(), 67.2032, 1e-4);
    EXPECT_NEAR(red.Cab(), std::hypot(80.0925, 67.2032), 1e-4);
    EXPECT_NEAR(red.Hab(), std::atan2(67.2032, 80.0925), 1e-5);
}

struct LightnessCase {
    const char *name;
    double ratio; // Y / Yn
    double L;
};

class LabLightness : public testing::TestWithParam<LightnessCase>
{};

TEST_P(LabLightness, FollowsTheCubeRootAboveTheLimitAndTheLineBelow)
{
    const LightnessCase &c = GetParam();
    const Tristimulus white(1.0, 1.0, 1.0);
    const Lab lab = Lab::fromTristimulus(white, Tristimulus(c.ratio, c.ratio, c.ratio));
    EXPECT_NEAR(lab.L(), c.L, 1e-12);
    // A neutral sample: the two branches of f agree for all three ratios.
    EXPECT_NEAR(lab.a(), 0.0, 1e-12);
    EXPECT_NEAR(lab.b(), 0.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Colorimetry, LabLightness,
                         testing::Values(LightnessCase{"white", 1.0, 100.0},
                                         // 18 % grey: 116 * 0.18^(1/3) - 16.
                                         LightnessCase{"mid_grey", 0.18, 49.49610761011957},
                                         // On the limit the linear branch holds: 903.3 * 0.008856.
                                         LightnessCase{"at_limit", 0.008856, 903.3 * 0.008856},
                                         LightnessCase{"above_limit", 0.008857, 116.0 * std::cbrt(0.008857) - 16.0},
                                         LightnessCase{"black", 0.0, 0.0},
                                         LightnessCase{"brighter_than_white", 8.0, 216.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Lab, LinearBranchOfTheOpponentAxes)
{
    // X/Xn below the limit: f = 7.787 t + 16/116; Y/Yn = Z/Zn = 1: f = 1.
    const Lab lab = Lab::fromTristimulus(Tristimulus(1.0, 1.0, 1.0), Tristimulus(0.008856, 1.0, 1.0));
    EXPECT_NEAR(lab.a(), 500.0 * (7.787 * 0.008856 + 16.0 / 116.0 - 1.0), 1e-12);
    EXPECT_EQ(lab.b(), 0.0);
}

struct HueCase {
    const char *name;
    double a;
    double b;
    double H;
};

class LabHue : public testing::TestWithParam<HueCase>
{};

// A sample of the given a*, b* against a unit white with Y = Yn (L* = 100).
Tristimulus sampleWithOpponents(double a, double b)
{
    const double fx = 1.0 + a / 500.0;
    const double fz = 1.0 - b / 200.0;
    return Tristimulus(fx * fx * fx, 1.0, fz * fz * fz);
}

TEST_P(LabHue, MeasuresTheAngleFromThePositiveAAxis)
{
    const HueCase &c = GetParam();
    const Lab lab = Lab::fromTristimulus(Tristimulus(1.0, 1.0, 1.0), sampleWithOpponents(c.a, c.b));
    EXPECT_NEAR(lab.a(), c.a, 1e-9);
    EXPECT_NEAR(lab.b(), c.b, 1e-9);
    EXPECT_NEAR(lab.Hab(), c.H, 1e-9);
    EXPECT_GE(lab.Hab(), 0.0);
    EXPECT_LT(lab.Hab(), 2.0 * kPi);
    EXPECT_NEAR(lab.Cab(), std::hypot(c.a, c.b), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Colorimetry, LabHue,
                         testing::Values(HueCase{"plus_a", 1, 0, 0}, HueCase{"plus_b", 0, 1, kPi / 2},
                                         HueCase{"minus_a", -1, 0, kPi}, HueCase{"minus_b", 0, -1, 3 * kPi / 2},
                                         HueCase{"fourth_quadrant", 1, -1, 7 * kPi / 4}, HueCase{"neutral", 0, 0, 0},
                                         HueCase{"second_quadrant", -30, 40, kPi - std::atan2(40, 30)}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Lab, SampleEqualToTheWhiteIsNeutralWhite)
{
    const Lab lab = Lab::fromTristimulus(kD65, kD65);
    EXPECT_NEAR(lab.L(), 100.0, 1e-12);
    EXPECT_EQ(lab.a(), 0.0);
    EXPECT_EQ(lab.b(), 0.0);
    EXPECT_EQ(lab.Cab(), 0.0);
    EXPECT_EQ(lab.Hab(), 0.0);
}

TEST(Lab, WhiteWithAZeroComponentGivesZero)
{
    const Tristimulus sample(20.0, 30.0, 40.0);
    for (const Tristimulus &white : {Tristimulus(0.0, 100.0, 100.0), Tristimulus(100.0, 0.0, 100.0),
                                     Tristimulus(100.0, 100.0, 0.0), Tristimulus()}) {
        const Lab lab = Lab::fromTristimulus(white, sample);
        EXPECT_TRUE(lab.isEmpty());
        EXPECT_EQ(lab.Cab(), 0.0);
        EXPECT_EQ(lab.Hab(), 0.0);
    }
    // Only X, Y and Z matter: a white with X in both lobes is a full white.
    EXPECT_FALSE(Lab::fromTristimulus(Tristimulus(50.0, 45.047, 100.0, 108.883), sample).isEmpty());
}

// A lamp of odd, but linear, shape, so that resampling it is exact.
Spectrum lamp(double delta)
{
    QVector<double> values;
    for (double w = 360; w <= 830; w += delta)
        values << 1.0 + (w - 360) / 47.0;
    return Spectrum(360, 830, delta, values);
}

TEST(Lab, FromSpectrumRelatesTheObjectToTheIlluminant)
{
    // The white standard reads the lamp (at 1 nm); the object reflects half
    // of it (read at 5 nm). Under an equal-energy illuminant the object is
    // a neutral grey of L* = 116 * 0.5^(1/3) - 16.
    const Spectrum whiteReading = lamp(1.0);
    const Spectrum objectReading = lamp(5.0) * 0.5;
    const Spectrum illuminant(360, 830, 5, 1.0);

    const Lab grey = Lab::fromSpectrum(whiteReading, illuminant, objectReading, CIE1931);
    EXPECT_NEAR(grey.L(), 116.0 * std::cbrt(0.5) - 16.0, 1e-9);
    EXPECT_NEAR(grey.a(), 0.0, 1e-9);
    EXPECT_NEAR(grey.b(), 0.0, 1e-9);

    // The white standard against itself is the white; the readings swapped
    // make a 200 % reflector.
    const Lab white = Lab::fromSpectrum(lamp(5.0), illuminant, lamp(5.0), CIE1964);
    EXPECT_NEAR(white.L(), 100.0, 1e-9);
    EXPECT_NEAR(white.Cab(), 0.0, 1e-9);
    EXPECT_NEAR(Lab::fromSpectrum(objectReading, illuminant, lamp(5.0), CIE1931).L(), 116.0 * std::cbrt(2.0) - 16.0,
                1e-9);

    // The stimulus lies on the measurement's grid and the white on the
    // illuminant's, so an illuminant on another grid adds its sampling
    // error (here 5e-4 in L*) but no more.
    const Lab resampled = Lab::fromSpectrum(lamp(5.0), Spectrum(360, 830, 1, 1.0), lamp(5.0), CIE1931);
    EXPECT_NEAR(resampled.L(), 100.0, 1e-3);

    // An observer without tables has no white.
    EXPECT_TRUE(Lab::fromSpectrum(whiteReading, illuminant, objectReading, NoStandardObserver).isEmpty());
}

TEST(Lab, DifferencesUseTheStoredFields)
{
    const Lab first(50.0, 3.0, 4.0);
    const Lab second(38.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(Lab::deltaEab(first, second), 13.0);
    // Cab and Hab were not computed: the chroma difference is 0, so the
    // hue difference is the whole distance in the a*b* plane.
    EXPECT_DOUBLE_EQ(Lab::deltaHab(first, second), 5.0);

    // With the chromas stored: pure chroma change, no hue difference.
    EXPECT_NEAR(Lab::deltaHab(Lab(50, 3, 4, 5, 0.9273), Lab(50, 6, 8, 10, 0.9273)), 0.0, 1e-12);
    // Chromas that differ by more than the a*b* distance give a negative
    // radicand and a negative hue difference.
    EXPECT_DOUBLE_EQ(Lab::deltaHab(Lab(50, 0, 0, 10, 0), Lab(50, 1, 0, 0, 0)), -std::sqrt(99.0));

    double dE = -1.0;
    double dH = -1.0;
    Lab::colorDifference(first, second, &dE, &dH);
    EXPECT_DOUBLE_EQ(dE, 13.0);
    EXPECT_DOUBLE_EQ(dH, 5.0);
    dE = -1.0;
    Lab::colorDifference(first, second, &dE, nullptr);
    EXPECT_DOUBLE_EQ(dE, 13.0);
    dH = -1.0;
    Lab::colorDifference(first, second, nullptr, &dH);
    EXPECT_DOUBLE_EQ(dH, 5.0);
    Lab::colorDifference(first, second, nullptr, nullptr);
}

TEST(Lab, ValueSemantics)
{
    const Lab full(1.0, 2.0, 3.0, 4.0, 5.0);
    EXPECT_EQ(full.Cab(), 4.0);
    EXPECT_EQ(full.Hab(), 5.0);
    // Equality and emptiness look at L*, a*, b* only.
    EXPECT_EQ(full, Lab(1.0, 2.0, 3.0));
    EXPECT_NE(full, Lab(1.0, 2.0, 3.5, 4.0, 5.0));
    EXPECT_TRUE(Lab(0.0, 0.0, 0.0, 4.0, 5.0).isEmpty());

    Lab copy(full);
    copy.setCab(40.0);
    copy.setL(10.0);
    EXPECT_EQ(full.Cab(), 4.0);
    EXPECT_EQ(full.L(), 1.0);

    // Setters store one value each and recompute nothing.
    Lab edited;
    edited.setL(70.0);
    edited.seta(3.0);
    edited.setb(4.0);
    EXPECT_EQ(edited.Cab(), 0.0);
    edited.setHab(1.5);
    EXPECT_EQ(edited.Hab(), 1.5);
    EXPECT_EQ(edited.x(), 70.0);

    Lab moved(std::move(copy));
    EXPECT_EQ(moved.Cab(), 40.0);
    copy = full; // assigning to a moved-from value
    EXPECT_EQ(copy.Cab(), 4.0);
    EXPECT_EQ(copy.L(), 1.0);
}

TEST(LCHab, IsTheCylindricalFormOfLabWithTheSampleFirst)
{
    const Tristimulus samples[] = {Tristimulus(41.24564, 21.26729, 1.93339), Tristimulus(18.05, 7.22, 95.05),
                                   Tristimulus(0.5, 0.8, 0.3), kD65};
    for (const Tristimulus &sample : samples) {
        const Lab lab = Lab::fromTristimulus(kD65, sample);
        const LCHab lch = LCHab::fromTristimulus(sample, kD65);
        EXPECT_EQ(lch.L(), lab.L());
        EXPECT_EQ(lch.C(), lab.Cab());
        EXPECT_EQ(lch.H(), lab.Hab());
    }
    EXPECT_TRUE(LCHab::fromTristimulus(kD65, Tristimulus(0.0, 1.0, 1.0)).isEmpty());
}

TEST(LCHab, FromSpectrumComputesWithTheCie1931Observer)
{
    QVector<double> values;
    for (int w = 380; w <= 780; w += 5)
        values << (w < 500 ? 0.2 : 0.9);
    const Spectrum white(380, 780, 5, 1.0);
    const Spectrum sample(380, 780, 5, values);
    const LCHab lch = LCHab::fromSpectrum(sample, white);
    const Lab lab = Lab::fromTristimulus(white.toTristimulus(CIE1931), sample.toTristimulus(CIE1931));
    EXPECT_DOUBLE_EQ(lch.L(), lab.L());
    EXPECT_DOUBLE_EQ(lch.C(), lab.Cab());
    EXPECT_DOUBLE_EQ(lch.H(), lab.Hab());
    EXPECT_GT(lch.C(), 10.0); // a yellowish sample, not the all-zero value

    EXPECT_NEAR(LCHab::fromSpectrum(white, white).L(), 100.0, 1e-12);
    EXPECT_TRUE(LCHab::fromSpectrum(sample, Spectrum()).isEmpty());
}

TEST(LCHab, ValueSemantics)
{
    LCHab lch(50.0, 20.0, 1.0);
    EXPECT_EQ(lch.L(), 50.0);
    EXPECT_EQ(lch.C(), 20.0);
    EXPECT_EQ(lch.H(), 1.0);
    lch.setL(1.0);
    lch.setC(2.0);
    lch.setH(3.0);
    EXPECT_EQ(lch, LCHab(1.0, 2.0, 3.0));
    EXPECT_TRUE(LCHab().isEmpty());
}

} // namespace

// A white component of 5e-324 is not zero, but the ratio to it overflows:
// b came out -inf. Such a white gives the all-zero colour, as a zero one does.
TEST(Lab, WhiteTooSmallToDivideByGivesTheZeroColor)
{
    const Tristimulus sample(40, 35, 20);
    for (const Tristimulus &white :
         {Tristimulus(95.047, 100, 5e-324), Tristimulus(5e-324, 100, 108.883), Tristimulus(95.047, 5e-324, 108.883)}) {
        const Lab c = Lab::fromTristimulus(white, sample);
        EXPECT_EQ(c.L(), 0.0);
        EXPECT_EQ(c.a(), 0.0);
        EXPECT_EQ(c.b(), 0.0);
        EXPECT_EQ(c.Cab(), 0.0);
        EXPECT_EQ(c.Hab(), 0.0);
        const LCHab lch = LCHab::fromTristimulus(sample, white);
        EXPECT_EQ(lch.L(), 0.0);
        EXPECT_EQ(lch.C(), 0.0);
    }
    // A tiny but usable white still gives a colour.
    const Lab c = Lab::fromTristimulus(Tristimulus(1e-300, 1e-300, 1e-300), Tristimulus(1e-300, 1e-300, 1e-300));
    EXPECT_DOUBLE_EQ(c.L(), 100.0);
}

TEST(Lab, DifferencesOfHugeValuesStayFinite)
{
    EXPECT_DOUBLE_EQ(Lab::deltaEab(Lab(3e200, 4e200, 0), Lab()), 5e200);
    EXPECT_DOUBLE_EQ(Lab::deltaHab(Lab(0, 3e200, 4e200, 0, 0), Lab()), 5e200);
    EXPECT_DOUBLE_EQ(Lab::deltaHab(Lab(0, 0, 0, 5e200, 0), Lab()), -5e200);
}
