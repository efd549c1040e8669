// PeakValleyTransitions against a plain transcription of its rules: the
// least-squares slope by the sums over the raw indices, the sign walk, the
// noise passes scanning the whole vector for neighbours, and the boundary
// turns, on random records.

#include "WithoutDebugMessages.h"

#include <lumetra/temporal/PeakValleyTransitions.h>

#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Lumetra;

namespace {

using Marks = QVector<TemporalTransitions>;

class PeakValleyReference : public LumetraTest::WithoutDebugMessages<>
{};

// The slope (N Sxy - Sx Sy) / (N Sxx - Sx^2) with x the index itself, and
// the size of its numerator's rounding (for telling a sign that rounding
// decides from one the data decides).
struct Sums {
    double slope = 0.0;
    double numeratorScale = 0.0;
};

Sums textbookSlope(const QVector<double> &y, int first, int last)
{
    const int n = last - first + 1;
    if (n <= 0)
        return {};
    double sx = 0, sy = 0, sxy = 0, sxx = 0, sAbsXy = 0, sAbsY = 0;
    for (int x = first; x <= last; ++x) {
        sx += x;
        sy += y[x];
        sxy += x * y[x];
        sxx += double(x) * x;
        sAbsXy += std::fabs(x * y[x]);
        sAbsY += std::fabs(y[x]);
    }
    return {(n * sxy - sx * sy) / (n * sxx - sx * sx), n * sAbsXy + sx * sAbsY};
}

bool flatWindow(const QVector<double> &y, int first, int last)
{
    for (int x = first + 1; x <= last; ++x) {
        if (y[x] != y[first])
            return false;
    }
    return true;
}

Marks referenceTransitions(const QVector<double> &y, int window, int &valleys, int &peaks)
{
    const int n = y.size();
    Marks t(n, TransitionNone);
    valleys = peaks = 0;
    if (n == 0)
        return t;
    QVector<int> sign(n);
    for (int i = 0; i < n; ++i)
        sign[i] = textbookSlope(y, i, std::min(i + window, n) - 1).slope < 0 ? -1 : 1;
    int prev = sign[0];
    for (int i = 0; i < n; ++i) {
        if (sign[i] != prev) {
            if (prev > 0) {
                t[i] = TransitionPeak;
                ++peaks;
            } else {
                t[i] = TransitionValley;
                ++valleys;
            }
        }
        prev = sign[i];
    }
    return t;
}

int previousOf(const Marks &t, TemporalTransitions kind, int i)
{
    for (int k = i - 1; k >= 0; --k)
        if (t[k] == kind)
            return k;
    return -1;
}

int nextOf(const Marks &t, TemporalTransitions kind, int i)
{
    for (int k = i + 1; k < t.size(); ++k)
        if (t[k] == kind)
            return k;
    return -1;
}

Marks referenceFilter(const QVector<double> &d, Marks t, double valleyNoise, double peakNoise, int &V, int &P,
                      int &passes)
{
    passes = 0;
    if (!(valleyNoise > 0) && !(peakNoise > 0))
        return t;
    bool changed = true;
    while (changed) {
        changed = false;
        ++passes;
        for (int i = 0; i < t.size(); ++i) {
            if (t[i] == TransitionPeak && peakNoise > 0) {
                const int pv = previousOf(t, TransitionValley, i), nv = nextOf(t, TransitionValley, i);
                const bool left = pv >= 0 && peakNoise > std::fabs(d[pv] - d[i]);
                const bool right = nv >= 0 && peakNoise > std::fabs(d[i] - d[nv]);
                if ((!left && !right) || P == 1 || pv < 0 || nv < 0)
                    continue;
                changed = true;
                const int pp = previousOf(t, TransitionPeak, i), np = nextOf(t, TransitionPeak, i);
                if (right && !left && np >= 0 && d[i] > d[np]) {
                    t[nv] = t[np] = TransitionNone;
                    --V, --P;
                    continue;
                }
                if (left && !right && pp >= 0 && d[i] > d[pp]) {
                    t[pv] = t[pp] = TransitionNone;
                    --V, --P;
                    continue;
                }
                t[i] = TransitionNone;
                --P;
                t[d[nv] > d[pv] ? nv : pv] = TransitionNone;
                --V;
            } else if (t[i] == TransitionValley && valleyNoise > 0 && V != 1) {
                const int pp = previousOf(t, TransitionPeak, i), np = nextOf(t, TransitionPeak, i);
                const bool left = pp >= 0 && valleyNoise > std::fabs(d[pp] - d[i]);
                const bool right = np >= 0 && valleyNoise > std::fabs(d[i] - d[np]);
                if ((!left && !right) || pp < 0 || np < 0)
                    continue;
                changed = true;
                const int nv = nextOf(t, TransitionValley, i), pv = previousOf(t, TransitionValley, i);
                if (right && !left && nv >= 0 && d[nv] > d[i]) {
                    t[nv] = t[np] = TransitionNone;
                    --V, --P;
                    continue;
                }
                if (left && !right && pv >= 0 && d[pv] > d[i]) {
                    t[pv] = t[pp] = TransitionNone;
                    --V, --P;
                    continue;
                }
                t[i] = TransitionNone;
                --V;
                t[d[pp] <= d[np] ? pp : np] = TransitionNone;
                --P;
            }
        }
    }
    return t;
}

Marks referenceBoundary(const QVector<double> &d, Marks t, double valleyNoise, double peakNoise, int &V, int &P)
{
    const int n = t.size();
    int first = 0;
    while (first < n && t[first] == TransitionNone)
        ++first;
    if (first == n)
        return t;
    int last = n - 1;
    while (t[last] == TransitionNone)
        --last;
    const TemporalTransitions firstKind = t[first], lastKind = t[last];
    const auto threshold = [&](TemporalTransitions k) { return k == TransitionValley ? valleyNoise : peakNoise; };
    if (std::fabs(d[0] - d[first]) >= threshold(firstKind)) {
        t[0] = firstKind == TransitionValley ? TransitionPeak : TransitionValley;
        ++(t[0] == TransitionPeak ? P : V);
    }
    if (std::fabs(d[last] - d[n - 1]) >= threshold(lastKind)) {
        t[n - 1] = lastKind == TransitionValley ? TransitionPeak : TransitionValley;
        ++(t[n - 1] == TransitionPeak ? P : V);
    }
    return t;
}

// Random records of several kinds: white noise, a random walk, noisy steps,
// and integer steps with plateaus (on which the sums over the raw indices are
// exact, flat windows included).
QVector<double> randomRecord(std::mt19937 &rng, int kind, int n)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> level(0, 9);
    QVector<double> y(n);
    double walk = 0.0;
    double step = 0.0;
    for (int i = 0; i < n; ++i) {
        switch (kind) {
        case 0:
            y[i] = 100.0 * u(rng);
            break;
        case 1:
            walk += u(rng);
            y[i] = walk;
            break;
        case 2:
            if (i % 37 == 0)
                step = 100.0 * (u(rng) + 1.0);
            y[i] = step + 3.0 * u(rng);
            break;
        default:
            if (i % 7 == 0)
                step = level(rng);
            y[i] = step;
            break;
        }
    }
    return y;
}

} // namespace

