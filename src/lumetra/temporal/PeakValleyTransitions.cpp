#include <lumetra/temporal/PeakValleyTransitions.h>

#include <QDebug>
#include <QLoggingCategory>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Lumetra {

namespace {

// The noise passes' count goes to its own category, so that applications
// can silence it with Qt's logging rules ("lumetra.transitions.debug=false"):
// it is sent on every response-time calculation.
Q_LOGGING_CATEGORY(lcTransitions, "lumetra.transitions")

} // namespace

namespace {

// Least-squares slope of y[first ... first + count - 1] against the index.
//
// With x the index and N = count, the slope (N Sxy - Sx Sy) / (N Sxx - Sx^2)
// equals S (x - xm) y / S (x - xm)^2 about the centre xm of the stretch. The
// weights x - xm are +-(N - 1 - 2k) / 2 for the k-th sample from either end,
// so pairing the two ends gives
//     slope = 6 S_{k < N/2} (N - 1 - 2k) (y[last - k] - y[first + k]) / (N (N^2 - 1)).
// Each pair difference is exactly 0 on a flat stretch, so a flat stretch has
// slope 0 wherever it lies. The sums over the raw indices instead carry the
// rounding of products of the size of index times value, which leaves a
// residue of either sign on flat stretches of non-integer levels (turning a
// constant level into a string of false turns) and loses digits far into a
// long record. N = 1 gives 0 * inf, not a number, as the sums over the raw
// indices give 0 / 0.
inline double slopeOf(const double *y, qint64 first, qint64 count)
{
    if (count <= 0)
        return 0.0;
    const double *low = y + first;
    const double *high = y + first + count - 1;
    double sum = 0.0;
    const qint64 pairs = count / 2;
    for (qint64 k = 0; k < pairs; ++k)
        sum += double(count - 1 - 2 * k) * (high[-k] - low[k]);
    const double n = double(count);
    return sum * (6.0 / (n * (n * n - 1.0)));
}

inline int slopeSign(const double *y, qint64 first, qint64 count)
{
    return slopeOf(y, first, count) < 0.0 ? -1 : 1;
}

// Counts are kept in 64 bits while they are worked on, so that absurd counts
// passed in cannot overflow, and written back clamped.
qint64 readCount(const int *count)
{
    return count ? *count : 0;
}

void writeCount(int *count, qint64 value)
{
    if (count)
        *count = static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

int previousOf(const TemporalTransitions *t, TemporalTransitions kind, int i)
{
    for (int k = i - 1; k >= 0; --k) {
        if (t[k] == kind)
            return k;
    }
    return -1;
}

int nextOf(const TemporalTransitions *t, int n, TemporalTransitions kind, int i)
{
    for (int k = i + 1; k < n; ++k) {
        if (t[k] == kind)
            return k;
    }
    return -1;
}

TemporalTransitions opposite(TemporalTransitions kind)
{
    return kind == TransitionValley ? TransitionPeak : TransitionValley;
}

// The marked entries of a transition vector as a doubly linked list in index
// order, so that the noise passes find the previous and next turn of a kind
// by stepping over turns rather than over every sample in between (after a
// long stretch of turns is removed, a plain scan crosses it again for every
// turn that follows). Removing a turn clears its entry and unlinks it; a
// removed node keeps its forward link, which leads, through nodes removed
// later, to the first turn still marked after it.
class MarkList
{
public:
    MarkList(TemporalTransitions *t, int n)
        : m_t(t)
    {
        int count = 0;
        for (int i = 0; i < n; ++i)
            count += t[i] != TransitionNone;
        m_index.resize(count);
        m_previous.resize(count);
        m_next.resize(count);
        int k = 0;
        for (int i = 0; i < n; ++i) {
            if (t[i] != TransitionNone) {
                m_index[k] = i;
                m_previous[k] = k - 1;
                m_next[k] = k + 1 < count ? k + 1 : -1;
                ++k;
            }
        }
        m_first = count > 0 ? 0 : -1;
    }

    int index(int m) const { return m_index[m]; }
    bool live(int m) const { return m_t[m_index[m]] != TransitionNone; }
    int first() const { return m_first; }

    // The first node still marked after m (m itself may have been removed).
    int nextLive(int m) const
    {
        int k = m_next[m];
        while (k >= 0 && !live(k))
            k = m_next[k];
        return k;
    }
    // The nearest marked node of kind before or after the live node m.
    int previous(int m, TemporalTransitions kind) const
    {
        int k = m_previous[m];
        while (k >= 0 && m_t[m_index[k]] != kind)
            k = m_previous[k];
        return k;
    }
    int next(int m, TemporalTransitions kind) const
    {
        int k = m_next[m];
        while (k >= 0 && m_t[m_index[k]] != kind)
            k = m_next[k];
        return k;
    }

    void remove(int m)
    {
        m_t[m_index[m]] = TransitionNone;
        const int before = m_previous[m];
        const int after = m_next[m];
        if (before >= 0)
            m_next[before] = after;
        else
            m_first = after;
        if (after >= 0)
            m_previous[after] = before;
    }

private:
    TemporalTransitions *m_t;
    std::vector<int> m_index;
    std::vector<int> m_previous;
    std::vector<int> m_next;
    int m_first = -1;
};

// The indices [first, last] clipped to 0 ... min(data, vector) - 1; an empty
// clip gives first > last.
void clipRange(int dataSize, int vectorSize, int &first, int &last)
{
    const int n = std::min(dataSize, vectorSize);
    first = std::max(first, 0);
    last = std::min(last, n - 1);
}

struct Moments {
    qint64 count = 0;
    double sum = 0.0;
    void add(double term)
    {
        ++count;
        sum += term;
    }
    double mean() const { return count > 0 ? sum / double(count) : 0.0; }
};

// The peaks' and the valleys' sums of term(y[i], mark) over the marks
// first ... last; samples without a mark count in neither.
struct MarkMoments {
    Moments peaks;
    Moments valleys;
};

template <typename Term>
MarkMoments sumByMark(const double *y, const TemporalTransitions *t, int first, int last, Term term)
{
    MarkMoments m;
    for (int i = first; i <= last; ++i) {
        if (t[i] == TransitionPeak)
            m.peaks.add(term(y[i], TransitionPeak));
        else if (t[i] == TransitionValley)
            m.valleys.add(term(y[i], TransitionValley));
    }
    return m;
}

} // namespace

QVector<TemporalTransitions> PeakValleyTransitions::findTransitions(const QVector<double> &data, int window,
                                                                    int *valleys, int *peaks)
{
    QVector<TemporalTransitions> marks;
    qint64 valleyCount = 0;
    qint64 peakCount = 0;
    const int n = data.size();
    try {
        marks = QVector<TemporalTransitions>(n, TransitionNone);
    } catch (...) {
        // No memory for the marks: no transitions.
        writeCount(valleys, 0);
        writeCount(peaks, 0);
        return QVector<TemporalTransitions>();
    }
    if (n > 0) {
        const double *y = data.constData();
        TemporalTransitions *m = marks.data();
        const qint64 w = window;
        // The forward window holds min(window, n - i) samples.
        int previous = slopeSign(y, 0, std::min<qint64>(w, n));
        for (int i = 0; i < n; ++i) {
            const int sign = slopeSign(y, i, std::min<qint64>(w, qint64(n) - i));
            // (previous - sign) / 2: 1 (a peak) from + to -, -1 (a valley)
            // from - to +, 0 without a change. Without branches: the signs of
            // a noisy record change unpredictably.
            const int mark = (previous - sign) / 2;
            m[i] = static_cast<TemporalTransitions>(mark);
            peakCount += mark > 0;
            valleyCount += mark < 0;
            previous = sign;
        }
    }
    writeCount(valleys, valleyCount);
    writeCount(peaks, peakCount);
    return marks;
}

QVector<TemporalTransitions> PeakValleyTransitions::filterTransitions(
    const QVector<double> &data, QVector<TemporalTransitions> transitions, double valleyNoise, double peakNoise,
    int *valleys, int *peaks)
{
    qint64 v = readCount(valleys);
    qint64 p = readCount(peaks);
    const bool peakRule = peakNoise > 0.0;
    const bool valleyRule = valleyNoise > 0.0;
    // Marks of another length than the data would have the rules read data
    // that is not there: such a vector is returned as it is.
    if ((!peakRule && !valleyRule) || transitions.size() != data.size()) {
        writeCount(valleys, v);
        writeCount(peaks, p);
        return transitions;
    }

    try {
        const double *y = data.constData();
        // The result's own copy; when there is no memory for it (or for the
        // list below), the vector is still the caller's and comes back
        // unfiltered with its counts.
        TemporalTransitions *t = transitions.data();
        MarkList marks(t, transitions.size());
        int passes = 0;
        bool changed = true;
        while (changed) {
            changed = false;
            ++passes;
            // Every entry still marked, in index order; entries cleared earlier
            // in the pass are skipped, as a walk over the whole vector sees them.
            for (int m = marks.first(); m >= 0; m = marks.nextLive(m)) {
                const int i = marks.index(m);
                if (t[i] == TransitionPeak && peakRule) {
                    const int pv = marks.previous(m, TransitionValley);
                    const int nv = marks.next(m, TransitionValley);
                    const bool left = pv >= 0 && peakNoise > std::fabs(y[marks.index(pv)] - y[i]);
                    const bool right = nv >= 0 && peakNoise > std::fabs(y[i] - y[marks.index(nv)]);
                    if ((!left && !right) || p == 1 || pv < 0 || nv < 0)
                        continue;
                    changed = true;
                    const int pp = marks.previous(m, TransitionPeak);
                    const int np = marks.next(m, TransitionPeak);
                    if (right && !left && np >= 0 && y[i] > y[marks.index(np)]) {
                        marks.remove(nv);
                        marks.remove(np);
                        --v;
                        --p;
                        continue;
                    }
                    if (left && !right && pp >= 0 && y[i] > y[marks.index(pp)]) {
                        marks.remove(pv);
                        marks.remove(pp);
                        --v;
                        --p;
                        continue;
                    }
                    marks.remove(m);
                    --p;
                    marks.remove(y[marks.index(nv)] > y[marks.index(pv)] ? nv : pv);
                    --v;
                } else if (t[i] == TransitionValley && valleyRule && v != 1) {
                    const int pp = marks.previous(m, TransitionPeak);
                    const int np = marks.next(m, TransitionPeak);
                    const bool left = pp >= 0 && valleyNoise > std::fabs(y[marks.index(pp)] - y[i]);
                    const bool right = np >= 0 && valleyNoise > std::fabs(y[i] - y[marks.index(np)]);
                    if ((!left && !right) || pp < 0 || np < 0)
                        continue;
                    changed = true;
                    const int nv = marks.next(m, TransitionValley);
                    const int pv = marks.previous(m, TransitionValley);
                    if (right && !left && nv >= 0 && y[marks.index(nv)] > y[i]) {
                        marks.remove(nv);
                        marks.remove(np);
                        --v;
                        --p;
                        continue;
                    }
                    if (left && !right && pv >= 0 && y[marks.index(pv)] > y[i]) {
                        marks.remove(pv);
                        marks.remove(pp);
                        --v;
                        --p;
                        continue;
                    }
                    marks.remove(m);
                    --v;
                    marks.remove(y[marks.index(pp)] <= y[marks.index(np)] ? pp : np);
                    --p;
                }
            }
        }
        qCDebug(lcTransitions).noquote().nospace() << "Noise iterations " << passes;
        writeCount(valleys, v);
        writeCount(peaks, p);
        return transitions;
    } catch (...) {
        return transitions;
    }
}

QVector<TemporalTransitions> PeakValleyTransitions::addBoundaryTransitions(
    const QVector<double> &data, QVector<TemporalTransitions> transitions, double valleyNoise, double peakNoise,
    int *valleys, int *peaks)
{
    qint64 counts[2] = {readCount(valleys), readCount(peaks)}; // indexed by kind == TransitionPeak
    const int n = transitions.size();
    const auto finish = [&](QVector<TemporalTransitions> result) {
        writeCount(valleys, counts[0]);
        writeCount(peaks, counts[1]);
        return result;
    };
    if (n == 0 || data.size() != n)
        return finish(std::move(transitions));

    const TemporalTransitions *marks = transitions.constData();
    int first = 0;
    while (first < n && marks[first] == TransitionNone)
        ++first;
    if (first == n)
        return finish(std::move(transitions));
    int last = n - 1;
    while (marks[last] == TransitionNone)
        --last;
    const TemporalTransitions firstKind = marks[first];
    const TemporalTransitions lastKind = marks[last];

    try {
        const double *y = data.constData();
        const auto threshold = [&](TemporalTransitions kind) {
            return kind == TransitionValley ? valleyNoise : peakNoise;
        };
        // A turn on the first or last sample already is the boundary turn:
        // marking the opposite kind over it would lose it and miscount both.
        if (first > 0 && std::fabs(y[0] - y[first]) >= threshold(firstKind)) {
            transitions[0] = opposite(firstKind);
            ++counts[opposite(firstKind) == TransitionPeak];
        }
        if (last < n - 1 && std::fabs(y[last] - y[n - 1]) >= threshold(lastKind)) {
            transitions[n - 1] = opposite(lastKind);
            ++counts[opposite(lastKind) == TransitionPeak];
        }
        return finish(std::move(transitions));
    } catch (...) {
        // No memory for the result's own copy (the caller's vector is
        // unchanged): no boundary turns.
        counts[0] = readCount(valleys);
        counts[1] = readCount(peaks);
        return finish(std::move(transitions));
    }
}

double PeakValleyTransitions::leastSquaresSlope(const QVector<double> &data, int first, int last)
{
    const qint64 from = std::max<qint64>(first, 0);
    const qint64 to = std::min<qint64>(last, qint64(data.size()) - 1);
    return slopeOf(data.constData(), from, to - from + 1);
}

bool PeakValleyTransitions::isNoisy(const QVector<double> &data, double noise, int i, int j)
{
    const int n = data.size();
    if (i < 0 || j < 0 || i >= n || j >= n)
        return false;
    return noise > std::fabs(data[i] - data[j]);
}

double PeakValleyTransitions::intersect(double a, double b, double c)
{
    const double span = b - a;
    return span == 0.0 ? 0.0 : (c - a) / span;
}

int PeakValleyTransitions::findIndex(const QVector<TemporalTransitions> &transitions, TemporalTransitions kind, int n)
{
    if (n < 1)
        return -1;
    int seen = 0;
    const int size = transitions.size();
    for (int i = 0; i < size; ++i) {
        if (transitions[i] == kind && ++seen == n)
            return i;
    }
    return -1;
}

int PeakValleyTransitions::findNext(const QVector<TemporalTransitions> &transitions, TemporalTransitions kind, int i)
{
    const int size = transitions.size();
    if (qint64(i) + 1 >= size)
        return -1;
    return nextOf(transitions.constData(), size, kind, std::max(i, -1));
}

int PeakValleyTransitions::findPrevious(const QVector<TemporalTransitions> &transitions, TemporalTransitions kind,
                                        int i)
{
    if (i >= transitions.size() || i < 1)
        return -1;
    return previousOf(transitions.constData(), kind, i);
}

double PeakValleyTransitions::mean(const QVector<double> &data, QVector<TemporalTransitions> transitions, int first,
                                   int last, double &peakMean, double &valleyMean)
{
    double valley = 0.0;
    double peak = 0.0;
    if (!range(data, std::move(transitions), first, last, valley, peak))
        return 0.0;
    peakMean = peak;
    valleyMean = valley;
    return (peak + valley) / 2.0;
}

bool PeakValleyTransitions::range(const QVector<double> &data, QVector<TemporalTransitions> transitions, int first,
                                  int last, double &valleyMean, double &peakMean)
{
    if (last < first)
        return false;
    clipRange(data.size(), transitions.size(), first, last);
    const double *y = data.constData();
    const TemporalTransitions *t = transitions.constData();
    const MarkMoments m = sumByMark(y, t, first, last, [](double value, TemporalTransitions) { return value; });
    valleyMean = m.valleys.mean();
    peakMean = m.peaks.mean();
    return true;
}

void PeakValleyTransitions::standardDeviation(const QVector<double> &data, QVector<TemporalTransitions> transitions,
                                              int first, int last, double &valleySD, double &peakSD)
{
    double valleyMean = 0.0;
    double peakMean = 0.0;
    if (!range(data, transitions, first, last, valleyMean, peakMean))
        return;
    clipRange(data.size(), transitions.size(), first, last);
    const double *y = data.constData();
    const TemporalTransitions *t = transitions.constData();
    const MarkMoments m = sumByMark(y, t, first, last, [&](double value, TemporalTransitions mark) {
        const double centre = mark == TransitionPeak ? peakMean : valleyMean;
        return (value - centre) * (value - centre);
    });
    valleySD = std::sqrt(m.valleys.mean());
    peakSD = std::sqrt(m.peaks.mean());
}

double PeakValleyTransitions::standardDeviationPeakToValley(
    const QVector<double> &data, QVector<TemporalTransitions> transitions, int first, int last)
{
    if (last < first)
        return 0.0;
    clipRange(data.size(), transitions.size(), first, last);
    const double *y = data.constData();
    const TemporalTransitions *t = transitions.constData();
    // The differences between successive peak values and between successive
    // valley values. The previous value starts at -1, which stands for "no
    // earlier peak or valley": a level of exactly -1 therefore also counts as
    // none, as stored results and callers of this statistic expect.
    constexpr double kNone = -1.0;
    const auto walk = [&](auto &&visit) {
        double lastPeak = kNone;
        double lastValley = kNone;
        for (int i = first; i <= last; ++i) {
            const double value = y[i];
            if (t[i] == TransitionPeak) {
                if (lastPeak != kNone)
                    visit(std::fabs(value - lastPeak));
                lastPeak = value;
            } else if (t[i] == TransitionValley) {
                if (lastValley != kNone)
                    visit(std::fabs(lastValley - value));
                lastValley = value;
            }
        }
    };
    Moments differences;
    walk([&](double difference) { differences.add(difference); });
    const double average = differences.mean();
    Moments squares;
    walk([&](double difference) { squares.add((difference - average) * (difference - average)); });
    return std::sqrt(squares.mean());
}

} // namespace Lumetra
