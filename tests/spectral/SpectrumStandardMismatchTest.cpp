// Spectrum::f1PrimeISO19476 and FilterMatch::f1PrimeISO19476: the spectral
// mismatch index f1′ of ISO/CIE 19476:2014 (CIE S 023:2013), normalised with
// CIE standard illuminant A (or a given calibration source), beside the
// band-sum f1prime. The expected values are those of the independent numpy
// implementation in scripts/f1prime_reference.py, which takes V(λ) and
// illuminant A from the published 1 nm tables in data/cie/ (the library
// computes A from its defining formula, ISO 11664-2).

#include <lumetra/rgb/FilterMatch.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/StandardTables.h>

#include <gtest/gtest.h>

#include <QVector>

#include <cmath>
#include <functional>
#include <string>

using Lumetra::CIE1931;
using Lumetra::FilterMatch;
using Lumetra::Spectrum;
using Lumetra::StandardTables;

namespace {

// V(λ) (the CIE 1931 ȳ table) on the grid start ... end in steps of delta.
Spectrum vOn(double start, double end, double delta)
{
    return Spectrum(start, end, delta, 1.0) * StandardTables::yBar(CIE1931);
}

// f(λ, V(λ)) on a grid.
Spectrum detector(double start, double end, double delta, const std::function<double(double, double)> &f)
{
    const Spectrum v = vOn(start, end, delta);
    QVector<double> values(v.length());
    for (int i = 0; i < values.size(); ++i)
        values[i] = f(start + i * delta, v.at(i));
    return Spectrum(start, end, delta, values);
}

// V(λ - 5 nm) on 380 ... 780 nm at 1 nm.
Spectrum shiftedV()
{
    const Spectrum earlier = vOn(375, 775, 1);
    return Spectrum(380, 780, 1, earlier.data());
}

struct Case {
    const char *name;
    std::function<Spectrum()> responsivity;
    bool d65; // calibrated with D65 instead of illuminant A
    double f1;
};

class F1PrimeIso19476 : public testing::TestWithParam<Case>
{};

TEST_P(F1PrimeIso19476, AgreesWithNumpy)
{
    const Case &c = GetParam();
    const Spectrum s = c.responsivity();
    const double f1 = c.d65 ? Spectrum::f1PrimeISO19476(s, StandardTables::illuminantD65())
                            : Spectrum::f1PrimeISO19476(s);
    EXPECT_NEAR(f1, c.f1, 1e-5 * c.f1 + 1e-12);
    if (!c.d65) {
        EXPECT_EQ(s.f1PrimeISO19476(), f1);
    }
}

double tilt(double w, double v)
{
    return v * (1 + 0.004 * (w - 555));
}

INSTANTIATE_TEST_SUITE_P(
    Spectrum, F1PrimeIso19476,
    testing::Values(
        Case{"v_itself", [] { return vOn(380, 780, 5); }, false, 0.0},
        Case{"v_scaled", [] { return vOn(380, 780, 5) * 3.0; }, false, 0.0},
        Case{"gaussian_560nm",
             [] {
                 return detector(360, 830, 1,
                                 [](double w, double) { return std::exp(-0.5 * std::pow((w - 560) / 45, 2)); });
             },
             false, 8.06869723984784},
        Case{"v_shifted_5nm", shiftedV, false, 9.41268788717357},
        Case{"v_tilted", [] { return detector(380, 780, 5, tilt); }, false, 13.113825859178057},
        Case{"v_tilted_under_d65", [] { return detector(380, 780, 5, tilt); }, true, 13.319097015942718},
        // Response beyond V(λ)'s range counts as mismatch, and illuminant A
        // (from its formula, past the 830 nm end of its table) excites it.
        Case{"infrared_leak",
             [] { return detector(380, 1000, 2, [](double w, double v) { return v + (w > 700 ? 0.02 : 0.0); }); },
             false, 17.535986391953415}),
    [](const auto &i) { return std::string(i.param.name); });

// The two f1′ differ where the detector's response is uneven across the
// source: the band-sum one normalises by plain sums, the standard's by
// illuminant A (numpy: 13.1055 and 13.1138 for the tilted detector).
TEST(F1PrimeIso19476, KeepsTheBandSumF1PrimeBesideIt)
{
    const Spectrum s = detector(380, 780, 5, tilt);
    EXPECT_NEAR(Spectrum::f1prime(vOn(380, 780, 5), s, 380, 780), 13.10549895940446, 1e-9);
    EXPECT_NEAR(Spectrum::f1PrimeISO19476(s), 13.113825859178057, 1e-4);
}

struct Refused {
    const char *name;
    Spectrum responsivity;
    Spectrum source; // invalid: illuminant A
};

class F1PrimeIso19476Refuses : public testing::TestWithParam<Refused>
{};

TEST_P(F1PrimeIso19476Refuses, WithNaN)
{
    const Refused &c = GetParam();
    const double f1 = c.source.isValid() ? Spectrum::f1PrimeISO19476(c.responsivity, c.source)
                                         : Spectrum::f1PrimeISO19476(c.responsivity);
    EXPECT_TRUE(std::isnan(f1)) << f1;
}

INSTANTIATE_TEST_SUITE_P(Spectrum, F1PrimeIso19476Refuses,
                         testing::Values(Refused{"empty", Spectrum(), Spectrum()},
                                         Refused{"dark_detector", Spectrum(380, 780, 5, 0.0), Spectrum()},
                                         Refused{"outside_v", Spectrum(900, 1000, 5, 1.0), Spectrum()},
                                         Refused{"nan_response", Spectrum(380, 780, 5, std::nan("")), Spectrum()},
                                         Refused{"source_off_the_grid", vOn(380, 780, 5), Spectrum(900, 1000, 5, 1.0)},
                                         Refused{"zero_source", vOn(380, 780, 5), Spectrum(380, 780, 5, 0.0)}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(F1PrimeIso19476, InvalidCalibrationSourceIsRefused)
{
    EXPECT_TRUE(std::isnan(Spectrum::f1PrimeISO19476(vOn(380, 780, 5), Spectrum())));
}

// FilterMatch: the transmission against its reference; with V(λ) as the
// reference, the figure of Spectrum::f1PrimeISO19476 of the transmission.
TEST(F1PrimeIso19476, FilterMatchComparesTheTransmissionWithItsReference)
{
    Spectrum reference = vOn(380, 780, 5);
    Spectrum source(380, 780, 5, 2.0);
    Spectrum measured = detector(380, 780, 5, tilt) * 2.0;
    const FilterMatch match(reference, measured, source, 400, 700);
    EXPECT_NEAR(match.f1PrimeISO19476(), 13.113825859178057, 1e-4);
    EXPECT_DOUBLE_EQ(match.f1PrimeISO19476(), Spectrum::f1PrimeISO19476(match.transmitted()));
    EXPECT_NEAR(match.f1PrimeISO19476(StandardTables::illuminantD65()), 13.319097015942718, 1e-4);
    const FilterMatch none;
    EXPECT_TRUE(std::isnan(none.f1PrimeISO19476()));
}

} // namespace
