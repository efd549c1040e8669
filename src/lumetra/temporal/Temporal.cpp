#include <lumetra/temporal/Temporal.h>

#include "SampleKernels_p.h"
#include "lumetra/internal/VariantStreamReader_p.h"

#include <QDataStream>
#include <QTextStream>
#include <QVariant>
#include <QVariantMap>

#include <cmath>
#include <new>
#include <utility>

namespace Lumetra {

class TemporalPrivate
{
public:
    double calibrationFactor = 0.0;
    PhotometricType photometricType = PhotometricTypeNone;
    QVector<double> amplitudes;
    double samplingInterval = 0.0;
    int minimumAmplitudeIndex = 0;
    int maximumAmplitudeIndex = 0;
    double maximumAmplitude = 0.0;
    double minimumAmplitude = 0.0;
    double maximumAmplitudeLimit = 0.0;
    double minimumAmplitudeLimit = 0.0;
    // The samples given could not be kept (set by no path since the time
    // axis is made on demand; kept so that isOutOfMemory() stays a query).
    bool outOfMemory = false;
};

Temporal::Temporal()
    : d()
{
}

Temporal::Temporal(double samplingInterval, QVector<double> amplitudes, double minimumAmplitudeLimit,
                   double maximumAmplitudeLimit)
    : d()
{
    d->samplingInterval = samplingInterval;
    d->amplitudes = std::move(amplitudes);
    d->minimumAmplitudeLimit = minimumAmplitudeLimit;
    d->maximumAmplitudeLimit = maximumAmplitudeLimit;
    calculateTimeLimits();
}

Temporal::Temporal(double samplingInterval, QVector<double> amplitudes, double minimumAmplitudeLimit,
                   double maximumAmplitudeLimit, double calibrationFactor, PhotometricType type)
    : Temporal(samplingInterval, std::move(amplitudes), minimumAmplitudeLimit, maximumAmplitudeLimit)
{
    // Written as a positive test so that NaN falls to the uncalibrated branch.
    if (calibrationFactor > 0.0) {
        d->calibrationFactor = calibrationFactor;
        d->photometricType = type;
    } else {
        d->calibrationFactor = 1.0;
        d->photometricType = PhotometricTypeNone;
    }
}

Temporal::Temporal(const Temporal &other) = default;

Temporal::Temporal(Temporal &&other) noexcept = default;

Temporal &Temporal::operator=(const Temporal &other) = default;

Temporal &Temporal::operator=(Temporal &&other) noexcept = default;

Temporal::~Temporal() = default;

void Temporal::calculateTimeLimits()
{
    d->maximumAmplitude = 0.0;
    d->minimumAmplitude = 0.0;
    d->maximumAmplitudeIndex = 0;
    d->minimumAmplitudeIndex = 0;
    d->outOfMemory = false;
    const int n = d->amplitudes.size();
    if (n == 0)
        return;
    const double *v = d->amplitudes.constData();
    // The first occurrence of each extreme, as a walk with strict comparisons
    // finds it (a NaN never replaces a number; a NaN first sample stays):
    // the extreme values first, then the first sample equal to each. That
    // sample is the one the walk keeps, down to the sign of a zero.
    const SampleKernels::Extremes range = SampleKernels::extremes(v, 1, n - 1, v[0]);
    int maximumIndex = 0;
    int minimumIndex = 0;
    if (range.maximum == range.maximum) {
        SampleKernels::firstEqualPair(v, 0, n - 1, range.maximum, range.minimum, &maximumIndex, &minimumIndex);
    }
    d->maximumAmplitude = v[maximumIndex];
    d->minimumAmplitude = v[minimumIndex];
    d->maximumAmplitudeIndex = maximumIndex;
    d->minimumAmplitudeIndex = minimumIndex;
}

bool Temporal::isOutOfMemory() const
{
    return d->outOfMemory;
}

bool Temporal::isEmpty() const
{
    return d->samplingInterval == 0.0 && d->amplitudes.isEmpty();
}

bool Temporal::isValid() const
{
    return !isEmpty();
}

double Temporal::samplingInterval() const
{
    return d->samplingInterval;
}

double Temporal::samplingRate() const
{
    // An interval whose reciprocal overflows (below about 5.6e-309 s) is as
    // degenerate as a zero one: no rate rather than an infinite one.
    const double rate = 1.0 / d->samplingInterval;
    return d->samplingInterval > 0.0 && std::isfinite(rate) ? rate : 0.0;
}

double Temporal::calibrationFactor() const
{
    return d->calibrationFactor;
}

PhotometricType Temporal::photometricType() const
{
    return d->photometricType;
}

double Temporal::maximumAmplitude() const
{
    return d->maximumAmplitude;
}

int Temporal::maximumAmplitudeIndex() const
{
    return d->maximumAmplitudeIndex;
}

double Temporal::minimumAmplitude() const
{
    return d->minimumAmplitude;
}

int Temporal::minimumAmplitudeIndex() const
{
    return d->minimumAmplitudeIndex;
}

double Temporal::maximumAmplitudeLimit() const
{
    return d->maximumAmplitudeLimit;
}

double Temporal::minimumAmplitudeLimit() const
{
    return d->minimumAmplitudeLimit;
}

QVector<double> Temporal::timeAmplitudes() const
{
    return d->amplitudes;
}

QVector<double> Temporal::intervals() const
{
    // The time axis is made when asked for, from what it depends on: sample
    // i at i times the interval.
    try {
        const int n = d->amplitudes.size();
        QVector<double> axis(n);
        double *t = axis.data();
        const double interval = d->samplingInterval;
        for (int i = 0; i < n; ++i)
            t[i] = i * interval;
        return axis;
    } catch (...) {
        // No memory for the axis.
        return QVector<double>();
    }
}

int Temporal::size() const
{
    return d->amplitudes.size();
}

double &Temporal::operator[](int i)
{
    return d->amplitudes[i];
}

const double &Temporal::operator[](int i) const
{
    return d->amplitudes.at(i);
}

const double &Temporal::at(int i) const
{
    return d->amplitudes.at(i);
}

bool Temporal::operator==(const Temporal &other) const
{
    return d->samplingInterval == other.d->samplingInterval && d->amplitudes == other.d->amplitudes;
}

bool Temporal::operator!=(const Temporal &other) const
{
    return !(*this == other);
}

bool Temporal::isSimilar(const Temporal &other) const
{
    return d->samplingInterval == other.d->samplingInterval;
}

int Temporal::findClosestIndex(double samplingInterval, QVector<double> values, double time)
{
    const int n = values.size();
    if (n == 0)
        return -1;
    const double r = time / samplingInterval;
    if (r > n - 1)
        return n - 1;
    // Before the start, and 0 / 0 (time 0 on a zero interval) or a NaN time:
    // the first sample. This also keeps the conversions below defined.
    if (!(r > 0.0))
        return 0;
    const int f = static_cast<int>(std::floor(r));
    const int c = static_cast<int>(std::ceil(r));
    return std::abs(c - r) >= std::abs(f - r) ? f : c;
}

QDataStream &operator<<(QDataStream &stream, const Temporal &)
{
    stream << QVariant();
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Temporal &)
{
    // The variant is read (through the guard, as every stream reader of the
    // library) so that the stream moves past it, then ignored.
    QVariant ignored;
    VariantStreamReader::read(stream, ignored);
    return stream;
}

QTextStream &operator<<(QTextStream &stream, const Temporal &)
{
    return stream;
}

QTextStream &operator>>(QTextStream &stream, Temporal &)
{
    return stream;
}

QVariant &operator<<(QVariant &variant, const Temporal &)
{
    variant = QVariantMap();
    return variant;
}

const QVariant &operator>>(const QVariant &variant, Temporal &)
{
    // The map is read so that the conversion runs as for the other value
    // types, then ignored: a series keeps no persistent state.
    const QVariantMap ignored = variant.toMap();
    Q_UNUSED(ignored);
    return variant;
}

} // namespace Lumetra
