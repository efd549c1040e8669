// Response-time hot paths against plain reference loops.
//
// BM_FindTransitions marks the turns of a noisy display-step record of the
// second argument's length with the forward least-squares slope over the
// first argument's window (2 or 20 samples). Its baseline computes the same
// forward slopes window by window as plainly as possible, with the textbook
// sums over the sample indices, (N Sxy - Sx Sy) / (N Sxx - Sx^2), and marks
// the sign changes the same way.
//
// BM_ResponseTimePipeline runs ResponseTimeEditor::update() in manual mode
// with the moving average (window 5) and the limit filter on 10^6 samples,
// slide 2: filtering, extremes, marks, noise passes and boundary turns. Its
// baseline is the same work without the noise passes, each step one plain
// loop: forward moving average, clamp, extremes, slope signs. The counter
// "peak_copies" is the most memory the update held beyond the series, in
// copies of the series (8 bytes a sample), read from the process's peak
// resident size (Linux; 0 elsewhere).
//
// BM_ResponseTime measures the rise and fall of one marked step (the middle
// one of the record) in each transition mode; its baseline finds the same
// peak and valleys by scanning the marks and runs the same crossing scans.
//
// BM_ResponseTimeEveryPeak measures every marked step of a 100 Hz sine
// sampled at 10 kHz (10^5 and 10^6 samples: 1000 and 10000 peaks) as the
// lumetra program does, responseTime and findPeakValleyIndices for each
// peak. Its reference BM_ResponseTimeEveryPeak_Update is the editor's
// update() on the same series, which is linear in the record: the ratio
// stays about constant between the two lengths when the measurements of
// all peaks together are linear too.

#include <lumetra/filters/IDigitalFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>
#include <lumetra/temporal/PeakValleyTransitions.h>
#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/Temporal.h>

#include <QSharedPointer>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace Lumetra;

namespace {

constexpr double kInterval = 1e-5;
constexpr int kStepPeriod = 20000;

void dropDebugMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg)
        qt_message_output(type, context, message);
}

// Square display steps between 2 and 100 with exponential edges (time
// constant 30 samples) and uniform noise of +-0.3.
QVector<double> displaySteps(int n)
{
    QVector<double> v(n);
    uint32_t state = 12345u;
    double level = 2.0;
    const double follow = 1.0 - std::exp(-1.0 / 30.0);
    for (int i = 0; i < n; ++i) {
        const double target = (i / (kStepPeriod / 2)) % 2 ? 100.0 : 2.0;
        level += (target - level) * follow;
        state = state * 1664525u + 1013904223u;
        v[i] = level + 0.6 * (static_cast<double>(state >> 8) / (1 << 24) - 0.5);
    }
    return v;
}

void BM_FindTransitions(benchmark::State &state)
{
    const int window = int(state.range(0));
    const QVector<double> data = displaySteps(int(state.range(1)));
    for (auto _ : state) {
        int valleys = 0;
        int peaks = 0;
        benchmark::DoNotOptimize(PeakValleyTransitions::findTransitions(data, window, &valleys, &peaks));
        benchmark::DoNotOptimize(valleys + peaks);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_FindTransitions)->Args({2, 100000})->Args({20, 100000})->Args({2, 1000000})->Args({20, 1000000});

// The forward slope of each window from its plain sums, and the sign changes.
void BM_FindTransitions_Baseline(benchmark::State &state)
{
    const int window = int(state.range(0));
    const QVector<double> data = displaySteps(int(state.range(1)));
    const int n = data.size();
    const double *y = data.constData();
    for (auto _ : state) {
        QVector<TemporalTransitions> marks(n, TransitionNone);
        int valleys = 0;
        int peaks = 0;
        int previous = 0;
        for (int i = 0; i < n; ++i) {
            const int last = std::min(i + window, n) - 1;
            const double count = last - i + 1;
            double sx = 0, sy = 0, sxy = 0, sxx = 0;
            for (int x = i; x <= last; ++x) {
                sx += x;
                sy += y[x];
                sxy += x * y[x];
                sxx += double(x) * x;
            }
            const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
            const int sign = slope < 0 ? -1 : 1;
            if (i == 0)
                previous = sign;
            if (sign != previous) {
                if (previous > 0) {
                    marks[i] = TransitionPeak;
                    ++peaks;
                } else {
                    marks[i] = TransitionValley;
                    ++valleys;
                }
            }
            previous = sign;
        }
        benchmark::DoNotOptimize(marks);
        benchmark::DoNotOptimize(valleys + peaks);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_FindTransitions_Baseline)->Args({2, 100000})->Args({20, 100000})->Args({2, 1000000})->Args({20, 1000000});

// Resident memory in bytes: the current size, and the peak since the last
// resetPeak() (Linux: VmRSS, VmHWM of /proc/self/status). 0 when unknown.
long long statusBytes(const char *key)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long long kb = 0;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, key, length) == 0) {
            std::sscanf(line + length, " %lld", &kb);
            break;
        }
    }
    std::fclose(status);
    return kb * 1024;
}

