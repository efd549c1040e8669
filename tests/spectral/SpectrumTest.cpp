#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using Lumetra::Spectrum;

TEST(Spectrum, DefaultIsEmptyInvalidAndZero)
{
    const Spectrum s;
    EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.radiometricType(), Lumetra::RadiometricTypeNone);
    EXPECT_EQ(s.minimum(), 0.0);
    EXPECT_EQ(s.maximum(), 0.0);
    EXPECT_EQ(s.integratedRadiometricEnergy(), 0.0);
    EXPECT_EQ(s.photonRadiometricEnergy(), 0.0);
}

TEST(Spectrum, ValueConstructorFillsGridAndRefreshesStatistics)
{
    const Spectrum s(380, 780, 5, 1.0);
    EXPECT_EQ(s.length(), 81);
    EXPECT_EQ(s.data().size(), 81);
    EXPECT_EQ(s.minimum(), 1.0);
    EXPECT_EQ(s.maximum(), 1.0);
    EXPECT_EQ(s.minimumIndex(), 0);
    EXPECT_EQ(s.maximumIndex(), 0);
    EXPECT_DOUBLE_EQ(s.integratedRadiometricEnergy(), 405.0);
    EXPECT_DOUBLE_EQ(s.photonRadiometricEnergy(), 5.034037e15 * 5 * 46980);
}

struct LengthCase {
    const char *name;
    double start, end, delta;
    int member; // length() of a spectrum on that grid
    int staticForm;
};

class SpectrumLength : public testing::TestWithParam<LengthCase>
{};

