#ifndef LUMETRA_TEMPORAL_PEAKVALLEYTRANSITIONS_H
#define LUMETRA_TEMPORAL_PEAKVALLEYTRANSITIONS_H

#include <lumetra/LumetraExport.h>
#include <lumetra/temporal/TemporalTransitions.h>

#include <QVector>

namespace Lumetra {

/// Finds where a sampled waveform turns: the samples at which it stops rising
/// (peaks) and stops falling (valleys), marked in a transition vector with one
/// entry per sample. Removing a mark sets its entry to TransitionNone; a
/// transition vector never changes length.
///
/// Counts travel beside the vector as two int out-parameters, always in the
/// order valleys, then peaks; either pointer may be null.
///
/// Every index a caller passes is checked: nothing reads outside the data or
/// the vector. A transition vector of another length than its data is
/// returned unchanged by the filtering functions; the statistics clip their
/// range to both.
/// \ingroup temporal
class LUMETRA_EXPORT PeakValleyTransitions
{
public:
    /// Marks the turns of data: s_i is the least-squares slope over the
    /// samples i ... min(i + window, n) - 1 (fewer near the end; the last
    /// sample's slope is not a number), its sign -1 when s_i < 0 and +1
    /// otherwise (not a number counts as +1). Where the sign changes from + to
    /// - the entry is a peak, from - to + a valley; entry 0 is never marked.
    /// A window below 2 finds nothing.
    static QVector<TemporalTransitions> findTransitions(const QVector<double> &data, int window, int *valleys,
                                                        int *peaks);

    /// Removes turns smaller than the noise levels, in passes until a pass
    /// changes nothing (the last peak and the last valley always stay), and
    /// sends the debug message "Noise iterations <passes>". The counts are read
    /// on entry and written back. With neither level above 0 nothing happens
    /// and no message is sent.
    static QVector<TemporalTransitions> filterTransitions(const QVector<double> &data,
                                                          QVector<TemporalTransitions> transitions, double valleyNoise,
                                                          double peakNoise, int *valleys, int *peaks);

    /// Marks sample 0 (and the last sample) with the opposite kind of the
    /// first (last) marked turn when the record starts (ends) at least the
    /// turn's noise level away from it; each added turn increments its count.
    /// A turn already on the first or last sample is left as it is.
    static QVector<TemporalTransitions> addBoundaryTransitions(
        const QVector<double> &data, QVector<TemporalTransitions> transitions, double valleyNoise, double peakNoise,
        int *valleys, int *peaks);

    /// Least-squares slope of data[first ... last] against the sample index,
    /// (N Sxy - Sx Sy) / (N Sxx - Sx^2); 0 for an empty stretch, not a number
    /// for a single sample. The stretch is clipped to the data. The sums are
    /// formed about the stretch's centre, so that a flat stretch has a slope
    /// of exactly 0 wherever it lies.
    static double leastSquaresSlope(const QVector<double> &data, int first, int last);

    /// noise > |data[i] - data[j]|; false when i or j is -1 or outside data.
    static bool isNoisy(const QVector<double> &data, double noise, int i, int j);

    /// (c - a) / (b - a): the fraction of the way from a to b at which c lies;
    /// 0 when b - a is 0.
    static double intersect(double a, double b, double c);

    /// Index of the n-th entry (counting from 1) equal to kind; -1 when there
    /// are fewer or n < 1.
    static int findIndex(const QVector<TemporalTransitions> &transitions, TemporalTransitions kind, int n);
    /// Smallest index above i whose entry is kind; -1 when there is none.
    static int findNext(const QVector<TemporalTransitions> &transitions, TemporalTransitions kind, int i);
    /// Largest index below i whose entry is kind; -1 when there is none or
    /// when i is not below the vector's size.
    static int findPrevious(const QVector<TemporalTransitions> &transitions, TemporalTransitions kind, int i);

    /// Statistics of the data values at the peaks and at the valleys in
    /// [first, last], clipped to the data and the vector. An empty list has
    /// mean and deviation 0. Note the output order: mean() writes the peak
    /// figure first, range() and standardDeviation() the valley figure first.
    ///
    /// (peakMean + valleyMean) / 2; 0 with the outputs untouched when
    /// last < first.
    static double mean(const QVector<double> &data, QVector<TemporalTransitions> transitions, int first, int last,
                       double &peakMean, double &valleyMean);
    /// The two means; false with the outputs untouched when last < first.
    static bool range(const QVector<double> &data, QVector<TemporalTransitions> transitions, int first, int last,
                      double &valleyMean, double &peakMean);
    /// Population standard deviations; nothing written when last < first.
    static void standardDeviation(const QVector<double> &data, QVector<TemporalTransitions> transitions, int first,
                                  int last, double &valleySD, double &peakSD);
    /// Population standard deviation of the differences between successive
    /// peak values and between successive valley values, in index order; 0
    /// when there are none or last < first. The walk starts with -1 as the
    /// previous peak and valley value, and -1 stands for "no earlier one": a
    /// peak or valley whose level is exactly -1 adds no difference, and the
    /// next one of its kind adds none either.
    static double standardDeviationPeakToValley(const QVector<double> &data, QVector<TemporalTransitions> transitions,
                                                int first, int last);

private:
    PeakValleyTransitions();
};

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_PEAKVALLEYTRANSITIONS_H