bool resetPeak()
{
    std::FILE *clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear)
        return false;
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

void BM_ResponseTimePipeline(benchmark::State &state)
{
    const QtMessageHandler previous = qInstallMessageHandler(dropDebugMessages);
    const int n = int(state.range(0));
    const QSharedPointer<Temporal> series = QSharedPointer<Temporal>::create(kInterval, displaySteps(n), 0, 0);
    ResponseTimeEditor editor;
    editor.setAutoUpdate(false);
    editor.setTemporal(series);
    editor.setMode(ResponseTimeManual);
    editor.setCurrentFilter(ResponseTimeFilterMovingAverage);
    editor.setLimitsEnabled(true);
    editor.setLevelUpperLimit(0.98);
    editor.update();
    double peakCopies = 0;
    for (auto _ : state) {
        const bool measure = resetPeak();
        const long long before = statusBytes("VmRSS:");
        editor.update();
        if (measure) {
            const double copies = double(statusBytes("VmHWM:") - before) / (sizeof(double) * double(n));
            peakCopies = std::max(peakCopies, copies);
        }
    }
    if (editor.peaks() != n / kStepPeriod)
        state.SkipWithError("unexpected number of steps");
    state.counters["peak_copies"] = peakCopies;
    state.SetItemsProcessed(state.iterations() * n);
    qInstallMessageHandler(previous);
}
BENCHMARK(BM_ResponseTimePipeline)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Moving average, clamp, extremes and slope signs, one plain loop each.
void BM_ResponseTimePipeline_Baseline(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QVector<double> input = displaySteps(n);
    constexpr int kWindow = 5;
    for (auto _ : state) {
        QVector<double> smooth(n);
        const double *x = input.constData();
        for (int i = 0; i < n; ++i) {
            const int last = std::min(n, i + kWindow);
            double sum = 0.0;
            for (int j = i; j < last; ++j)
                sum += x[j];
            smooth[i] = sum / (last - i);
        }
        double low = smooth[0];
        double high = smooth[0];
        for (double v : qAsConst(smooth)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const double top = low + 0.98 * (high - low);
        QVector<double> clamped(n);
        for (int i = 0; i < n; ++i)
            clamped[i] = std::min(smooth[i], top);
        double minimum = clamped[0];
        double maximum = clamped[0];
        int minimumIndex = 0;
        int maximumIndex = 0;
        for (int i = 1; i < n; ++i) {
            if (clamped[i] < minimum) {
                minimum = clamped[i];
                minimumIndex = i;
            } else if (clamped[i] > maximum) {
                maximum = clamped[i];
                maximumIndex = i;
            }
        }
        QVector<TemporalTransitions> marks(n, TransitionNone);
        const double *y = clamped.constData();
        int previous = y[1] - y[0] < 0 ? -1 : 1;
        for (int i = 0; i + 1 < n; ++i) {
            const int sign = y[i + 1] - y[i] < 0 ? -1 : 1;
            if (sign != previous)
                marks[i] = previous > 0 ? TransitionPeak : TransitionValley;
            previous = sign;
        }
        benchmark::DoNotOptimize(marks);
        benchmark::DoNotOptimize(minimumIndex + maximumIndex);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResponseTimePipeline_Baseline)->Arg(1000000)->Unit(benchmark::kMillisecond);

// An editor that has marked the steps of n samples (automatic mode).
struct MarkedSteps {
    explicit MarkedSteps(int n)
    {
        const QtMessageHandler previous = qInstallMessageHandler(dropDebugMessages);
        series = QSharedPointer<Temporal>::create(kInterval, displaySteps(n), 0, 0);
        editor.setTemporal(series);
        qInstallMessageHandler(previous);
    }
    QSharedPointer<Temporal> series;
    ResponseTimeEditor editor;
};

void BM_ResponseTime(benchmark::State &state)
{
    const MarkedSteps steps(int(state.range(0)));
    const int peak = steps.editor.peaks() / 2;
    const auto mode = static_cast<TemporalTransitionMode>(state.range(1));
    for (auto _ : state) {
        double rise = 0;
        double fall = 0;
        ResponseTimeZone zone;
        steps.editor.responseTime(mode, peak, rise, fall, &zone);
        benchmark::DoNotOptimize(rise + fall);
    }
}
BENCHMARK(BM_ResponseTime)->Args({1000000, TransitionFromValley})->Args({1000000, TransitionFromPeak});

// The k-th peak and its valleys found by scanning, then the crossing scans
// of the chosen mode at 10 % and 90 %.
void BM_ResponseTime_Baseline(benchmark::State &state)
{
    const MarkedSteps steps(int(state.range(0)));
    const int wanted = steps.editor.peaks() / 2;
    const bool fromValley = state.range(1) == TransitionFromValley;
    const QVector<double> data = steps.editor.filteredData();
    const QVector<TemporalTransitions> marks = steps.editor.transitions();
    const double *y = data.constData();
    const TemporalTransitions *t = marks.constData();
    const int n = marks.size();
    const auto crossing = [&](int a, int b, double level) {
        const double span = y[b] - y[a];
        return a + (span == 0 ? 0 : (level - y[a]) / span) * (b - a);
    };
    for (auto _ : state) {
        int p = -1;
        for (int i = 0, seen = 0; i < n; ++i) {
            if (t[i] == TransitionPeak && ++seen == wanted) {
                p = i;
                break;
            }
        }
        int pv = p - 1;
        while (pv >= 0 && t[pv] != TransitionValley)
            --pv;
        int nv = p + 1;
        while (nv < n && t[nv] != TransitionValley)
            ++nv;
        const double g = y[p];
        double rise = 0;
        double fall = 0;
        {
            const double low = 0.1 * (g - y[pv]) + y[pv];
            const double high = 0.9 * (g - y[pv]) + y[pv];
            int j = fromValley ? pv + 1 : p;
            double tLow = 0;
            double tHigh = 0;
            if (fromValley) {
                while (j <= p && y[j] < low)
                    ++j;
                tLow = crossing(j - 1, j, low);
                while (j <= p && y[j] < high)
                    ++j;
                tHigh = crossing(j - 1, j, high);
            } else {
                while (j >= pv && y[j] > high)
                    --j;
                tHigh = crossing(j, j + 1, high);
                while (j >= pv && y[j] > low)
                    --j;
                tLow = crossing(j, j + 1, low);
            }
            rise = std::fabs(tHigh - tLow) * kInterval;
        }
        {
            const double low = 0.1 * (g - y[nv]) + y[nv];
            const double high = 0.9 * (g - y[nv]) + y[nv];
            double tLow = 0;
            double tHigh = 0;
            if (fromValley) {
                int j = nv - 1;
                while (j >= p && y[j] < low)
                    --j;
                tLow = crossing(j, j + 1, low);
                while (j >= p && y[j] < high)
                    --j;
                tHigh = crossing(j, j + 1, high);
            } else {
                int j = p;
                while (j <= nv && y[j] > high)
                    ++j;
                tHigh = crossing(j - 1, j, high);
                while (j <= nv && y[j] > low)
                    ++j;
                tLow = crossing(j - 1, j, low);
            }
            fall = std::fabs(tLow - tHigh) * kInterval;
        }
        benchmark::DoNotOptimize(rise + fall);
    }
}
BENCHMARK(BM_ResponseTime_Baseline)->Args({1000000, TransitionFromValley})->Args({1000000, TransitionFromPeak});

// A 100 Hz sine between 0 and 2 at 10 kHz.
QSharedPointer<Temporal> sineSeries(int n)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 1.0 + std::sin(2.0 * M_PI * 100.0 * i * 1e-4);
    return QSharedPointer<Temporal>::create(1e-4, v, 0, 0);
}

void BM_ResponseTimeEveryPeak(benchmark::State &state)
{
    const QtMessageHandler previous = qInstallMessageHandler(dropDebugMessages);
    ResponseTimeEditor editor;
    editor.setTemporal(sineSeries(int(state.range(0))));
    const int peaks = editor.peaks();
    for (auto _ : state) {
        double total = 0;
        for (int peak = 1; peak <= peaks; ++peak) {
            double rise = 0;
            double fall = 0;
            ResponseTimeZone zone;
            editor.responseTime(TransitionFromValley, peak, rise, fall, &zone);
            int before = -1;
            int after = -1;
            total += editor.findPeakValleyIndices(peak, before, after) + rise + fall;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["peaks"] = peaks;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qInstallMessageHandler(previous);
}
BENCHMARK(BM_ResponseTimeEveryPeak)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ResponseTimeEveryPeak_Update(benchmark::State &state)
{
    const QtMessageHandler previous = qInstallMessageHandler(dropDebugMessages);
    ResponseTimeEditor editor;
    editor.setTemporal(sineSeries(int(state.range(0))));
    for (auto _ : state) {
        editor.update();
        benchmark::DoNotOptimize(editor.peaks());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qInstallMessageHandler(previous);
}
BENCHMARK(BM_ResponseTimeEveryPeak_Update)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
