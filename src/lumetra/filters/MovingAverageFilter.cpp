#include <lumetra/filters/MovingAverageFilter.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace Lumetra {

namespace {

constexpr int kDefaultAverage = 5;
constexpr int kMinimumAverage = 1;
constexpr int kMaximumAverage = 20;
constexpr double kDefaultSamplingRate = 1.0;
// Durations at or below this magnitude cannot divide the window length.
constexpr double kZeroDuration = 1e-12;

// Amplitude kept by a feature of duration T after smoothing with a window of
// duration W, as a function of r = W / T; linear between the points. From
// r = 1.25 on nothing of the feature survives.
constexpr int kCorrectionPoints = 17;
constexpr double kCorrectionRatio[kCorrectionPoints] = {
    0.0, 0.025, 0.2455, 0.391, 0.559, 0.7, 0.8, 0.9001, 1.0, 1.073, 1.1444, 1.18, 1.2107, 1.23, 1.2425, 1.248, 1.25};
constexpr double kCorrectionFactor[kCorrectionPoints] = {1.0,    0.9998, 0.9821, 0.95,  0.9016, 0.838,
                                                         0.781,  0.718,  0.635,  0.555, 0.4578, 0.398,
                                                         0.3229, 0.265,  0.1988, 0.1,   0.0};

} // namespace

class MovingAverageFilterPrivate
{
public:
    int average = kDefaultAverage;
    double samplingRate = kDefaultSamplingRate;
    bool enabled = true;

    // The settings that copies take; the sampling rate stays with the receiver.
    void assignSettings(const MovingAverageFilterPrivate &other)
    {
        average = other.average;
        enabled = other.enabled;
    }
};

MovingAverageFilter::MovingAverageFilter()
    : d()
{
}

MovingAverageFilter::MovingAverageFilter(const MovingAverageFilter &other)
    : IDigitalFilter(other)
    , d()
{
    d->assignSettings(*other.d);
}

MovingAverageFilter::MovingAverageFilter(MovingAverageFilter &&other) noexcept
    : IDigitalFilter(other)
    , d(std::move(other.d))
{
    // Same outcome as a copy: the new filter starts at the default rate.
    if (MovingAverageFilterPrivate *own = d.owned())
        own->samplingRate = kDefaultSamplingRate;
}

MovingAverageFilter &MovingAverageFilter::operator=(const MovingAverageFilter &other)
{
    if (this != &other)
        d->assignSettings(*other.d);
    return *this;
}

MovingAverageFilter &MovingAverageFilter::operator=(MovingAverageFilter &&other) noexcept
{
    // Same outcome as a copy (the receiver keeps its sampling rate), and the
    // source is left with the default settings; nothing is allocated.
    if (this == &other)
        return *this;
    if (MovingAverageFilterPrivate *own = d.owned()) {
        own->assignSettings(*std::as_const(other.d));
        other.d.reset();
    } else {
        // A moved-from receiver has the default rate: it takes the source's
        // record at that rate.
        d = std::move(other.d);
        if (MovingAverageFilterPrivate *taken = d.owned())
            taken->samplingRate = kDefaultSamplingRate;
    }
    return *this;
}

MovingAverageFilter::~MovingAverageFilter() = default;

bool MovingAverageFilter::operator==(const MovingAverageFilter &other) const
{
    return d->average == other.d->average && d->enabled == other.d->enabled;
}

bool MovingAverageFilter::operator!=(const MovingAverageFilter &other) const
{
    return !(*this == other);
}

QSharedPointer<IDigitalFilter> MovingAverageFilter::clone()
{
    return QSharedPointer<IDigitalFilter>(new MovingAverageFilter(*this));
}

bool MovingAverageFilter::isSimilar(QSharedPointer<IDigitalFilter> other)
{
    return isSimilar(other.data());
}

bool MovingAverageFilter::isSimilar(const IDigitalFilter *other)
{
    if (!other || typeid(*other) != typeid(*this))
        return false;
    return *this == static_cast<const MovingAverageFilter &>(*other);
}

QString MovingAverageFilter::name()
{
    return QStringLiteral("Moving Window Average");
}

bool MovingAverageFilter::isValid() const
{
    return d->average > 1;
}

bool MovingAverageFilter::isEnabled() const
{
    return d->enabled;
}

void MovingAverageFilter::setEnabled(bool enabled)
{
    d->enabled = enabled;
}

QVector<double> MovingAverageFilter::filter(double, QVector<double> data)
{
    if (d->average < 2 || !d->enabled)
        return data;

    const QVector<double> input = data;
    try {
        const int n = input.size();
        // In 64 bits: i + average must not overflow for windows near INT_MAX.
        const qint64 window = d->average;
        double *out = data.data(); // the result's own copy of the samples
        for (int i = 0; i < n; ++i) {
            const int last = static_cast<int>(std::min<qint64>(n, i + window) - 1);
            out[i] = calculateAverage(input, i, last);
        }
        return data;
    } catch (...) {
        // No memory for the result's copy: the series comes back unfiltered.
        return input;
    }
}

double MovingAverageFilter::correction(double, double value) const
{
    double r = 0.0;
    // The negated test also refuses a NaN rate.
    if (d->samplingRate >= 0.0 && std::fabs(value) > kZeroDuration)
        r = d->average / d->samplingRate / value;

    if (r < 0.0)
        return 1.0;
    if (r >= kCorrectionRatio[kCorrectionPoints - 1])
        return 0.0;
    for (int i = 0; i + 1 < kCorrectionPoints; ++i) {
        const double x0 = kCorrectionRatio[i];
        const double x1 = kCorrectionRatio[i + 1];
        if (x0 <= r && r < x1) {
            const double y0 = kCorrectionFactor[i];
            const double y1 = kCorrectionFactor[i + 1];
            return y0 + (y1 - y0) * (r - x0) / (x1 - x0);
        }
    }
    // Only a NaN ratio (a zero window over a zero rate) gets here.
    return 0.0;
}

int MovingAverageFilter::average() const
{
    return d->average;
}

void MovingAverageFilter::setAverage(int average)
{
    d->average = average;
}

double MovingAverageFilter::samplingRate() const
{
    return d->samplingRate;
}

void MovingAverageFilter::setSamplingRate(double samplingRate)
{
    d->samplingRate = samplingRate;
}

int MovingAverageFilter::defaultAverage()
{
    return kDefaultAverage;
}

int MovingAverageFilter::minimumAverage() const
{
    return kMinimumAverage;
}

int MovingAverageFilter::maximumAverage() const
{
    return kMaximumAverage;
}

double MovingAverageFilter::movingAverageCorrection(double, double, double)
{
    return 1.0;
}

double MovingAverageFilter::calculateAverage(const QVector<double> &data, int first, int last)
{
    const qint64 k = qint64(last) - first + 1;
    if (k <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = first; i <= last; ++i)
        sum += data[i];
    return sum / double(k);
}

} // namespace Lumetra
