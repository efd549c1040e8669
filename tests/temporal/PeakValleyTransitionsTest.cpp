// Peak and valley marks of a waveform: the slope-sign rule, the noise passes,
// the boundary turns, the searches and the statistics.

#include <lumetra/temporal/PeakValleyTransitions.h>

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Lumetra;

namespace {

using Marks = QVector<TemporalTransitions>;

constexpr TemporalTransitions V = TransitionValley;
constexpr TemporalTransitions P = TransitionPeak;
constexpr TemporalTransitions o = TransitionNone;

QStringList g_messages;
QStringList g_categories;

void captureMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    g_categories << QString::fromLatin1(context.category);
}

// Collects the debug messages sent while it lives.
class MessageCapture
{
public:
    MessageCapture()
    {
        g_messages.clear();
        g_categories.clear();
        m_previous = qInstallMessageHandler(captureMessage);
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return g_messages; }
    QStringList categories() const { return g_categories; }

private:
    QtMessageHandler m_previous = nullptr;
};

QVector<double> noisyValues(int n, uint32_t seed)
{
    QVector<double> v(n);
    uint32_t state = seed;
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        v[i] = 50 + 30 * std::sin(0.05 * i) + (static_cast<double>(state >> 8) / (1 << 24) - 0.5);
    }
    return v;
}

int count(const Marks &marks, TemporalTransitions kind)
{
    return static_cast<int>(std::count(marks.begin(), marks.end(), kind));
}

TEST(PeakValleyTransitions, MarksTheTurnsOfARiseAndFall)
{
    const QVector<double> data{0, 1, 2, 3, 2, 1, 0, 1, 2};
    int valleys = -5;
    int peaks = -5;
    const Marks marks = PeakValleyTransitions::findTransitions(data, 2, &valleys, &peaks);
    EXPECT_EQ(marks, (Marks{o, o, o, P, o, o, V, o, o}));
    EXPECT_EQ(valleys, 1);
    EXPECT_EQ(peaks, 1);
    // Null count pointers are allowed.
    EXPECT_EQ(PeakValleyTransitions::findTransitions(data, 2, nullptr, nullptr), marks);
}

TEST(PeakValleyTransitions, WindowsBelowTwoAndEmptyDataFindNothing)
{
    const QVector<double> data{0, 1, 2, 3, 2, 1, 0, 1, 2};
    for (int window : {1, 0, -3, INT_MIN}) {
        int valleys = 7;
        int peaks = 7;
        const Marks marks = PeakValleyTransitions::findTransitions(data, window, &valleys, &peaks);
        EXPECT_EQ(marks, Marks(data.size(), o)) << window;
        EXPECT_EQ(valleys + peaks, 0) << window;
    }
    int valleys = 7;
    int peaks = 7;
    EXPECT_TRUE(PeakValleyTransitions::findTransitions({}, 2, &valleys, &peaks).isEmpty());
    EXPECT_EQ(valleys + peaks, 0);
    // A window far longer than the data (and one that would overflow i + window).
    EXPECT_EQ(PeakValleyTransitions::findTransitions(data, INT_MAX, nullptr, nullptr).size(), data.size());
}

// The sums over the raw indices, (N Sxy - Sx Sy) / (N Sxx - Sx^2), leave a
// rounding residue of either sign on a flat stretch of a non-integer level
// (0.1 or 0.3 from index 0 on already), and the sign flips mark false turns.
TEST(PeakValleyTransitions, FlatStretchesHaveNoTurnsWhereverTheyLie)
{
    for (double level : {0.1, 0.3, 1.7, -2.45, 1e-300}) {
        for (int offset : {0, 1000, 1000000}) {
            QVector<double> data(offset + 300, level);
            for (int window : {2, 3, 5, 20}) {
                int valleys = -1;
                int peaks = -1;
                PeakValleyTransitions::findTransitions(data, window, &valleys, &peaks);
                EXPECT_EQ(valleys + peaks, 0) << level << " at " << offset << ", window " << window;
                EXPECT_EQ(PeakValleyTransitions::leastSquaresSlope(data, offset + 10, offset + 10 + window - 1), 0.0);
            }
        }
    }
}