// The slopes paired about the window's centre give the same value as the
// sums over the raw indices, and the same sign wherever the data, not the
// rounding of those sums, decides it.
TEST_F(PeakValleyReference, SlopesAndMarksAgreeWithTheSumsOverTheIndices)
{
    std::mt19937 rng(20261224u);
    int compared = 0;
    for (int round = 0; round < 60; ++round) {
        const int kind = round % 4;
        const int n = 50 + int(rng() % 900);
        const QVector<double> y = randomRecord(rng, kind, n);
        for (int window : {2, 3, 5, 8, 13, 20}) {
            bool rounded = false; // a sign rounding decides, or a flat window of non-integer data
            for (int i = 0; i < n; ++i) {
                const int last = std::min(i + window, n) - 1;
                const Sums s = textbookSlope(y, i, last);
                const double slope = PeakValleyTransitions::leastSquaresSlope(y, i, last);
                if (last == i) {
                    EXPECT_TRUE(std::isnan(slope));
                    continue;
                }
                const bool flat = flatWindow(y, i, last);
                const double margin = 1e-12 * s.numeratorScale;
                const int nn = last - i + 1;
                const double denominator = double(nn) * nn * (double(nn) * nn - 1) / 12.0;
                const double numerator = s.slope * denominator;
                if (flat) {
                    EXPECT_EQ(slope, 0.0);
                    // Integer data: the sums are exact and give 0 too.
                    rounded = rounded || kind != 3;
                } else {
                    // The sums' own rounding bounds the difference.
                    EXPECT_NEAR(slope, s.slope, 1e-13 * s.numeratorScale / denominator + 1e-14 * std::fabs(s.slope))
                        << "kind " << kind << " window " << window << " at " << i;
                }
                rounded = rounded || (kind != 3 && std::fabs(numerator) <= margin);
            }
            if (rounded)
                continue;
            int v1 = -1, p1 = -1, v2 = -1, p2 = -1;
            const Marks got = PeakValleyTransitions::findTransitions(y, window, &v1, &p1);
            const Marks want = referenceTransitions(y, window, v2, p2);
            ASSERT_EQ(got, want) << "kind " << kind << " window " << window << " n " << n;
            EXPECT_EQ(v1, v2);
            EXPECT_EQ(p1, p2);
            ++compared;
        }
    }
    EXPECT_GT(compared, 300);
}