TEST_P(SpectrumLength, TruncatesAndNeverOverflows)
{
    const LengthCase c = GetParam();
    EXPECT_EQ(Spectrum(c.start, c.end, c.delta, QVector<double>()).length(), c.member);
    EXPECT_EQ(Spectrum::length(c.start, c.end, c.delta), c.staticForm);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, SpectrumLength,
    testing::Values(LengthCase{"visible5", 380, 780, 5, 81, 81}, LengthCase{"truncated", 380, 781, 5, 81, 81},
                    LengthCase{"table", 360, 1100, 1, 741, 741}, LengthCase{"startEqualsEnd", 500, 500, 1, 0, 0},
                    LengthCase{"reversed", 780, 380, 5, 0, 0}, LengthCase{"negativeStep", 380, 780, -5, 0, -79},
                    LengthCase{"zeroStep", 380, 780, 0, INT_MAX, INT_MAX},
                    LengthCase{"tinyStep", 380, 780, 1e-300, INT_MAX, INT_MAX},
                    LengthCase{"nanStep", 380, 780, std::numeric_limits<double>::quiet_NaN(), 0, 0}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(Spectrum, AbsurdGridsGetNoSamplesInsteadOfHugeBuffers)
{
    const Spectrum tiny(380, 780, 1e-300, 1.0);
    EXPECT_TRUE(tiny.data().isEmpty());
    EXPECT_FALSE(tiny.isValid());
    EXPECT_EQ(tiny.integral(), 0.0);
    int index = -7;
    EXPECT_EQ(tiny.peak(index), 0.0);
    EXPECT_EQ(index, -7);
    // Arithmetic with it stays bounded by what is stored.
    const Spectrum sum = tiny + Spectrum(380, 780, 5, 1.0);
    EXPECT_TRUE(sum.data().isEmpty());
}

TEST(Spectrum, ValidityFollowsGridAndStoredCount)
{
    EXPECT_FALSE(Spectrum(500, 500, 1, QVector<double>{1, 2, 3}).isValid());
    EXPECT_FALSE(Spectrum(380, 390, 5, QVector<double>{1, 2}).isValid());
    const Spectrum longer(380, 390, 5, QVector<double>{1, 2, 3, 4, 5});
    EXPECT_TRUE(longer.isValid());
    EXPECT_EQ(longer.data().size(), 5);
    EXPECT_EQ(longer.length(), 3);
}

TEST(Spectrum, ToIndexTruncatesAndClampsToStoredVector)
{
    const Spectrum s(380, 390, 5, QVector<double>{1, 2, 3, 4, 5});
    EXPECT_EQ(s.toIndex(379), 0);
    EXPECT_EQ(s.toIndex(384.9), 0);
    EXPECT_EQ(s.toIndex(380 + 0.999 * 5), 0);
    EXPECT_EQ(s.toIndex(385), 1);
    EXPECT_EQ(s.toIndex(390), 2);
    EXPECT_EQ(s.toIndex(391), 4); // last stored index, not length() - 1
    EXPECT_EQ(s.toIndex(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Spectrum, StatisticsTakeFirstOfEqualExtremes)
{
    const Spectrum s(400, 440, 10, QVector<double>{3, 7, -2, 7, -2});
    EXPECT_EQ(s.maximum(), 7.0);
    EXPECT_EQ(s.maximumIndex(), 1);
    EXPECT_EQ(s.minimum(), -2.0);
    EXPECT_EQ(s.minimumIndex(), 2);
}

TEST(Spectrum, EqualityComparesGridAndAmplitudesNotCaches)
{
    Spectrum a(380, 390, 5, QVector<double>{1, 2, 3});
    Spectrum b(a);
    EXPECT_EQ(a, b);
    b[1] = 2; // same value written without a refresh
    EXPECT_EQ(a, b);
    b[1] = 2.0000000001;
    EXPECT_NE(a, b);
    EXPECT_NE(a, Spectrum(380, 390, 5.0000001, QVector<double>{1, 2, 3}));
    // NaN amplitudes never compare equal.
    const Spectrum nan(380, 390, 5, QVector<double>{std::nan(""), 2, 3});
    EXPECT_NE(nan, Spectrum(nan));
}

TEST(Spectrum, WritesThroughIndexDoNotRefreshStatistics)
{
    Spectrum s(380, 390, 5, QVector<double>{1, 2, 3});
    s[0] = 10;
    EXPECT_EQ(s.maximum(), 3.0);
    s *= 1.0;
    EXPECT_EQ(s.maximum(), 10.0);
}

TEST(Spectrum, CopiesAreIndependentAndMovesTransfer)
{
    Spectrum a(380, 390, 5, QVector<double>{1, 2, 3});
    Spectrum b = a;
    b[0] = 9;
    EXPECT_EQ(a.at(0), 1.0);
    Spectrum c(std::move(b));
    EXPECT_EQ(c.at(0), 9.0);
    b = a; // a moved-from spectrum may be assigned again
    EXPECT_EQ(b, a);
    Spectrum d;
    d = std::move(c);
    EXPECT_EQ(d.at(0), 9.0);
}

TEST(SpectrumArithmetic, SecondOperandOnAnotherGridIsZeroOutsideItsRange)
{
    const Spectrum wide(380, 780, 5, 1.0);
    const Spectrum narrow(400, 700, 5, 2.0);
    const Spectrum sum = wide + narrow;
    EXPECT_TRUE(sum.isSimilar(wide));
    EXPECT_EQ(sum.length(), 81);
    EXPECT_EQ(sum.at(sum.toIndex(395)), 1.0);
    EXPECT_EQ(sum.at(sum.toIndex(400)), 3.0);
    EXPECT_EQ(sum.at(sum.toIndex(700)), 3.0);
    EXPECT_EQ(sum.at(sum.toIndex(705)), 1.0);
    EXPECT_EQ((wide - narrow).at(20), -1.0);
    EXPECT_EQ((wide * narrow).at(0), 0.0);
    EXPECT_EQ((wide * narrow).at(20), 2.0);
}

TEST(SpectrumArithmetic, ResamplesLinearlyOntoFirstGrid)
{
    const Spectrum coarse(400, 420, 10, QVector<double>{0, 10, 20});
    const Spectrum fine(400, 420, 5, 1.0);
    const Spectrum product = fine * coarse;
    EXPECT_EQ(product.data(), (QVector<double>{0, 5, 10, 15, 20}));
}

TEST(SpectrumArithmetic, TwoOperandDivisionGuardsSmallDivisorsCompoundOnlyZero)
{
    const Spectrum a(400, 410, 5, QVector<double>{1, 1, 1});
    const Spectrum b(400, 410, 5, QVector<double>{5e-13, 0, 4});
    const Spectrum q = a / b;
    EXPECT_EQ(q.data(), (QVector<double>{0, 0, 0.25}));
    Spectrum c = a;
    c /= b;
    EXPECT_EQ(c.at(0), 1 / 5e-13);
    EXPECT_EQ(c.at(1), 0.0);
    EXPECT_EQ(c.at(2), 0.25);
}

TEST(SpectrumArithmetic, NumberOperators)
{
    Spectrum s(400, 410, 5, QVector<double>{1, 2, 4});
    EXPECT_EQ((s * 2.0).data(), (QVector<double>{2, 4, 8}));
    EXPECT_EQ((s / 2.0).data(), (QVector<double>{0.5, 1, 2}));
    EXPECT_EQ((s / 0.0).data(), (QVector<double>{0, 0, 0}));
    EXPECT_EQ(Lumetra::pow(s, 2.0).data(), (QVector<double>{1, 4, 16}));
    s += 1.0;
    EXPECT_EQ(s.data(), (QVector<double>{2, 3, 5}));
    EXPECT_EQ(s.maximum(), 5.0);
    s -= 1.0;
    s *= 3.0;
    EXPECT_EQ(s.data(), (QVector<double>{3, 6, 12}));
    s.pow(0.5);
    EXPECT_DOUBLE_EQ(s.at(2), std::sqrt(12.0));
    s /= 0.0;
    EXPECT_EQ(s.data(), (QVector<double>{0, 0, 0}));
    EXPECT_EQ(s.maximum(), 0.0);
}

TEST(SpectrumArithmetic, FreeOperatorsScaleOnlyGridSamples)
{
    const Spectrum longer(380, 390, 5, QVector<double>{1, 2, 3, 4});
    EXPECT_EQ((longer * 2.0).data(), (QVector<double>{2, 4, 6, 4}));
    EXPECT_EQ(Lumetra::pow(longer, 2.0).data(), (QVector<double>{1, 4, 9, 4}));
}

// A stored vector longer than the grid with a second operand on another
// grid: the resampled operand has only length() samples, so the extra
// stored samples see zero instead of a read past the operand.
TEST(SpectrumArithmetic, CompoundOperatorsStayInsideResampledOperand)
{
    const Spectrum longer(380, 390, 5, QVector<double>{1, 2, 3, 4, 5, 6, 7, 8});
    const Spectrum other(370, 400, 10, 1.0);
    Spectrum sum = longer;
    sum += other;
    EXPECT_EQ(sum.data(), (QVector<double>{2, 3, 4, 4, 5, 6, 7, 8}));
    Spectrum product = longer;
    product *= other;
    EXPECT_EQ(product.data(), (QVector<double>{1, 2, 3, 0, 0, 0, 0, 0}));
    Spectrum quotient = longer;
    quotient /= other;
    EXPECT_EQ(quotient.data(), (QVector<double>{1, 2, 3, 0, 0, 0, 0, 0}));
}

TEST(SpectrumArithmetic, InvalidOperandsGiveBoundedResults)
{
    const Spectrum valid(380, 390, 5, QVector<double>{1, 2, 3});
    const Spectrum shortOnSameGrid(380, 390, 5, QVector<double>{1});
    const Spectrum shortOnOtherGrid(300, 900, 1, QVector<double>{1, 2});
    EXPECT_EQ((valid + shortOnSameGrid).data(), (QVector<double>{2, 2, 3}));
    EXPECT_EQ((valid + shortOnOtherGrid).data(), (QVector<double>{1, 2, 3}));
    EXPECT_EQ((shortOnSameGrid + valid).data(), (QVector<double>{2}));
    // Missing divisor samples count as zero, so their quotients are 0.
    EXPECT_EQ((valid / shortOnOtherGrid).data(), (QVector<double>{0, 0, 0}));
    EXPECT_EQ((valid / shortOnSameGrid).data(), (QVector<double>{1, 0, 0}));
    Spectrum compound = valid;
    compound -= shortOnOtherGrid;
    EXPECT_EQ(compound, valid);
}

TEST(SpectrumMeasures, BandSums)
{
    const Spectrum s(380, 780, 5, 1.0);
    EXPECT_EQ(s.sum(), 81.0);
    EXPECT_EQ(s.sum(300, 900), 81.0);
    EXPECT_EQ(s.sum(500, 400), 0.0);
    EXPECT_EQ(s.sum(400, 404.9), 1.0);
    const Spectrum signedValues(400, 420, 10, QVector<double>{-1, 2, -3, 4});
    EXPECT_EQ(signedValues.sum(), -2.0);
    EXPECT_EQ(signedValues.absSum(), 6.0);
    EXPECT_EQ(signedValues.sum(0, 1000), 2.0); // whole stored vector
    EXPECT_EQ(Spectrum().sum(), 0.0);
}

TEST(SpectrumMeasures, Integrals)
{
    const Spectrum s(380, 780, 5, 1.0);
    EXPECT_EQ(s.integral(), 405.0);
    EXPECT_EQ(Spectrum::integral(s, 500, 600), 105.0);
    EXPECT_EQ(Spectrum::integral(s, 300, 900), s.integral());
    EXPECT_EQ(Spectrum::integral(Spectrum(380, 390, 5, QVector<double>{1})), 0.0);
}

TEST(SpectrumMeasures, PeakTakesFirstMaximumAndLeavesIndexOnInvalid)
{
    QVector<double> values(30, 1.0);
    values[10] = 5;
    values[20] = 5;
    const Spectrum s(400, 400 + 29 * 2, 2, values);
    int index = -1;
    EXPECT_EQ(s.peak(index), 5.0);
    EXPECT_EQ(index, 10);
    index = 42;
    EXPECT_EQ(Spectrum::peak(Spectrum(), index), 0.0);
    EXPECT_EQ(index, 42);
}

struct WidthCase {
    const char *name;
    QVector<double> values;
    int first, last, halfWidth;
    double expected;
};

class SpectrumBandwidth : public testing::TestWithParam<WidthCase>
{};

TEST_P(SpectrumBandwidth, FullWidthAtHalfMaximum)
{
    const WidthCase c = GetParam();
    EXPECT_NEAR(Spectrum::bandwidth(c.values, c.first, c.last, c.halfWidth), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpectrumBandwidth,
                         testing::Values(WidthCase{"triangle", {0, 1, 2, 1, 0}, 0, 3, 2, 2.0},
                                         WidthCase{"interpolated", {0, 0, 4, 10, 4, 0, 0}, 0, 6, 3, 5.0 / 3.0},
                                         WidthCase{"leftCrossingTooFar", {0, 2, 6, 7, 8, 9, 10, 6, 0}, 0, 8, 2, -1.0},
                                         WidthCase{"rightCrossingAtLimit", {0, 10, 8, 7, 0}, 0, 4, 2, -1.0},
                                         WidthCase{"noRightCrossingBeforeEnd", {0, 10, 9}, 0, 2, 5, -1.0},
                                         WidthCase{"boundsOutsideVector", {0, 1, 0}, 0, 9, 1, -1.0},
                                         WidthCase{"negativeFirst", {0, 1, 0}, -3, 2, 1, -1.0},
                                         WidthCase{"empty", {}, 0, 0, 1, -1.0}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(SpectrumMeasures, CentroidFindsHalfAreaInThousandths)
{
    EXPECT_NEAR(Spectrum::centroid({0, 100, 0}, 0, 2, 1), 0.988, 1e-12);
    EXPECT_NEAR(Spectrum::centroid({0, 0, 0, 0}, 1, 3, 1), 0.489, 1e-12); // lo - 0.511
    EXPECT_EQ(Spectrum::centroid({}, 0, 2, 1), 0.0);
    EXPECT_EQ(Spectrum::centroid({1, 2}, 2, 1, 1), 0.0);
    EXPECT_EQ(Spectrum::centroid({1, 2}, 0, 1, -1), 0.0);
    EXPECT_EQ(Spectrum::centroid({1, 2}, 5, 9, 1), 0.0);
    // Bounds are clamped to the vector.
    EXPECT_NEAR(Spectrum::centroid({0, 100, 0}, -5, 99, 1), 0.988, 1e-12);
    // A negative area that the running total never climbs back to.
    EXPECT_EQ(Spectrum::centroid({-100, 99}, 0, 1, 1), 0.0);
}

TEST(SpectrumMeasures, F1PrimeOfIdenticalSpectraIsZero)
{
    const Spectrum t(380, 780, 5, 1.0);
    EXPECT_EQ(Spectrum::f1prime(t, t, 380, 780), 0.0);
    // Scale does not matter, only shape.
    EXPECT_NEAR(t.f1prime(t * 3.0, 380, 780), 0.0, 1e-12);
    QVector<double> shape(81, 1.0);
    shape[40] = 2.0;
    const Spectrum a(380, 780, 5, shape);
    EXPECT_NEAR(Spectrum::f1prime(t, a, 380, 780), 100.0 * (80 * (1 - 81.0 / 82) + (81.0 / 41 - 1)) / 81, 1e-9);
}

TEST(SpectrumMeasures, RadiometricEnergy)
{
    double energy = -1;
    double photons = -1;
    EXPECT_FALSE(Spectrum().radiometricEnergy(energy, photons));
    EXPECT_EQ(energy, -1.0);
    EXPECT_EQ(photons, -1.0);
    const Spectrum s(380, 780, 5, 1.0);
    EXPECT_TRUE(Spectrum::radiometricEnergy(s, energy, photons));
    EXPECT_DOUBLE_EQ(energy, 405.0);
    EXPECT_DOUBLE_EQ(photons, 5.034037e15 * 5 * 46980);
    EXPECT_DOUBLE_EQ(Spectrum::integratedRadiometricEnergy(s), 405.0);
    EXPECT_DOUBLE_EQ(Spectrum::photonRadiometricEnergy(s), photons);
    EXPECT_EQ(Spectrum::photonRadiometricEnergy(Spectrum(380, 390, 5, QVector<double>{1})), 0.0);
}

TEST(SpectrumMeasures, SpectralPointsWalkGridWithOffsets)
{
    const QVector<QPointF> points = Spectrum::spectralPoints(Spectrum(400, 410, 5, QVector<double>{1, 2, 3, 4}), 1, 10);
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points.at(2), QPointF(411, 13));
    EXPECT_EQ(Spectrum::spectralPoints(Spectrum(400, 410, 5, QVector<double>{1}), 0, 0).size(), 1);
}

// A valid spectrum may have no grid points (a negative step); resampling
// from it must not read the sample it does not have.
TEST(SpectrumArithmetic, ZeroLengthValidOperandIsReadAsZero)
{
    const Spectrum noPoints(380, 780, -5, QVector<double>{2.0});
    ASSERT_TRUE(noPoints.isValid());
    ASSERT_EQ(noPoints.length(), 0);
    const Spectrum visible(380, 780, 5, 1.0);
    const Spectrum product = visible * noPoints;
    EXPECT_EQ(product.length(), 81);
    EXPECT_EQ(product.maximum(), 0.0);
    EXPECT_EQ(product.minimum(), 0.0);
}

TEST(Spectrum, NonFiniteStepIsInvalid)
{
    // A step that is not a number has no grid points, an infinite one a
    // single point: both used to pass for valid, with a NaN or infinite
    // integral and an infinite energy reported as success.
    for (const double delta : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(delta);
        const Spectrum s(380, 780, delta, QVector<double>(81, 1.0));
        EXPECT_FALSE(s.isValid());
        EXPECT_EQ(s.integral(), 0.0);
        double energy = -1;
        double photons = -1;
        EXPECT_FALSE(s.radiometricEnergy(energy, photons));
        EXPECT_EQ(energy, -1.0);
        EXPECT_EQ(s.integratedRadiometricEnergy(), 0.0);
        EXPECT_EQ(s.maximum(), 0.0);
    }
}

TEST(Spectrum, ElementAccessOutsideStoredAmplitudesIsZero)
{
    // The grid (81 points) is longer than what is stored (3 values).
    Spectrum s(380, 780, 5, QVector<double>{1, 2, 3});
    const Spectrum &c = s;
    EXPECT_EQ(c.at(c.toIndex(700)), 0.0);
    EXPECT_EQ(c.at(c.toIndex(900)), 3.0); // the last stored value
    EXPECT_EQ(c.at(2), 3.0);
    for (const int index : {-1, 3, 80, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(c.at(index), 0.0);
        EXPECT_EQ(c[index], 0.0);
        s[index] = 7.0; // discarded
        EXPECT_EQ(s[index], 0.0);
    }
    EXPECT_EQ(s.data(), (QVector<double>{1, 2, 3}));
    // An empty spectrum: toIndex past the end is -1.
    const Spectrum empty;
    EXPECT_EQ(empty.at(empty.toIndex(500)), 0.0);
}
