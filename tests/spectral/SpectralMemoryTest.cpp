// Resampling and the Spectrum operations that allocate, with no memory to
// spare: each gives its empty result instead of letting std::bad_alloc out
// of the library. Every call runs in a child process whose address space may
// grow by 8 MiB only, so each 32 MiB buffer of the 4 Mi-point grids fails.

#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/Spectrum.h>

#include "MemoryLimitedRun.h"

#include <gtest/gtest.h>

#include <QVector>

#include <string>

using Lumetra::Interpolation;
using Lumetra::Spectrum;
using LumetraTest::MemoryLimitedRun;

namespace {

constexpr std::size_t kHeadroom = 8u << 20;
constexpr int kLongCount = 1 << 22;
// 380-780 nm in 4 Mi points.
constexpr double kFineDelta = 400.0 / (kLongCount - 1);

// Built once, before any child is forked: the children share them.
const Spectrum &fine()
{
    static const Spectrum s(380, 780, kFineDelta, QVector<double>(kLongCount, 1.0));
    return s;
}

// 4 Mi points at 2 nm from 380 nm: Sprague copies such a source.
const Spectrum &coarseAndLong()
{
    static const Spectrum s(380, 380 + 2.0 * (kLongCount - 1), 2, QVector<double>(kLongCount, 1.0));
    return s;
}

const Spectrum kVisible(380, 780, 5, 1.0);

std::string describe(const Spectrum &s)
{
    if (s.isEmpty())
        return "empty";
    return std::string(s.isValid() ? "valid " : "invalid ") + std::to_string(s.data().size());
}

struct Case {
    const char *name;
    std::string (*call)();
    const char *expected;
};

class SpectralWithoutMemory : public testing::TestWithParam<Case> {};

TEST_P(SpectralWithoutMemory, GivesTheEmptyResult)
{
    (void)fine();
    (void)coarseAndLong();
    const MemoryLimitedRun run = LumetraTest::runWithMemoryLimit(kHeadroom, GetParam().call);
    if (run.state == MemoryLimitedRun::Unavailable)
        GTEST_SKIP() << LumetraTest::memoryLimitUnavailableReason();
    ASSERT_NE(run.state, MemoryLimitedRun::Threw) << "an exception left the library";
    ASSERT_EQ(run.state, MemoryLimitedRun::Returned) << "the child crashed";
    EXPECT_EQ(run.output, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Spectral, SpectralWithoutMemory,
    testing::Values(
        Case{"SpragueOfALongSource", [] { return describe(Interpolation::sprague(coarseAndLong(), 380, 780, 1)); },
             "empty"},
        Case{"LinearOntoALongGrid", [] { return describe(Interpolation::linear(kVisible, 380, 780, kFineDelta)); },
             "empty"},
        Case{"Lagrange3OntoALongGrid",
             [] { return describe(Interpolation::lagrange3(kVisible, 380, 780, kFineDelta)); }, "empty"},
        Case{"ConstantOnALongGrid", [] { return describe(Spectrum(380, 780, kFineDelta, 1.0)); }, "invalid 0"},
        Case{"BlackbodyOnALongGrid", [] { return describe(Spectrum::blackbody(380, 780, kFineDelta, 3000)); },
             "empty"},
        Case{"SumOntoALongGrid", [] { return describe(fine() + kVisible); }, "empty"},
        Case{"QuotientOntoALongGrid", [] { return describe(fine() / kVisible); }, "empty"},
        Case{"ScaledLongSpectrum", [] { return describe(fine() * 2.0); }, "empty"},
        Case{"AssignedSumOfASharedLongSpectrum",
             [] {
                 // The copy shares the amplitudes: writing needs its own.
                 Spectrum copy = fine();
                 copy += kVisible;
                 return describe(copy) + ", source " + describe(fine());
             },
             "empty, source valid 4194304"},
        Case{"AssignedScaleOfASharedLongSpectrum",
             [] {
                 Spectrum copy = fine();
                 copy *= 2.0;
                 return describe(copy);
             },
             "empty"},
        Case{"NormalizedLongSpectrum", [] { return describe(fine().normalize(100, Lumetra::CIE1931)); }, "empty"},
        Case{"SpectralPointsOfALongSpectrum",
             [] { return std::to_string(Spectrum::spectralPoints(fine(), 0, 0).size()); }, "0"}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
