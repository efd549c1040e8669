// The rise and fall times of ResponseTimeEditor against a plain
// transcription of the edge scans, on random stepped records with zone
// limits anywhere in 0 ... 1 and, through setStepResponseZoneLimits, one of
// them in -0.5 ... 1.5.

#include "WithoutDebugMessages.h"

#include <lumetra/temporal/PeakValleyTransitions.h>
#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/Temporal.h>

#include <QSharedPointer>
#include <QVector>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Lumetra;

namespace {

class ResponseTimeReference : public LumetraTest::WithoutDebugMessages<>
{};

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct EdgeTimes {
    bool measured = false;
    double low = kNone, high = kNone; // crossing indices; kNone: not found
};

// The level at the fraction z of the step; levels within rounding of the
// peak or the base are those sample values (limits of 1 and 0).
double level(double z, double g, double base)
{
    const double l = z * (g - base) + base;
    const double tolerance = 4.0 * std::numeric_limits<double>::epsilon() * (std::fabs(g) + std::fabs(base));
    return std::fabs(l - g) <= tolerance ? g : std::fabs(l - base) <= tolerance ? base : l;
}

double crossing(const QVector<double> &d, int a, int b, double level)
{
    return a + PeakValleyTransitions::intersect(d[a], d[b], level) * (b - a);
}

// From the peak, a scan that stops on the peak itself crosses there only at
// the peak's own level: the segment beyond it belongs to the other edge.
double crossingFromPeak(const QVector<double> &d, int p, int j, int other, double level)
{
    if (j == p)
        return d[p] == level ? p : kNone;
    return crossing(d, j, other, level);
}

// The scans of the two transition modes as stated. From the valley (mode 1)
// a level that no sample reaches is placed at the valley (the lower one) or
// at the peak (the upper one). From the peak (mode 2) a scan that finds no
// sample at its level leaves the edge unmeasured (rise or fall 0, crossing
// time -1); with limits in 0 ... 1 that happens only for a peak below its
// valley.
EdgeTimes rising(int mode, const QVector<double> &d, int pv, int p, double low, double high)
{
    EdgeTimes e;
    if (mode == 1) {
        int j = pv + 1;
        while (j <= p && !(d[j] >= low))
            ++j;
        e.low = j <= p ? crossing(d, j - 1, j, low) : pv;
        while (j <= p && !(d[j] >= high))
            ++j;
        e.high = j <= p ? crossing(d, j - 1, j, high) : p;
    } else {
        int j = p;
        while (j >= pv && !(d[j] <= high))
            --j;
        e.high = j >= pv ? crossingFromPeak(d, p, j, j + 1, high) : kNone;
        while (j >= pv && !(d[j] <= low))
            --j;
        e.low = j >= pv ? crossingFromPeak(d, p, j, j + 1, low) : kNone;
    }
    e.measured = !std::isnan(e.low) && !std::isnan(e.high);
    return e;
}

EdgeTimes falling(int mode, const QVector<double> &d, int p, int nv, double low, double high)
{
    EdgeTimes e;
    if (mode == 1) {
        int j = nv - 1;
        while (j >= p && !(d[j] >= low))
            --j;
        e.low = j >= p ? crossing(d, j, j + 1, low) : nv;
        while (j >= p && !(d[j] >= high))
            --j;
        e.high = j >= p ? crossing(d, j, j + 1, high) : p;
    } else {
        int j = p;
        while (j <= nv && !(d[j] <= high))
            ++j;
        e.high = j <= nv ? crossingFromPeak(d, p, j, j - 1, high) : kNone;
        while (j <= nv && !(d[j] <= low))
            ++j;
        e.low = j <= nv ? crossingFromPeak(d, p, j, j - 1, low) : kNone;
    }
    e.measured = !std::isnan(e.low) && !std::isnan(e.high);
    return e;
}

// Steps between random levels with random ramps and a little noise; the
// first and last samples are kept off the turns so that the mode-2 scans
// stay inside the record.
QVector<double> steppedRecord(std::mt19937 &rng)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    QVector<double> y;
    y << 5.0 << 5.0;
    double level = 5.0;
    const int steps = 2 + int(rng() % 5);
    for (int s = 0; s < steps; ++s) {
        const double target = s % 2 == 0 ? 60.0 + 40.0 * u(rng) : 20.0 * u(rng);
        const int ramp = 2 + int(rng() % 12);
        for (int k = 1; k <= ramp; ++k)
            y << level + (target - level) * std::pow(double(k) / ramp, 0.5 + u(rng)) + 0.3 * (u(rng) - 0.5);
        level = target;
        const int hold = 3 + int(rng() % 10);
        for (int k = 0; k < hold; ++k)
            y << level + 0.3 * (u(rng) - 0.5);
    }
    y << level << level;
    return y;
}

} // namespace

