#include <lumetra/filters/LimitFilter.h>

#include <cmath>
#include <typeinfo>
#include <utility>

namespace Lumetra {

namespace {

constexpr double kDefaultLowerLimit = 0.0;
constexpr double kDefaultUpperLimit = 1.0;
constexpr double kMinimumLimit = 0.0;
constexpr double kMaximumLimit = 1.0;
constexpr double kDefaultSamplingRate = 1.0;

} // namespace

class LimitFilterPrivate
{
public:
    double lowerLimit = kDefaultLowerLimit;
    double upperLimit = kDefaultUpperLimit;
    double samplingRate = kDefaultSamplingRate;
    bool enabled = true;

    // The settings that copies take; the sampling rate stays with the receiver.
    void assignSettings(const LimitFilterPrivate &other)
    {
        lowerLimit = other.lowerLimit;
        upperLimit = other.upperLimit;
        enabled = other.enabled;
    }
};

LimitFilter::LimitFilter()
    : d()
{
}

LimitFilter::LimitFilter(const LimitFilter &other)
    : IDigitalFilter(other)
    , d()
{
    d->assignSettings(*other.d);
}

LimitFilter::LimitFilter(LimitFilter &&other) noexcept
    : IDigitalFilter(other)
    , d(std::move(other.d))
{
    // Same outcome as a copy: the new filter starts at the default rate.
    if (LimitFilterPrivate *own = d.owned())
        own->samplingRate = kDefaultSamplingRate;
}

LimitFilter &LimitFilter::operator=(const LimitFilter &other)
{
    if (this != &other)
        d->assignSettings(*other.d);
    return *this;
}

LimitFilter &LimitFilter::operator=(LimitFilter &&other) noexcept
{
    // Same outcome as a copy (the receiver keeps its sampling rate), and the
    // source is left with the default settings; nothing is allocated.
    if (this == &other)
        return *this;
    if (LimitFilterPrivate *own = d.owned()) {
        own->assignSettings(*std::as_const(other.d));
        other.d.reset();
    } else {
        // A moved-from receiver has the default rate: it takes the source's
        // record at that rate.
        d = std::move(other.d);
        if (LimitFilterPrivate *taken = d.owned())
            taken->samplingRate = kDefaultSamplingRate;
    }
    return *this;
}

LimitFilter::~LimitFilter() = default;

bool LimitFilter::operator==(const LimitFilter &other) const
{
    return d->lowerLimit == other.d->lowerLimit && d->upperLimit == other.d->upperLimit
        && d->enabled == other.d->enabled;
}

bool LimitFilter::operator!=(const LimitFilter &other) const
{
    return !(*this == other);
}

QSharedPointer<IDigitalFilter> LimitFilter::clone()
{
    return QSharedPointer<IDigitalFilter>(new LimitFilter(*this));
}

bool LimitFilter::isSimilar(QSharedPointer<IDigitalFilter> other)
{
    return isSimilar(other.data());
}

bool LimitFilter::isSimilar(const IDigitalFilter *other)
{
    if (!other || typeid(*other) != typeid(*this))
        return false;
    return *this == static_cast<const LimitFilter &>(*other);
}

QString LimitFilter::name()
{
    return QStringLiteral("Limit Filter");
}

bool LimitFilter::isValid() const
{
    return d->lowerLimit >= kMinimumLimit && d->upperLimit <= kMaximumLimit;
}

bool LimitFilter::isEnabled() const
{
    return d->enabled;
}

void LimitFilter::setEnabled(bool enabled)
{
    d->enabled = enabled;
}

QVector<double> LimitFilter::filter(double, QVector<double> data)
{
    if (!isValid() || !d->enabled)
        return data;

    // The range of the samples that are numbers: a NaN sample, wherever it
    // stands, must not decide the range (it would if it came first and every
    // comparison with it failed). Without any number the range is 0 ... 0.
    double minimum = 0.0;
    double maximum = 0.0;
    bool first = true;
    for (const double x : qAsConst(data)) {
        if (std::isnan(x))
            continue;
        if (first) {
            minimum = maximum = x;
            first = false;
        } else if (x < minimum) {
            minimum = x;
        } else if (x > maximum) {
            maximum = x;
        }
    }

    const QVector<double> input = data;
    try {
        const double range = maximum - minimum;
        const double low = minimum + d->lowerLimit * range;
        const double high = minimum + d->upperLimit * range;
        for (double &x : data) {
            if (x > high)
                x = high;
            else if (x < low)
                x = low;
        }
        return data;
    } catch (...) {
        // No memory for the result's own copy: the series comes back unclamped.
        return input;
    }
}

double LimitFilter::lowerLimit() const
{
    return d->lowerLimit;
}

double LimitFilter::upperLimit() const
{
    return d->upperLimit;
}

void LimitFilter::setLowerLimit(double lowerLimit)
{
    d->lowerLimit = lowerLimit;
}

void LimitFilter::setUpperLimit(double upperLimit)
{
    d->upperLimit = upperLimit;
}

void LimitFilter::setLimits(double lower, double upper)
{
    d->lowerLimit = lower;
    d->upperLimit = upper;
}

double LimitFilter::samplingRate() const
{
    return d->samplingRate;
}

void LimitFilter::setSamplingRate(double samplingRate)
{
    d->samplingRate = samplingRate;
}

double LimitFilter::defaultLowerLimit()
{
    return kDefaultLowerLimit;
}

double LimitFilter::defaultUpperLimit()
{
    return kDefaultUpperLimit;
}

double LimitFilter::minimumLimit() const
{
    return kMinimumLimit;
}

double LimitFilter::maximumLimit() const
{
    return kMaximumLimit;
}

} // namespace Lumetra