// numpy.polyfit(x, y, 1) of windows of a noisy record; empty when numpy is
// missing.
QVector<double> numpySlopes(const QVector<double> &data, const QVector<int> &firsts, int window, bool &skip)
{
    skip = true;
    const QString python = QStringLiteral(LUMETRA_REFERENCE_PYTHON);
    if (python.isEmpty())
        return {};
    static const char script[] = "import sys\n"
                                 "try:\n"
                                 "    import numpy as np\n"
                                 "except ImportError:\n"
                                 "    sys.exit(77)\n"
                                 "lines = sys.stdin.read().split('\\n')\n"
                                 "y = np.array(lines[0].split(), dtype=np.float64)\n"
                                 "w = int(lines[1])\n"
                                 "out = []\n"
                                 "for f in lines[2].split():\n"
                                 "    f = int(f)\n"
                                 "    x = np.arange(f, f + w, dtype=np.float64)\n"
                                 "    out.append(np.polyfit(x, y[f:f + w], 1)[0])\n"
                                 "sys.stdout.write(' '.join(repr(float(v)) for v in out))\n";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script)});
    if (!process.waitForStarted(30000))
        return {};
    QByteArray input;
    for (double value : data)
        input += QByteArray::number(value, 'g', 17) + ' ';
    input += '\n' + QByteArray::number(window) + '\n';
    for (int first : firsts)
        input += QByteArray::number(first) + ' ';
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() == 77)
        return {};
    skip = false;
    if (process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return {};
    }
    QVector<double> values;
    for (const QByteArray &field : process.readAllStandardOutput().split(' '))
        values.append(field.toDouble());
    return values;
}

TEST(PeakValleyTransitions, SlopeAgreesWithNumpyPolyfit)
{
    const QVector<double> data = noisyValues(3000, 11u);
    const QVector<int> firsts{0, 1, 17, 500, 1234, 2980};
    for (int window : {2, 3, 7, 20}) {
        bool skip = false;
        const QVector<double> reference = numpySlopes(data, firsts, window, skip);
        if (skip)
            GTEST_SKIP() << "python3 with numpy is not available";
        ASSERT_EQ(reference.size(), firsts.size());
        for (int k = 0; k < firsts.size(); ++k) {
            const double slope = PeakValleyTransitions::leastSquaresSlope(data, firsts[k], firsts[k] + window - 1);
            EXPECT_NEAR(slope, reference[k], 1e-10 * (1 + std::abs(reference[k])))
                << "window " << window << " at " << firsts[k];
        }
    }
}

TEST(PeakValleyTransitions, SlopeIsClippedToTheData)
{
    const QVector<double> data{1, 3, 2, 8, 4};
    const auto slope = [&](int first, int last) { return PeakValleyTransitions::leastSquaresSlope(data, first, last); };
    EXPECT_DOUBLE_EQ(slope(0, 1), 2.0);
    EXPECT_DOUBLE_EQ(slope(0, 4), 1.1);
    EXPECT_DOUBLE_EQ(slope(-10, 4), slope(0, 4));
    EXPECT_DOUBLE_EQ(slope(2, 1000), slope(2, 4));
    EXPECT_DOUBLE_EQ(slope(INT_MIN, INT_MAX), slope(0, 4));
    EXPECT_EQ(slope(5, 9), 0.0);
    EXPECT_EQ(slope(-9, -1), 0.0);
    EXPECT_EQ(slope(3, 2), 0.0);
    EXPECT_TRUE(std::isnan(slope(2, 2)));
    EXPECT_TRUE(std::isnan(slope(4, 100))); // one sample left after clipping
    EXPECT_EQ(PeakValleyTransitions::leastSquaresSlope({}, 0, 3), 0.0);
}

