#ifndef LUMETRA_TEMPORAL_RESPONSETIMEEDITOR_H
#define LUMETRA_TEMPORAL_RESPONSETIMEEDITOR_H

#include <lumetra/LumetraExport.h>
#include <lumetra/temporal/ResponseTimeFilter.h>
#include <lumetra/temporal/ResponseTimeMode.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/TemporalTransitionMode.h>
#include <lumetra/temporal/TemporalTransitions.h>

#include <QObject>
#include <QSharedPointer>
#include <QVector>

#include <memory>

namespace Lumetra {

class IDigitalFilter;
class ResponseTimeEditorPrivate;
class Temporal;

/// The stateful analyser behind display response-time measurement.
///
/// It holds a measured luminance series through a shared pointer (the series
/// is read, never changed), optionally smooths it with its moving-average
/// filter and clamps it with its limit filter (ResponseTimeManual mode), finds
/// the extremes of the result and marks its peaks and valleys
/// (PeakValleyTransitions), discarding turns smaller than a noise threshold.
/// On the marked steps it measures rise and fall times between thresholds at
/// fractions of the step height (10 % and 90 % by default).
///
/// The pipeline: filtering (update(), setTemporal and the filter setters),
/// then the calculation (extremes and marks; also run alone by the noise and
/// slide setters). Setters ignore values outside their range and values equal
/// to the current one, without any signal.
///
/// Signals, in meta-object order: temporalChanged (after filtering),
/// calculationsChanged (once when a calculation starts over earlier results,
/// once when it is done), modeChanged, propertyChanged (after a setting is
/// stored) and zoneChanged (setZone). They are emitted from the thread that
/// made the call, after every lock is released, so a directly connected slot
/// may call back into the editor.
///
/// Calls may come from several threads. Calculations are serialised; a newer
/// one cancels one in progress, which then stores nothing, so the results are
/// always those of one whole calculation. The filter returned by filter() is
/// the editor's own: configure it while no other thread uses the editor.
/// Nothing throws: a failure inside the pipeline (including memory running
/// out on a huge series) leaves defined results. The editor needs no
/// QCoreApplication.
/// \ingroup temporal
class LUMETRA_EXPORT ResponseTimeEditor : public QObject
{
    Q_OBJECT

public:
    explicit ResponseTimeEditor(QObject *parent = nullptr); ///< no series, default settings
    /// Destroys the object.
    ~ResponseTimeEditor() override;

    /// Holds the series and, when autoUpdate is on, runs the pipeline; true.
    /// With the series already held: emits calculationsChanged, returns false.
    bool setTemporal(QSharedPointer<Temporal> temporal);
    QSharedPointer<Temporal> temporal() const; ///< the series held (null without one)
    /// The series after filtering (empty without a series).
    QVector<double> filteredData() const;
    /// The marks of the last calculation, one per filtered sample.
    QVector<TemporalTransitions> transitions() const;

    /// Runs the pipeline.
    void update();
    /// Whether the series and filter setters run the pipeline (default true).
    /// Only stored.
    void setAutoUpdate(bool autoUpdate);

    /// Results of the last calculation: the extremes of the filtered data
    /// (samples that are not numbers take no part; 0 with index -1 for fewer
    /// than two samples) and the numbers of marked peaks and valleys.
    ///@{
    double minimum() const;
    double maximum() const;
    int minimumIndex() const;
    int maximumIndex() const;
    int peaks() const;
    int valleys() const;
    ///@}
    /// maximum / minimum, or 0 when minimum is 0.
    double contrast() const;

    /// Noise threshold as a fraction of the filtered range (manual mode),
    /// 0 ... 0.9, default 0.05. Changes run the calculation.
    ///@{
    double noiseLevel() const;
    void setNoiseLevel(double noiseLevel);
    ///@}
    /// Window of the forward slope, 2 ... 20 samples, default 2. Changes run
    /// the calculation.
    ///@{
    int slide() const;
    void setSlide(int slide);
    ///@}
    /// Limits of the limit filter as fractions of the range, 0 ... 1.
    ///@{
    double levelLowerLimit() const;
    void setLevelLowerLimit(double limit);
    double levelUpperLimit() const;
    void setLevelUpperLimit(double limit);
    ///@}
    bool isLimitsEnabled() const;        ///< whether the limit filter clamps the series (off by default)
    void setLimitsEnabled(bool enabled); ///< switches the limit filter; runs the pipeline when autoUpdate is on
    /// Emits modeChanged, then always runs the pipeline.
    ///@{
    ResponseTimeMode mode() const;
    void setMode(ResponseTimeMode mode);
    ///@}
    /// No signal; runs the pipeline when autoUpdate is on.
    ///@{
    ResponseTimeFilter currentFilter() const;
    void setCurrentFilter(ResponseTimeFilter filter);
    ///@}
    bool isStepResponseZoneEnabled() const; ///< whether the edge thresholds apply (on by default)
    ///@{
    /// Edge thresholds as fractions of the step, 0 ... 1 (defaults 0.1, 0.9).
    double stepResponseZoneLowerLimit() const;
    void setStepResponseZoneLowerLimit(double limit);
    double stepResponseZoneUpperLimit() const;
    void setStepResponseZoneUpperLimit(double limit);
    ///@}
    /// Time window of manualResponseTime(double &, double &, double &), in
    /// seconds. Stored only.
    ///@{
    double customRangeStart() const;
    double customRangeEnd() const;
    void setCustomRange(double start, double end);
    void clearCustomRange();
    ///@}

