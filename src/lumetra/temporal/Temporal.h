#ifndef LUMETRA_TEMPORAL_TEMPORAL_H
#define LUMETRA_TEMPORAL_TEMPORAL_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/temporal/PhotometricType.h>

#include <QVector>

class QDataStream;
class QTextStream;
class QVariant;

namespace Lumetra {

class TemporalPrivate;

/// A uniformly sampled time series of light amplitudes, such as the output of
/// a photodetector recorded at a fixed rate.
///
/// Holds the samples, the sampling interval in seconds, two amplitude limits
/// and a calibration factor with its photometric type (all stored only), and
/// derives the extremes when constructed. Writing a sample through operator[]
/// changes only that sample: the extremes are not refreshed. The time axis
/// (sample i at i * samplingInterval) is made when intervals() is called,
/// and is empty when the memory for it cannot be had.
///
/// Copies are deep and independent. A moved-from series is a default (empty)
/// one.
/// \ingroup temporal
class LUMETRA_EXPORT Temporal
{
public:
    /// Interval 0, no samples, extremes and limits 0, calibration factor 0,
    /// photometric type PhotometricTypeNone.
    Temporal();
    /// Calibration factor 0 and PhotometricTypeNone.
    Temporal(double samplingInterval, QVector<double> amplitudes, double minimumAmplitudeLimit,
             double maximumAmplitudeLimit);
    /// A calibration factor > 0 is stored with its type; anything else (zero,
    /// negative, NaN) stores 1.0 with PhotometricTypeNone.
    Temporal(double samplingInterval, QVector<double> amplitudes, double minimumAmplitudeLimit,
             double maximumAmplitudeLimit, double calibrationFactor, PhotometricType type);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Temporal(const Temporal &other);
    Temporal(Temporal &&other) noexcept;
    Temporal &operator=(const Temporal &other);
    Temporal &operator=(Temporal &&other) noexcept;
    virtual ~Temporal();
    ///@}

    /// True when the sampling interval is zero (either sign) and there are no
    /// samples.
    virtual bool isEmpty() const;
    /// True when the samples last given were dropped because the memory for
    /// their time axis could not be had: the series then holds no samples.
    bool isOutOfMemory() const;
    /// The negation of the (possibly overridden) isEmpty().
    virtual bool isValid() const;

    double samplingInterval() const; ///< seconds between samples
    /// 1 / samplingInterval when the interval is > 0 and that reciprocal is
    /// finite, else 0.
    double samplingRate() const;
    double calibrationFactor() const;        ///< the stored calibration factor (not applied)
    PhotometricType photometricType() const; ///< the quantity the calibration factor converts to
    /// The extremes as found at construction; the first occurrence wins.
    /// All four are 0 for an empty series.
    ///@{
    double maximumAmplitude() const;
    int maximumAmplitudeIndex() const;
    double minimumAmplitude() const;
    int minimumAmplitudeIndex() const;
    ///@}
    double maximumAmplitudeLimit() const; ///< the upper amplitude limit as given (stored only)
    double minimumAmplitudeLimit() const; ///< the lower amplitude limit as given (stored only)
    /// Copies of the samples and of the time axis (seconds).
    ///@{
    QVector<double> timeAmplitudes() const;
    QVector<double> intervals() const;
    ///@}
    int size() const; ///< number of samples

    /// Sample access without bounds check: i must lie in 0 ... size() - 1.
    ///@{
    double &operator[](int i);
    const double &operator[](int i) const;
    const double &at(int i) const;
    ///@}

    /// Equal sampling intervals and equal samples; limits and calibration are
    /// not compared.
    ///@{
    bool operator==(const Temporal &other) const;
    bool operator!=(const Temporal &other) const;
    ///@}
    /// Equal sampling intervals.
    bool isSimilar(const Temporal &other) const;

    /// Index of the sample of a series with samplingInterval and the length of
    /// values nearest to time; a tie goes to the lower index. Times past the
    /// end give the last index, times before the start (and a time that is no
    /// number of intervals, as 0 / 0) give 0. An empty values gives -1.
    static int findClosestIndex(double samplingInterval, QVector<double> values, double time);

private:
    void calculateTimeLimits();

    ValueRecord<TemporalPrivate> d;
};

/// A Temporal has no persistent form: the data stream carries one invalid
/// QVariant (read back and discarded), a text stream nothing, a variant an
/// empty QVariantMap. Reading never changes the series.
///@{
LUMETRA_EXPORT QDataStream &operator<<(QDataStream &stream, const Temporal &temporal);
LUMETRA_EXPORT QDataStream &operator>>(QDataStream &stream, Temporal &temporal);
LUMETRA_EXPORT QTextStream &operator<<(QTextStream &stream, const Temporal &temporal);
LUMETRA_EXPORT QTextStream &operator>>(QTextStream &stream, Temporal &temporal);
LUMETRA_EXPORT QVariant &operator<<(QVariant &variant, const Temporal &temporal);
LUMETRA_EXPORT const QVariant &operator>>(const QVariant &variant, Temporal &temporal);
///@}

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_TEMPORAL_H