TEST(PeakValleyTransitions, IsNoisyNeverReadsOutsideTheData)
{
    const QVector<double> data{0, 5, 10};
    EXPECT_TRUE(PeakValleyTransitions::isNoisy(data, 6, 0, 1));
    EXPECT_FALSE(PeakValleyTransitions::isNoisy(data, 5, 0, 1)); // equal to the noise: not noise
    EXPECT_FALSE(PeakValleyTransitions::isNoisy(data, 100, -1, 1));
    EXPECT_FALSE(PeakValleyTransitions::isNoisy(data, 100, 1, -1));
    EXPECT_FALSE(PeakValleyTransitions::isNoisy(data, 100, 3, 1));
    EXPECT_FALSE(PeakValleyTransitions::isNoisy(data, 100, 0, INT_MAX));
    EXPECT_FALSE(PeakValleyTransitions::isNoisy(data, 100, INT_MIN, 0));
}

TEST(PeakValleyTransitions, Intersect)
{
    EXPECT_EQ(PeakValleyTransitions::intersect(2, 4, 3), 0.5);
    EXPECT_EQ(PeakValleyTransitions::intersect(2, 2, 3), 0.0);
    EXPECT_EQ(PeakValleyTransitions::intersect(10, 0, 7.5), 0.25);
}

struct SearchCase {
    const char *name;
    int (*search)(const Marks &, TemporalTransitions, int);
    TemporalTransitions kind;
    int argument;
    int expected;
};

class Searches : public testing::TestWithParam<SearchCase>
{};

