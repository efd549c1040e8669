// One response-time editor driven from several threads at once: setters and
// updates race each other while readers measure. Nothing may race (the suite
// runs under ThreadSanitizer), and once the threads are done the results
// must be those of a single-threaded run with the same final settings.

#include "WithoutDebugMessages.h"

#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/Temporal.h>

#include <QSharedPointer>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

using namespace Lumetra;

namespace {

using LumetraTest::dropDebugMessages;

// Square display steps with exponential edges and a little noise.
QSharedPointer<Temporal> steps(int n, int period, double tau, uint32_t seed)
{
    QVector<double> v(n);
    uint32_t state = seed;
    double level = 0;
    for (int i = 0; i < n; ++i) {
        const double target = (i / (period / 2)) % 2 ? 100.0 : 2.0;
        level += (target - level) * (1 - std::exp(-1.0 / tau));
        state = state * 1664525u + 1013904223u;
        v[i] = level + 0.3 * (static_cast<double>(state >> 8) / (1 << 24) - 0.5);
    }
    return QSharedPointer<Temporal>::create(1e-4, v, 0, 0);
}

struct Outcome {
    QVector<double> filtered;
    QVector<TemporalTransitions> marks;
    double minimum, maximum;
    int minimumIndex, maximumIndex, peaks, valleys;
    std::vector<double> times;
};

Outcome outcomeOf(const ResponseTimeEditor &editor)
{
    Outcome o{editor.filteredData(), editor.transitions(),  editor.minimum(),
              editor.maximum(),      editor.minimumIndex(), editor.maximumIndex(),
              editor.peaks(),        editor.valleys(),      {}};
    for (int peak = 1; peak <= o.peaks; ++peak) {
        for (TemporalTransitionMode mode : {TransitionFromValley, TransitionFromPeak}) {
            double rise = 0;
            double fall = 0;
            editor.responseTime(mode, peak, rise, fall, nullptr);
            o.times.push_back(rise);
            o.times.push_back(fall);
        }
    }
    return o;
}

void expectSame(const Outcome &a, const Outcome &b)
{
    EXPECT_EQ(a.filtered, b.filtered);
    EXPECT_EQ(a.marks, b.marks);
    EXPECT_EQ(a.minimum, b.minimum);
    EXPECT_EQ(a.maximum, b.maximum);
    EXPECT_EQ(a.minimumIndex, b.minimumIndex);
    EXPECT_EQ(a.maximumIndex, b.maximumIndex);
    EXPECT_EQ(a.peaks, b.peaks);
    EXPECT_EQ(a.valleys, b.valleys);
    EXPECT_EQ(a.times, b.times);
}

TEST(ResponseTimeEditorConcurrency, RacingSettersEndWithTheResultsOfTheFinalSettings)
{
    const QtMessageHandler previous = qInstallMessageHandler(dropDebugMessages);
    const QSharedPointer<Temporal> series[] = {steps(20000, 4000, 8, 1u), steps(16000, 2000, 3, 2u)};
    ResponseTimeEditor editor;
    editor.setTemporal(series[0]);

    constexpr int kWriters = 4;
    constexpr int kReaders = 2;
    constexpr int kOperations = 60;
    std::atomic<int> writersDone{0};
    std::atomic<int> badReads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            uint32_t state = 7919u * static_cast<uint32_t>(w + 1);
            for (int k = 0; k < kOperations; ++k) {
                state = state * 1664525u + 1013904223u;
                const uint32_t r = state >> 8;
                switch (r % 10) {
                case 0:
                    editor.setNoiseLevel(0.02 * (r % 20));
                    break;
                case 1:
                    editor.setSlide(2 + static_cast<int>(r % 6));
                    break;
                case 2:
                    editor.setMode(static_cast<ResponseTimeMode>(r % 2));
                    break;
                case 3:
                    editor.setCurrentFilter(static_cast<ResponseTimeFilter>(r % 2));
                    break;
                case 4:
                    editor.setLimitsEnabled(r % 2);
                    break;
                case 5:
                    editor.setLevelLowerLimit(0.05 * (r % 4));
                    break;
                case 6:
                    editor.setLevelUpperLimit(1.0 - 0.05 * (r % 4));
                    break;
                case 7:
                    editor.setTemporal(series[r % 2]);
                    break;
                case 8:
                    editor.setStepResponseZoneLimits(0.1 + 0.05 * (r % 3), 0.9 - 0.05 * (r % 3));
                    break;
                default:
                    editor.update();
                    break;
                }
            }
            ++writersDone;
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&] {
            while (writersDone.load() < kWriters) {
                const QVector<TemporalTransitions> marks = editor.transitions();
                const QVector<double> filtered = editor.filteredData();
                if (!marks.isEmpty() && marks.size() != 20000 && marks.size() != 16000)
                    ++badReads;
                double rise = -1;
                double fall = -1;
                ResponseTimeZone zone;
                editor.responseTime(TransitionFromPeak, 1 + editor.peaks() / 2, rise, fall, &zone);
                double response = -1;
                double low = -1;
                double high = -1;
                editor.manualResponseTime(0.01, 0.5, response, low, high);
                int before = 0;
                int after = 0;
                editor.findPeakValleyIndices(1, before, after);
                if (!(rise >= 0) || !(fall >= 0) || !(response >= 0) || std::isnan(editor.correction(0.01))
                    || std::isnan(editor.contrast()))
                    ++badReads;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(badReads.load(), 0);

    // A single-threaded editor with the final settings.
    ResponseTimeEditor reference;
    reference.setNoiseLevel(editor.noiseLevel());
    reference.setSlide(editor.slide());
    reference.setMode(editor.mode());
    reference.setCurrentFilter(editor.currentFilter());
    reference.setLimitsEnabled(editor.isLimitsEnabled());
    reference.setLevelLowerLimit(editor.levelLowerLimit());
    reference.setLevelUpperLimit(editor.levelUpperLimit());
    reference.setStepResponseZoneLimits(editor.stepResponseZoneLowerLimit(), editor.stepResponseZoneUpperLimit());
    ASSERT_EQ(reference.stepResponseZoneLowerLimit(), editor.stepResponseZoneLowerLimit());
    ASSERT_EQ(reference.stepResponseZoneUpperLimit(), editor.stepResponseZoneUpperLimit());
    reference.setTemporal(editor.temporal());
    expectSame(outcomeOf(editor), outcomeOf(reference));
    qInstallMessageHandler(previous);
}

// Updates that cancel each other: whichever calculation stores its results,
// they are whole (marks and counts of one calculation). Between two
// calculations the marks may read cleared, as a calculation gives up the
// earlier ones first.
TEST(ResponseTimeEditorConcurrency, CancelledCalculationsLeaveWholeResults)
{
    const QtMessageHandler previous = qInstallMessageHandler(dropDebugMessages);
    ResponseTimeEditor editor;
    editor.setTemporal(steps(60000, 6000, 5, 3u));
    const Outcome single = outcomeOf(editor);
    ASSERT_EQ(single.peaks, 10);

    std::vector<std::thread> threads;
    std::atomic<int> torn{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int k = 0; k < 25; ++k) {
                editor.update();
                const QVector<TemporalTransitions> marks = editor.transitions();
                const int peaks = static_cast<int>(std::count(marks.begin(), marks.end(), TransitionPeak));
                if (peaks != single.peaks && !marks.isEmpty())
                    ++torn;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    expectSame(outcomeOf(editor), single);
    qInstallMessageHandler(previous);
}

} // namespace
