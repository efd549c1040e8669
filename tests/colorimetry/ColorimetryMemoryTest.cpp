// The colorimetric analyses of a very long grid with no memory to spare:
// each reports the memory failure (CRI::NoMemory, MeasureNoMemory from
// ColorFidelity and AlphaOpic) instead of letting std::bad_alloc out of the library
// or naming another reason. Every call runs in a child process whose address
// space may grow by 8 MiB only, so each 32 MiB buffer of the 4 Mi-point
// grids fails.

#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/spectral/Spectrum.h>

#include "MemoryLimitedRun.h"

#include <gtest/gtest.h>

#include <QVector>

#include <string>

using namespace Lumetra;
using LumetraTest::MemoryLimitedRun;

namespace {

constexpr std::size_t kHeadroom = 8u << 20;
constexpr int kLongCount = 1 << 22;

// 380-780 nm in 4 Mi points of a warm white (a Planckian radiator's shape).
const Spectrum &fine()
{
    static const Spectrum s = Spectrum::blackbody(380, 780, 400.0 / (kLongCount - 1), 3000);
    return s;
}

// 4 Mi points at 2 nm from 380 nm: brought onto 380-780 nm by Sprague,
// which copies the source.
const Spectrum &coarseAndLong()
{
    static const Spectrum s(380, 380 + 2.0 * (kLongCount - 1), 2, QVector<double>(kLongCount, 1.0));
    return s;
}

struct Case {
    const char *name;
    std::string (*call)();
    const char *expected;
};

class ColorimetryWithoutMemory : public testing::TestWithParam<Case>
{};

TEST_P(ColorimetryWithoutMemory, ReportsTheMemoryFailure)
{
    const MemoryLimitedRun run = LumetraTest::runWithMemoryLimit(kHeadroom, GetParam().call, [] {
        (void)fine();
        (void)coarseAndLong();
    });
    if (run.state == MemoryLimitedRun::Unavailable)
        GTEST_SKIP() << LumetraTest::memoryLimitUnavailableReason();
    ASSERT_NE(run.state, MemoryLimitedRun::Threw) << "an exception left the library";
    ASSERT_EQ(run.state, MemoryLimitedRun::Returned) << "the child crashed";
    EXPECT_EQ(run.output, GetParam().expected);
}

std::string describe(const AlphaOpic &a)
{
    return a.status() == MeasureNoMemory ? "no memory, flags " + std::to_string(a.flags())
                                         : "status " + std::to_string(a.status());
}

INSTANTIATE_TEST_SUITE_P(
    Colorimetry, ColorimetryWithoutMemory,
    testing::Values(Case{"ColorRendering",
                         [] {
                             CRI cri(fine(), Spectrum());
                             return std::to_string(cri.calculate()) + " " + std::to_string(cri.length());
                         },
                         "-6 0"},
                    Case{"ColorRenderingWithReference",
                         [] { return std::to_string(CRI(fine(), Spectrum::blackbody(3000)).errorFlag()); }, "-6"},
                    Case{"ColorFidelity",
                         [] {
                             const ColorFidelity f(coarseAndLong());
                             return std::to_string(f.error()) + " " + std::to_string(f.Rf());
                         },
                         "38 0.000000"},
                    Case{"AlphaOpic", [] { return describe(AlphaOpic(fine())); }, "no memory, flags 16"},
                    Case{"AlphaOpicOfAList",
                         [] {
                             const QVector<AlphaOpic> all = AlphaOpic::calculate({fine(), fine()});
                             return std::to_string(all.size()) + " " + describe(all.value(0)) + " "
                                 + describe(all.value(1));
                         },
                         "2 no memory, flags 16 no memory, flags 16"}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