TEST_P(Searches, FindTheMarkOrMinusOne)
{
    const Marks marks{o, V, o, P, o, V, P, o};
    const SearchCase &c = GetParam();
    EXPECT_EQ(c.search(marks, c.kind, c.argument), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PeakValleyTransitions, Searches,
    testing::Values(SearchCase{"secondPeak", PeakValleyTransitions::findIndex, P, 2, 6},
                    SearchCase{"firstValley", PeakValleyTransitions::findIndex, V, 1, 1},
                    SearchCase{"thirdPeakMissing", PeakValleyTransitions::findIndex, P, 3, -1},
                    SearchCase{"zerothPeak", PeakValleyTransitions::findIndex, P, 0, -1},
                    SearchCase{"negativeCount", PeakValleyTransitions::findIndex, P, INT_MIN, -1},
                    SearchCase{"nextValley", PeakValleyTransitions::findNext, V, 1, 5},
                    SearchCase{"nextFromMinusOne", PeakValleyTransitions::findNext, V, -1, 1},
                    SearchCase{"nextFromFarBelow", PeakValleyTransitions::findNext, V, INT_MIN, 1},
                    SearchCase{"nextNone", PeakValleyTransitions::findNext, V, 5, -1},
                    SearchCase{"nextAtEnd", PeakValleyTransitions::findNext, P, 7, -1},
                    SearchCase{"nextBeyond", PeakValleyTransitions::findNext, P, INT_MAX, -1},
                    SearchCase{"previousPeak", PeakValleyTransitions::findPrevious, P, 6, 3},
                    SearchCase{"previousValley", PeakValleyTransitions::findPrevious, V, 7, 5},
                    SearchCase{"previousNone", PeakValleyTransitions::findPrevious, P, 3, -1},
                    SearchCase{"previousOfZero", PeakValleyTransitions::findPrevious, V, 0, -1},
                    SearchCase{"previousAtSize", PeakValleyTransitions::findPrevious, V, 8, -1},
                    SearchCase{"previousFarBelow", PeakValleyTransitions::findPrevious, V, INT_MIN, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PeakValleyTransitions, NoisePassRemovesASmallPeakWithItsHigherValley)
{
    // Valley 9.5, peak 10, valley 0, peak 8: the first peak is within 1 of the
    // valley before it only and has no earlier peak.
    const QVector<double> data{9.7, 9.5, 10, 0, 8, 8};
    const Marks marks{o, V, P, V, P, o};
    int valleys = 2;
    int peaks = 2;
    MessageCapture capture;
    const Marks filtered = PeakValleyTransitions::filterTransitions(data, marks, 0, 1, &valleys, &peaks);
    EXPECT_EQ(filtered, (Marks{o, o, o, V, P, o}));
    EXPECT_EQ(valleys, 1);
    EXPECT_EQ(peaks, 1);
    EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("Noise iterations 2")});
}

// The pass count goes to the category "lumetra.transitions", which the
// logging rules can switch off (it was sent in the default category).
TEST(PeakValleyTransitions, NoisePassCountUsesItsOwnLoggingCategory)
{
    const QVector<double> data{9.7, 9.5, 10, 0, 8, 8};
    const Marks marks{o, V, P, V, P, o};
    int valleys = 2;
    int peaks = 2;
    MessageCapture capture;
    PeakValleyTransitions::filterTransitions(data, marks, 0, 1, &valleys, &peaks);
    EXPECT_EQ(capture.categories(), QStringList{QStringLiteral("lumetra.transitions")});
    QLoggingCategory::setFilterRules(QStringLiteral("lumetra.transitions.debug=false"));
    valleys = peaks = 2;
    PeakValleyTransitions::filterTransitions(data, marks, 0, 1, &valleys, &peaks);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(capture.messages().size(), 1);
}

TEST(PeakValleyTransitions, NoisePassKeepsTheLastPeakAndSwingsEqualToTheNoise)
{
    const QVector<double> data{0, 0.1, 0, 0};
    const Marks marks{V, P, V, o};
    int valleys = 2;
    int peaks = 1;
    MessageCapture capture;
    EXPECT_EQ(PeakValleyTransitions::filterTransitions(data, marks, 0, 5, &valleys, &peaks), marks);
    EXPECT_EQ(peaks, 1);

    // Swings of exactly the noise level stay.
    const QVector<double> steps{0, 2, 0, 2, 0};
    const Marks alternating{o, P, V, P, o};
    valleys = 1;
    peaks = 2;
    EXPECT_EQ(PeakValleyTransitions::filterTransitions(steps, alternating, 2, 2, &valleys, &peaks), alternating);
    EXPECT_EQ(valleys, 1);
    EXPECT_EQ(peaks, 2);
    EXPECT_EQ(capture.messages().size(), 2);
}

TEST(PeakValleyTransitions, NoisePassWithoutLevelsOrWithMismatchedMarksDoesNothing)
{
    const QVector<double> data{0, 1, 0, 1, 0};
    const Marks marks{o, P, V, P, o};
    MessageCapture capture;
    int valleys = 1;
    int peaks = 2;
    EXPECT_EQ(PeakValleyTransitions::filterTransitions(data, marks, 0, 0, &valleys, &peaks), marks);
    EXPECT_EQ(PeakValleyTransitions::filterTransitions(data, marks, -1, std::nan(""), &valleys, &peaks), marks);
    // Marks longer than the data would send the rules past its end.
    const Marks longer{o, P, V, P, o, V, P, V};
    EXPECT_EQ(PeakValleyTransitions::filterTransitions(data, longer, 10, 10, &valleys, &peaks), longer);
    EXPECT_EQ(PeakValleyTransitions::filterTransitions(data.mid(0, 2), marks, 10, 10, &valleys, &peaks), marks);
    EXPECT_EQ(valleys, 1);
    EXPECT_EQ(peaks, 2);
    EXPECT_TRUE(capture.messages().isEmpty());
}

TEST(PeakValleyTransitions, NoisePassesReduceNoiseToTheUnderlyingSwing)
{
    // A slow sine with +-0.5 noise: with slide 2 the noise makes hundreds of turns;
    // a threshold of 5 leaves the turns of the sine alone.
    const QVector<double> data = noisyValues(2000, 3u);
    int valleys = 0;
    int peaks = 0;
    Marks marks = PeakValleyTransitions::findTransitions(data, 2, &valleys, &peaks);
    EXPECT_GT(valleys + peaks, 200);
    MessageCapture capture;
    marks = PeakValleyTransitions::filterTransitions(data, marks, 5, 5, &valleys, &peaks);
    EXPECT_EQ(valleys, count(marks, V));
    EXPECT_EQ(peaks, count(marks, P));
    // 2000 samples of sin(0.05 i): 15.9 periods, one peak and one valley each.
    EXPECT_NEAR(peaks, 16, 1);
    EXPECT_NEAR(valleys, 16, 1);
}

TEST(PeakValleyTransitions, BoundaryTurnsAtBothEnds)
{
    const QVector<double> data{10, 5, 0, 5, 10, 5};
    const Marks marks{o, o, V, o, P, o};
    int valleys = 1;
    int peaks = 1;
    const Marks bounded = PeakValleyTransitions::addBoundaryTransitions(data, marks, 3, 3, &valleys, &peaks);
    EXPECT_EQ(bounded, (Marks{P, o, V, o, P, V}));
    EXPECT_EQ(valleys, 2);
    EXPECT_EQ(peaks, 2);

    // Closer to the end turns than the thresholds: nothing added.
    valleys = 1;
    peaks = 1;
    EXPECT_EQ(PeakValleyTransitions::addBoundaryTransitions(data, marks, 11, 6, &valleys, &peaks), marks);
    EXPECT_EQ(valleys + peaks, 2);

    // No marks at all, no data, or marks of another length: unchanged.
    EXPECT_EQ(PeakValleyTransitions::addBoundaryTransitions(data, Marks(6, o), 0, 0, &valleys, &peaks), Marks(6, o));
    EXPECT_TRUE(PeakValleyTransitions::addBoundaryTransitions({}, {}, 0, 0, &valleys, &peaks).isEmpty());
    EXPECT_EQ(PeakValleyTransitions::addBoundaryTransitions(data.mid(0, 3), marks, 0, 0, &valleys, &peaks), marks);
    EXPECT_EQ(valleys + peaks, 2);
}

// A falling record ends in a valley on its last sample; with a threshold of 0
// the end turn was marked over it as a peak, counting a peak more and the
// valley still.
TEST(PeakValleyTransitions, BoundaryTurnsKeepATurnOnTheEndSample)
{
    const QVector<double> data{5, 0, 10, 5, 0};
    int valleys = 0;
    int peaks = 0;
    Marks marks = PeakValleyTransitions::findTransitions(data, 2, &valleys, &peaks);
    ASSERT_EQ(marks, (Marks{o, V, P, o, V}));
    marks = PeakValleyTransitions::addBoundaryTransitions(data, marks, 0, 0, &valleys, &peaks);
    EXPECT_EQ(marks, (Marks{P, V, P, o, V}));
    EXPECT_EQ(valleys, count(marks, V));
    EXPECT_EQ(peaks, count(marks, P));

    const Marks startMarked{V, o, P, o, o};
    valleys = 1;
    peaks = 1;
    EXPECT_EQ(PeakValleyTransitions::addBoundaryTransitions(data, startMarked, 0, 0, &valleys, &peaks),
              (Marks{V, o, P, o, V}));
    EXPECT_EQ(valleys, 2);
    EXPECT_EQ(peaks, 1);
}

TEST(PeakValleyTransitions, MeansAndRange)
{
    const QVector<double> data{0, 2, 10, 4, 12, 0};
    const Marks marks{o, V, P, V, P, o};
    double peakMean = -1;
    double valleyMean = -1;
    EXPECT_DOUBLE_EQ(PeakValleyTransitions::mean(data, marks, 0, 5, peakMean, valleyMean), 7.0);
    EXPECT_DOUBLE_EQ(peakMean, 11.0);
    EXPECT_DOUBLE_EQ(valleyMean, 3.0);
    valleyMean = peakMean = -1;
    EXPECT_TRUE(PeakValleyTransitions::range(data, marks, -100, 100, valleyMean, peakMean));
    EXPECT_DOUBLE_EQ(valleyMean, 3.0);
    EXPECT_DOUBLE_EQ(peakMean, 11.0);

    // Reversed ranges leave the outputs alone.
    valleyMean = peakMean = -7;
    EXPECT_EQ(PeakValleyTransitions::mean(data, marks, 4, 3, peakMean, valleyMean), 0.0);
    EXPECT_FALSE(PeakValleyTransitions::range(data, marks, 4, 3, valleyMean, peakMean));
    double valleySD = -7;
    double peakSD = -7;
    PeakValleyTransitions::standardDeviation(data, marks, 4, 3, valleySD, peakSD);
    EXPECT_EQ(valleyMean + peakMean + valleySD + peakSD, -28);

    // A range beyond both ends, and marks longer than the data, are clipped.
    const Marks longer{o, V, P, V, P, o, P, P};
    EXPECT_DOUBLE_EQ(PeakValleyTransitions::mean(data, longer, 0, INT_MAX, peakMean, valleyMean), 7.0);
    EXPECT_DOUBLE_EQ(PeakValleyTransitions::mean(data, marks, 5, 9, peakMean, valleyMean), 0.0);
    EXPECT_EQ(peakMean, 0.0);
}

TEST(PeakValleyTransitions, StandardDeviations)
{
    const QVector<double> data{0, 2, 10, 4, 12, 0};
    const Marks marks{o, V, P, V, P, o};
    double valleySD = -1;
    double peakSD = -1;
    PeakValleyTransitions::standardDeviation(data, marks, 0, 5, valleySD, peakSD);
    EXPECT_DOUBLE_EQ(valleySD, 1.0);
    EXPECT_DOUBLE_EQ(peakSD, 1.0);

    const QVector<double> peaks{0, 10, 0, 12, 0, 10};
    const Marks peakMarks{o, P, o, P, o, P};
    EXPECT_EQ(PeakValleyTransitions::standardDeviationPeakToValley(peaks, peakMarks, 0, 5), 0.0);
    EXPECT_EQ(PeakValleyTransitions::standardDeviationPeakToValley(peaks, peakMarks, 3, 2), 0.0);
    EXPECT_EQ(PeakValleyTransitions::standardDeviationPeakToValley(peaks, Marks(6, o), 0, 5), 0.0);
}

// A level of exactly -1 is the walk's "no earlier peak or valley": peaks
// -1, 5, 5 give one difference (0), not two (6 and 0); valleys -1, 2, 4 give
// one (2). The rows were counted as values (3 and 1) before.
TEST(PeakValleyTransitions, PeakToValleyTakesMinusOneForNoEarlierTurn)
{
    struct Case {
        const char *name;
        QVector<double> data;
        Marks marks;
        double expected;
    };
    const Case cases[] = {
        {"peaks", {-1, 0, 5, 0, 5}, {P, o, P, o, P}, 0.0},
        {"valleys", {-1, 9, 2, 9, 4}, {V, o, V, o, V}, 0.0},
        // Peak differences 2 and 3; the valleys -1 then 1 add none.
        {"mixed", {3, -1, 5, 1, 8}, {P, V, P, V, P}, 0.5},
        // Two differences, 4 and 0: deviation 2.
        {"after", {-1, 0, 1, 0, 5, 0, 5}, {P, o, P, o, P, o, P}, 2.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(PeakValleyTransitions::standardDeviationPeakToValley(c.data, c.marks, 0, c.data.size() - 1),
                         c.expected)
            << c.name;
}

} // namespace