    static double defaultNoiseLevel(); ///< 0.05
    double minimumNoiseLevel() const;  ///< 0
    double maximumNoiseLevel() const;  ///< 0.9
    double minimumLevel() const;       ///< 0, the lowest level limit
    double maximumLevel() const;       ///< 1, the highest level limit
    int minimumSlide() const;          ///< 2 samples
    int maximumSlide() const;          ///< 20 samples

    /// The editor's MovingAverageFilter for ResponseTimeFilterMovingAverage,
    /// null otherwise.
    IDigitalFilter *filter(ResponseTimeFilter filter);

    /// Emits zoneChanged(zone); nothing is stored.
    void setZone(ResponseTimeZone zone);

    /// Measures the step around the peak-th marked peak (from 1): rise and
    /// fall in seconds and, when zone is given, its levels and crossing
    /// times.
    ///
    /// TransitionFromValley searches each edge from its valley: a level that
    /// no sample of the edge reaches is crossed at the valley (the lower
    /// level) or at the peak (the upper level), so zone limits outside 0 ... 1
    /// still measure the edge (an upper limit above 1 measures to the peak; a
    /// negative lower limit extrapolates along the segment next to the
    /// valley, possibly beyond the record). TransitionFromPeak searches from
    /// the peak and finds a crossing only on the edge itself: a level beyond
    /// the peak or the valley is not found and the edge is not measured.
    ///
    /// An edge that is not measured (no valley on its side, a crossing not
    /// found, a level that is not a number) reads rise or fall 0 and leaves
    /// its crossing times in the zone as they were (-1 in a fresh zone): to
    /// tell it from a measured edge, read the zone's times. rise and fall are
    /// set to 0 first. A mode other than TransitionFromValley and
    /// TransitionFromPeak, a peak number out of range, or marks of other data
    /// than the filtered series measure nothing. Measuring every peak of a
    /// record costs its length once in total.
    void responseTime(TemporalTransitionMode mode, int peak, double &rise, double &fall, ResponseTimeZone *zone) const;
    /// Measures between two times (seconds, either order) at thresholds
    /// placed between the raw series' extremes; all outputs are set to 0
    /// first and stay 0 when nothing can be measured.
    void manualResponseTime(double time1, double time2, double &responseTime, double &lowTime, double &highTime) const;
    /// The same over the custom range.
    void manualResponseTime(double &responseTime, double &lowTime, double &highTime) const;
    /// Index of the peak-th peak (-1 when there is none) and of the valleys
    /// before and after it (-1 when there is none).
    int findPeakValleyIndices(int peak, int &previousValley, int &nextValley) const;
    /// The active filter's correction for a feature of duration value
    /// seconds; 1 without a filter or a series.
    double correction(double value) const;

Q_SIGNALS:
    void temporalChanged();                           ///< the filtered series was made again
    void calculationsChanged();                       ///< results were given up or new results are ready
    void modeChanged();                               ///< setMode was called
    void propertyChanged();                           ///< a setting changed
    void zoneChanged(Lumetra::ResponseTimeZone zone); ///< setZone was called with zone

public Q_SLOTS:
    /// Switches the edge thresholds; emits propertyChanged when it changes
    void setStepResponseZoneEnabled(bool enable);
    /// Takes both values when lower differs from the current lower limit and
    /// lies in 0 ... 1, or else when upper differs from the current upper
    /// limit and lies in 0 ... 1; the other value is stored unchecked.
    void setStepResponseZoneLimits(double lower, double upper);
    /// Back to the defaults, emitting and recomputing as the setters do for
    /// the noise level, the lower level limit, the slide, the mode and the
    /// filter; the other settings silently.
    void reset();

private:
    std::unique_ptr<ResponseTimeEditorPrivate> const d;
};

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_RESPONSETIMEEDITOR_H
