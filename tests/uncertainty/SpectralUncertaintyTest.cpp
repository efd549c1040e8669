// The input model of a spectrum's uncertainty: what it refuses, how it
// repairs a matrix, and the counter-based generator behind the draws.
//
// References:
//  * Higham, "Computing the nearest correlation matrix - a problem from
//    finance", IMA J. Numer. Anal. 22 (2002) 329-343, section 4: the nearest
//    correlation matrix of [[1 1 0] [1 1 1] [0 1 1]] has off-diagonal
//    entries 0.7607 (neighbours) and 0.1573 (corners), to four decimals.
//  * Random123 1.09 known-answer vectors (kat_vectors, philox4x32_10) of
//    Salmon et al., "Parallel random numbers: as easy as 1, 2, 3", SC '11.

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/SpectralUncertainty.h>

#include "lumetra/uncertainty/Philox_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Lumetra;
using Component = SpectralUncertaintyComponent;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Five samples, 400 ... 440 nm.
Spectrum five()
{
    return Spectrum(400.0, 440.0, 10.0, QVector<double>{1.0, 2.0, 3.0, 2.0, 1.0});
}

QVector<double> identity(int n)
{
    QVector<double> m(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        m[i * n + i] = 1.0;
    return m;
}

QVector<double> withEntry(QVector<double> m, int n, int i, int j, double v)
{
    m[i * n + j] = v;
    return m;
}

QVector<double> symmetricEntry(QVector<double> m, int n, int i, int j, double v)
{
    return withEntry(withEntry(m, n, i, j, v), n, j, i, v);
}

struct ModelCase {
    const char *name;
    Component component;
    MeasureStatus expected;
};

class ModelCheck : public testing::TestWithParam<ModelCase>
{};

TEST_P(ModelCheck, RefusesWhatCannotBePropagated)
{
    SpectralUncertainty model;
    model.add(Component::independent({0.01}, true));
    model.add(GetParam().component);
    int component = -2;
    EXPECT_EQ(model.check(five(), &component), GetParam().expected);
    EXPECT_EQ(component, GetParam().expected == MeasureOk ? -1 : 1);
}

// The nearly singular correlation of neighbours 0.999 is valid; 1.001 makes
// entries beyond ±1; 0.9 all round except one -0.9 corner is indefinite.
INSTANTIATE_TEST_SUITE_P(
    Uncertainty, ModelCheck,
    testing::Values(
        ModelCase{"independentOneValue", Component::independent({0.5}, false), MeasureOk},
        ModelCase{"independentPerSample", Component::independent({1, 2, 3, 4, 5}, false), MeasureOk},
        ModelCase{"negative", Component::independent({1, 2, -3, 4, 5}, false), MeasureNegativeValue},
        ModelCase{"notFinite", Component::fullyCorrelated({kNaN}, true), MeasureNonFiniteValue},
        ModelCase{"infinite", Component::independent({1, 2, HUGE_VAL, 4, 5}, false), MeasureNonFiniteValue},
        ModelCase{"tooFew", Component::independent({1, 2, 3}, false), MeasureSizeMismatch},
        ModelCase{"noValues", Component::independent({}, false), MeasureSizeMismatch},
        ModelCase{"identityCorrelation", Component::correlated({0.01}, identity(5), true), MeasureOk},
        ModelCase{"correlationWrongSize", Component::correlated({0.01}, identity(4), true), MeasureSizeMismatch},
        ModelCase{"correlationNotSymmetric", Component::correlated({0.01}, withEntry(identity(5), 5, 0, 1, 0.5), true),
                  MeasureNotSymmetric},
        ModelCase{"correlationDiagonal", Component::correlated({0.01}, withEntry(identity(5), 5, 2, 2, 0.9), true),
                  MeasureNotSemidefinite},
        ModelCase{"correlationAboveOne",
                  Component::correlated({0.01}, symmetricEntry(identity(5), 5, 0, 1, 1.001), true),
                  MeasureNotSemidefinite},
        ModelCase{"correlationNearlySingular",
                  Component::correlated({0.01}, symmetricEntry(identity(5), 5, 0, 1, 0.999), true), MeasureOk},
        ModelCase{
            "correlationIndefinite",
            Component::correlated(
                {0.01},
                symmetricEntry(symmetricEntry(symmetricEntry(identity(5), 5, 0, 1, 0.9), 5, 1, 2, 0.9), 5, 0, 2, -0.9),
                true),
            MeasureNotSemidefinite},
        ModelCase{"correlationNaN", Component::correlated({0.01}, withEntry(identity(5), 5, 3, 4, kNaN), true),
                  MeasureNonFiniteValue},
        ModelCase{"covarianceNegativeVariance", Component::covariance(withEntry(identity(5), 5, 1, 1, -1.0)),
                  MeasureNegativeValue},
        ModelCase{"covarianceIndefinite", Component::covariance(symmetricEntry(identity(5), 5, 1, 2, 2.0)),
                  MeasureNotSemidefinite},
        ModelCase{"lengthExponential", Component::correlationLength({0.01}, 20.0, Component::Exponential, true),
                  MeasureOk},
        ModelCase{"lengthZero", Component::correlationLength({0.01}, 0.0, Component::Gaussian, true),
                  MeasureInvalidParameter},
        ModelCase{"lengthNaN", Component::correlationLength({0.01}, kNaN, Component::Gaussian, true),
                  MeasureInvalidParameter},
        ModelCase{"smoothOrderZero", Component::smoothDeviation({0.01}, 0, true), MeasureInvalidParameter},
        ModelCase{"smoothOrderThree", Component::smoothDeviation({0.01}, 3, true), MeasureOk},
        ModelCase{"shiftNegative", Component::wavelengthShift(-0.1), MeasureNegativeValue},
        ModelCase{"shiftNaN", Component::wavelengthShift(kNaN), MeasureNonFiniteValue}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectralUncertainty, RefusesSpectraItCannotUse)
{
    const SpectralUncertainty model(QVector<Component>{Component::independent({0.01}, true)});
    int component = 0;
    EXPECT_EQ(model.check(Spectrum(), &component), MeasureInvalidSpectrum);
    EXPECT_EQ(component, -1);
    EXPECT_EQ(model.check(Spectrum(400.0, 420.0, 10.0, QVector<double>{1.0, kNaN, 1.0})), MeasureInvalidSpectrum);
    EXPECT_EQ(SpectralUncertainty().check(five()), MeasureOk);
    // A matrix structure over more samples than its n × n form may take.
    const Spectrum fine(380.0, 380.0 + 0.01 * Component::maximumMatrixSize, 0.01, 1.0);
    ASSERT_GT(fine.length(), Component::maximumMatrixSize);
    const SpectralUncertainty kernel(
        QVector<Component>{Component::correlationLength({0.01}, 1.0, Component::Gaussian, true)});
    EXPECT_EQ(kernel.check(fine), MeasureTooManySamples);
    const SpectralUncertainty exponential(
        QVector<Component>{Component::correlationLength({0.01}, 1.0, Component::Exponential, true)});
    EXPECT_EQ(exponential.check(fine), MeasureOk); // its recursion needs no matrix
    EXPECT_EQ(measureStatusText(MeasureNotSemidefinite),
              QStringLiteral("the correlation or covariance matrix is not positive semidefinite"));
    EXPECT_EQ(measureStatusText(MeasureStatus(42)), QStringLiteral("unknown status"));
}

TEST(SpectralUncertainty, RepairsToTheNearestCorrelationMatrixOfHigham2002)
{
    const QVector<double> a{1, 1, 0, 1, 1, 1, 0, 1, 1};
    const Spectrum three(400.0, 420.0, 10.0, QVector<double>{1.0, 1.0, 1.0});
    SpectralUncertainty model(QVector<Component>{Component::correlated({0.01}, a, true)});
    EXPECT_EQ(model.check(three), MeasureNotSemidefinite);
    model.setRepairsMatrices(true);
    EXPECT_EQ(model.check(three), MeasureOk);

    double distance = -1.0;
    const Component fixed = model.components().front().repaired(&distance);
    const QVector<double> x = fixed.matrix();
    EXPECT_NEAR(x[1], 0.7607, 5e-5);
    EXPECT_NEAR(x[5], 0.7607, 5e-5);
    EXPECT_NEAR(x[2], 0.1573, 5e-5);
    EXPECT_DOUBLE_EQ(x[4], 1.0);
    EXPECT_NEAR(distance, std::sqrt(4 * std::pow(1 - x[1], 2) + 2 * std::pow(x[2], 2)), 1e-9);
    EXPECT_EQ(fixed.check(3), MeasureOk);

    double unchanged = -1.0;
    Component::correlated({0.01}, identity(3), true).repaired(&unchanged);
    EXPECT_EQ(unchanged, 0.0);
}

TEST(SpectralUncertainty, RepairsACovarianceByClippingItsNegativeEigenvalue)
{
    // [[1 2] [2 1]] has eigenvalues 3 and -1; the nearest semidefinite
    // matrix is 1.5 [[1 1] [1 1]], 1 away in the Frobenius norm.
    double distance = 0.0;
    const Component fixed = Component::covariance({1, 2, 2, 1}).repaired(&distance);
    for (double v : fixed.matrix())
        EXPECT_NEAR(v, 1.5, 1e-12);
    EXPECT_NEAR(distance, 1.0, 1e-12);
}

struct PhiloxCase {
    const char *name;
    UncertaintyDetail::Philox4x32::Block counter;
    std::uint64_t key;
    UncertaintyDetail::Philox4x32::Block expected;
};

class Philox : public testing::TestWithParam<PhiloxCase>
{};

TEST_P(Philox, MatchesTheRandom123KnownAnswers)
{
    EXPECT_EQ(UncertaintyDetail::Philox4x32::generate(GetParam().counter, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Uncertainty, Philox,
    testing::Values(PhiloxCase{"zero", {0, 0, 0, 0}, 0, {0x6627e8d5u, 0xe169c58du, 0xbc57ac4cu, 0x9b00dbd8u}},
                    PhiloxCase{"ones",
                               {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu},
                               0xffffffffffffffffull,
                               {0x408f276du, 0x41c83b0eu, 0xa20bc7c6u, 0x6d5451fdu}},
                    PhiloxCase{"pi",
                               {0x243f6a88u, 0x85a308d3u, 0x13198a2eu, 0x03707344u},
                               0x299f31d0a4093822ull,
                               {0xd16cfe09u, 0x94fdccebu, 0x5001e420u, 0x24126ea1u}}),
    [](const auto &i) { return std::string(i.param.name); });

// The blocks made sixteen at a time (in SSE2 vectors, or in AVX2 ones where
// the processor has them) are those of one counter at a time, the carry of
// the index into the counter's second word included.
struct PhiloxLanesCase {
    const char *name;
    std::uint64_t index, trial, seed;
};

class PhiloxLanes : public testing::TestWithParam<PhiloxLanesCase>
{};

TEST_P(PhiloxLanes, AreTheBlocksOfConsecutiveCounters)
{
    const PhiloxLanesCase &c = GetParam();
    std::uint64_t words[32];
    UncertaintyDetail::Philox4x32::generateWords<16>(c.index, c.trial, c.seed, words);
#if defined(LUMETRA_PHILOX_AVX2)
    if (UncertaintyDetail::Philox4x32::hasAvx2()) {
        std::uint64_t wide[32];
        UncertaintyDetail::Philox4x32::generateWordsAvx2<16>(c.index, c.trial, c.seed, wide);
        for (int w = 0; w < 32; ++w)
            EXPECT_EQ(wide[w], words[w]) << "AVX2 word " << w;
    }
#endif
    for (int j = 0; j < 16; ++j) {
        const std::uint64_t index = c.index + std::uint64_t(j);
        const UncertaintyDetail::Philox4x32::Block b = UncertaintyDetail::Philox4x32::generate(
            {std::uint32_t(index), std::uint32_t(index >> 32), std::uint32_t(c.trial), std::uint32_t(c.trial >> 32)},
            c.seed);
        EXPECT_EQ(words[2 * j], (std::uint64_t(b[0]) << 32) | b[1]) << j;
        EXPECT_EQ(words[2 * j + 1], (std::uint64_t(b[2]) << 32) | b[3]) << j;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Uncertainty, PhiloxLanes,
    testing::Values(PhiloxLanesCase{"first", 0, 0, 0},
                    PhiloxLanesCase{"carry", 0xfffffff8ull, 0x123456789abcdefull, 29},
                    PhiloxLanesCase{"ones", 0xfffffffffffffff8ull, 0xffffffffffffffffull, 0xffffffffffffffffull}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectralUncertainty, NormalDeviatesFollowTheStandardNormal)
{
    // 10⁵ deviates of one stream, each moment within 4 of its standard errors:
    // mean 0 (σ 0.0032), variance 1 (0.0045), kurtosis 3 (√(96 / n) ≈ 0.031),
    // P(|z| > 1.959964) = 0.05 (0.0007) and P(|z| > 3) = 0.0027 (0.00016,
    // the tail beyond the ziggurat's r = 3.44 included).
    UncertaintyDetail::TrialNormals normals(7, 3);
    const int n = 100000;
    double sum = 0.0, squares = 0.0, fourth = 0.0;
    int beyond95 = 0, beyond3 = 0;
    for (int i = 0; i < n; ++i) {
        const double z = normals.next();
        sum += z;
        squares += z * z;
        fourth += z * z * z * z;
        beyond95 += std::fabs(z) > 1.959963984540054;
        beyond3 += std::fabs(z) > 3.0;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.013);
    EXPECT_NEAR(squares / n, 1.0, 0.018);
    EXPECT_NEAR(fourth / n, 3.0, 0.12);
    EXPECT_NEAR(double(beyond95) / n, 0.05, 0.0028);
    EXPECT_NEAR(double(beyond3) / n, 0.0027, 0.00066);
    // The same stream again gives the same deviates; another trial others.
    UncertaintyDetail::TrialNormals again(7, 3), other(7, 4);
    UncertaintyDetail::TrialNormals first(7, 3);
    const double z0 = first.next();
    EXPECT_EQ(again.next(), z0);
    EXPECT_NE(other.next(), z0);
}

TEST(SpectralUncertainty, BulkDeviatesAreTheStreamOfSingleOnes)
{
    // Runs of every length, across refills, wedges and the tail (2 · 10⁵
    // deviates hold about 120 beyond r = 3.44): the same bits as next().
    for (std::uint64_t trial : {0ull, 5ull, 0xffffffffull}) {
        UncertaintyDetail::TrialNormals bulk(11, trial), single(11, trial);
        std::vector<double> out;
        int mismatches = 0, total = 0;
        for (int count : {1, 3, 31, 32, 33, 0, 517, 2, 100000, 64, 99317}) {
            out.assign(std::size_t(count), 0.0);
            bulk.fill(out.data(), count);
            for (double z : out)
                mismatches += z != single.next();
            total += count;
        }
        EXPECT_EQ(mismatches, 0) << "trial " << trial << " of " << total;
        EXPECT_EQ(bulk.next(), single.next());
    }
}

} // namespace
