// The flicker analyses of a long record with no memory to spare report the
// memory failure (Flicker::SpectrumNoMemory, MeasureNoMemory,
// MeasureNoMemory), not a record without samples. Every
// analysis runs in a child process whose address space may grow by 8 MiB
// only, so each buffer of the 4 Mi-sample record (16 or 32 MiB) fails.

#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/LightFlickermeter.h>

#include "MemoryLimitedRun.h"

#include <gtest/gtest.h>

#include <QVector>

#include <cmath>
#include <string>

using namespace Lumetra;
using LumetraTest::MemoryLimitedRun;

namespace {

constexpr std::size_t kHeadroom = 8u << 20;
constexpr int kLongCount = 1 << 22;
constexpr double kRate = 40000.0;

// A 100 Hz ripple on a steady level, 105 s at 40 kHz.
const QVector<double> &record()
{
    static const QVector<double> samples = [] {
        QVector<double> s(kLongCount);
        for (int i = 0; i < kLongCount; ++i)
            s[i] = 1.0 + 0.1 * std::sin(2.0 * M_PI * 100.0 * i / kRate);
        return s;
    }();
    return samples;
}

struct Case {
    const char *name;
    std::string (*call)();
    const char *expected;
};

class TemporalWithoutMemory : public testing::TestWithParam<Case>
{};

TEST_P(TemporalWithoutMemory, ReportsTheMemoryFailure)
{
    const MemoryLimitedRun run = LumetraTest::runWithMemoryLimit(kHeadroom, GetParam().call, [] { (void)record(); });
    if (run.state == MemoryLimitedRun::Unavailable)
        GTEST_SKIP() << LumetraTest::memoryLimitUnavailableReason();
    ASSERT_NE(run.state, MemoryLimitedRun::Threw) << "an exception left the library";
    ASSERT_EQ(run.state, MemoryLimitedRun::Returned) << "the child crashed";
    EXPECT_EQ(run.output, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Temporal, TemporalWithoutMemory,
    testing::Values(Case{"Flicker",
                         [] {
                             const Flicker f(1.0 / kRate, record(), 0, 0, 0);
                             return "spectrum " + std::to_string(f.spectrumStatus()) + ", " + std::to_string(f.size())
                                 + " samples" + (f.isOutOfMemory() ? ", out of memory" : "");
                         },
                         // The series keeps its samples (its time axis is made only when
                         // asked for); the transform is what cannot be had.
                         "spectrum 3, 4194304 samples"},
                    Case{"LightFlickermeter",
                         [] {
                             const LightFlickermeter m(kRate, record());
                             return "status " + std::to_string(m.status()) + (m.isComputed() ? ", computed" : "");
                         },
                         "status 38"},
                    Case{"FlickerStandards",
                         [] {
                             const FlickerStandards s(kRate, record());
                             return "status " + std::to_string(s.iesStatus()) + " " + std::to_string(s.ieee1789Status())
                                 + " " + std::to_string(s.svmStatus());
                         },
                         "status 38 38 38"}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