TEST_F(ResponseTimeReference, EdgeTimesAgreeWithTheScansOfBothModes)
{
    std::mt19937 rng(12u);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int measured = 0;
    for (int round = 0; round < 300; ++round) {
        const double dt = 0.001;
        const QVector<double> samples = steppedRecord(rng);
        ResponseTimeEditor editor;
        editor.setTemporal(QSharedPointer<Temporal>::create(dt, samples, 0, 0));
        // Limits anywhere in 0 ... 1, lower above upper included; in two of
        // three rounds one of them beyond (the pair setter stores the second
        // value unchecked when the first is in range, and the first when the
        // second is).
        double lower = round % 10 == 0 ? 0.0 : u(rng);
        double upper = round % 10 == 1 ? 1.0 : u(rng);
        if (round % 3 == 1)
            lower = -0.5 + 2.0 * u(rng);
        else if (round % 3 == 2)
            upper = -0.5 + 2.0 * u(rng);
        editor.setStepResponseZoneLimits(lower, upper);
        const double zl = editor.stepResponseZoneLowerLimit();
        const double zu = editor.stepResponseZoneUpperLimit();
        const QVector<double> d = editor.filteredData();
        for (int peak = 1; peak <= editor.peaks(); ++peak) {
            int pv = -1, nv = -1;
            const int p = editor.findPeakValleyIndices(peak, pv, nv);
            ASSERT_GE(p, 0);
            if (p == 0 || p == d.size() - 1)
                continue;
            for (int mode : {1, 2}) {
                double rise = -1, fall = -1;
                ResponseTimeZone zone;
                editor.responseTime(static_cast<TemporalTransitionMode>(mode), peak, rise, fall, &zone);
                const double g = d[p];
                const auto where = [&] {
                    return testing::Message()
                        << "round " << round << " peak " << peak << " mode " << mode << " zl " << zl << " zu " << zu;
                };
                if (pv >= 0) {
                    const double base = d[pv];
                    const EdgeTimes e = rising(mode, d, pv, p, level(zl, g, base), level(zu, g, base));
                    EXPECT_NEAR(rise, e.measured ? std::fabs(e.high - e.low) * dt : 0.0, 1e-12) << where();
                    EXPECT_NEAR(zone.riseLowTime, !std::isnan(e.low) ? e.low * dt : -1.0, 1e-12) << where();
                    EXPECT_NEAR(zone.riseHighTime, !std::isnan(e.high) ? e.high * dt : -1.0, 1e-12) << where();
                    measured += e.measured;
                }
                if (nv >= 0) {
                    const double base = d[nv];
                    const EdgeTimes e = falling(mode, d, p, nv, level(zl, g, base), level(zu, g, base));
                    EXPECT_NEAR(fall, e.measured ? std::fabs(e.low - e.high) * dt : 0.0, 1e-12) << where();
                    EXPECT_NEAR(zone.fallLowTime, !std::isnan(e.low) ? e.low * dt : -1.0, 1e-12) << where();
                    EXPECT_NEAR(zone.fallHighTime, !std::isnan(e.high) ? e.high * dt : -1.0, 1e-12) << where();
                    measured += e.measured;
                }
            }
        }
    }
    EXPECT_GT(measured, 500);
}