// The noise passes and the boundary turns give the same marks and counts as
// the rules applied by scanning the whole vector, on marks found in random
// records and on arbitrary mark vectors.
TEST_F(PeakValleyReference, NoisePassesAndBoundaryTurnsAgreeWithTheWholeVectorScan)
{
    std::mt19937 rng(7u);
    std::uniform_real_distribution<double> fraction(0.0, 0.8);
    for (int round = 0; round < 400; ++round) {
        const int kind = round % 4;
        const int n = 20 + int(rng() % 400);
        const QVector<double> y = randomRecord(rng, kind, n);
        const auto [low, high] = std::minmax_element(y.begin(), y.end());
        const double span = *high - *low;
        Marks marks;
        int v = 0, p = 0;
        if (round % 3 == 2) {
            // Arbitrary marks, not alternating, none on the end samples.
            marks = Marks(n, TransitionNone);
            for (int i = 1; i + 1 < n; ++i) {
                const unsigned r = rng() % 6;
                marks[i] = r == 0 ? TransitionValley : r == 1 ? TransitionPeak : TransitionNone;
                v += marks[i] == TransitionValley;
                p += marks[i] == TransitionPeak;
            }
        } else {
            marks = PeakValleyTransitions::findTransitions(y, 2 + int(rng() % 19), &v, &p);
        }
        const double valleyNoise = round % 5 == 0 ? 0.0 : fraction(rng) * span;
        const double peakNoise = round % 7 == 0 ? 0.0 : fraction(rng) * span;

        int v1 = v, p1 = p, v2 = v, p2 = p, passes = 0;
        const Marks got = PeakValleyTransitions::filterTransitions(y, marks, valleyNoise, peakNoise, &v1, &p1);
        const Marks want = referenceFilter(y, marks, valleyNoise, peakNoise, v2, p2, passes);
        ASSERT_EQ(got, want) << "round " << round;
        ASSERT_EQ(v1, v2) << "round " << round;
        ASSERT_EQ(p1, p2) << "round " << round;

        // Boundary thresholds above 0 (a turn already on an end sample is
        // kept as it is; none of these marks lies there unless found so).
        const double e = 0.5 * span + 1e-9;
        const Marks gotB = PeakValleyTransitions::addBoundaryTransitions(y, got, e, e, &v1, &p1);
        const Marks wantB = referenceBoundary(y, want, e, e, v2, p2);
        ASSERT_EQ(gotB, wantB) << "round " << round;
        EXPECT_EQ(v1, v2);
        EXPECT_EQ(p1, p2);
    }
}
