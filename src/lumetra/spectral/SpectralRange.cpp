#include <lumetra/spectral/SpectralRange.h>

#include "lumetra/internal/VariantStreamReader_p.h"

#include <lumetra/spectral/Spectrum.h>

#include <QDataStream>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>

namespace Lumetra {

namespace {

// Defaults of a new range.
constexpr double kDefaultMinimumRange = 300.0;
constexpr double kDefaultMaximumRange = 1100.0;
constexpr double kDefaultStart = 380.0;
constexpr double kDefaultEnd = 780.0;
constexpr double kDefaultDelta = 1.0;
constexpr double kDefaultMinimumDelta = 0.5;
constexpr double kDefaultMaximumDelta = 10.0;

// What the validation step puts in place of a non-positive value. The range
// limits differ from the constructor defaults: 380-1080 nm is the span a
// restored setting falls back to.
constexpr double kFallbackMinimumRange = 380.0;
constexpr double kFallbackMaximumRange = 1080.0;
constexpr double kFallbackStart = 380.0;
constexpr double kFallbackEnd = 780.0;
constexpr double kFallbackDelta = 1.0;
constexpr double kFallbackMinimumDelta = 0.5;
constexpr double kFallbackMaximumDelta = 10.0;

const QString kStartKey = QStringLiteral("Start");
const QString kEndKey = QStringLiteral("End");
const QString kDeltaKey = QStringLiteral("Delta");
const QString kAutoRangeKey = QStringLiteral("AutoRange");
const QString kInterpolationMethodKey = QStringLiteral("InterpolationMethod");
const QString kMinimumRangeKey = QStringLiteral("MinimumRange");
const QString kMaximumRangeKey = QStringLiteral("MaximumRange");
const QString kMinimumDeltaKey = QStringLiteral("MinimumDelta");
const QString kMaximumDeltaKey = QStringLiteral("MaximumDelta");

// A non-positive value, and NaN, which is no usable wavelength or step either.
void repair(double &value, double fallback)
{
    if (!(value > 0.0))
        value = fallback;
}

} // namespace

class SpectralRangePrivate
{
public:
    double minimumRange = kDefaultMinimumRange;
    double maximumRange = kDefaultMaximumRange;
    double start = kDefaultStart;
    double end = kDefaultEnd;
    double delta = kDefaultDelta;
    double minimumDelta = kDefaultMinimumDelta;
    double maximumDelta = kDefaultMaximumDelta;
    InterpolationMethod interpolationMethod = InterpolationMethodLinear;
    bool autoRange = true;

    // The fields assignment copies; the limits stay with the receiver.
    void assignSettings(const SpectralRangePrivate &other)
    {
        start = other.start;
        end = other.end;
        delta = other.delta;
        interpolationMethod = other.interpolationMethod;
        autoRange = other.autoRange;
    }
};

SpectralRange::SpectralRange()
    : d()
{
}

SpectralRange::SpectralRange(const SpectralRange &other) = default;

SpectralRange::SpectralRange(SpectralRange &&other) noexcept = default;

SpectralRange &SpectralRange::operator=(const SpectralRange &other)
{
    if (this != &other)
        d->assignSettings(*other.d);
    return *this;
}

SpectralRange &SpectralRange::operator=(SpectralRange &&other) noexcept
{
    // Same result as a copy (the receiver keeps its own limits), and the
    // source is left a default range; nothing is allocated.
    if (this == &other)
        return *this;
    if (SpectralRangePrivate *own = d.owned()) {
        own->assignSettings(*other.d);
    } else {
        // A moved-from receiver (default limits) takes the source's record
        // and puts its own limits into it.
        const SpectralRangePrivate receiver = *std::as_const(d);
        d = std::move(other.d);
        if (SpectralRangePrivate *taken = d.owned()) {
            const SpectralRangePrivate settings = *taken;
            *taken = receiver;
            taken->assignSettings(settings);
        }
    }
    other.d.reset();
    return *this;
}

SpectralRange::~SpectralRange() = default;

double SpectralRange::start() const
{
    return d->start;
}

double SpectralRange::end() const
{
    return d->end;
}

double SpectralRange::delta() const
{
    return d->delta;
}

double SpectralRange::minimumRange() const
{
    return d->minimumRange;
}

double SpectralRange::maximumRange() const
{
    return d->maximumRange;
}

double SpectralRange::minimumDelta() const
{
    return d->minimumDelta;
}

double SpectralRange::maximumDelta() const
{
    return d->maximumDelta;
}

InterpolationMethod SpectralRange::interpolationMethod() const
{
    return d->interpolationMethod;
}

bool SpectralRange::autoRange() const
{
    return d->autoRange;
}

int SpectralRange::length() const
{
    return Spectrum::length(d->start, d->end, d->delta);
}

bool SpectralRange::isEmpty() const
{
    return d->start == 0.0 || d->end == 0.0 || d->delta == 0.0;
}

void SpectralRange::setStart(double start)
{
    if (start == d->start)
        return;
    d->start = start;
    validate();
}

void SpectralRange::setEnd(double end)
{
    if (end == d->end)
        return;
    d->end = end;
    validate();
}

void SpectralRange::setDelta(double delta)
{
    if (delta == d->delta)
        return;
    d->delta = delta;
    validate();
}

void SpectralRange::setRange(double start, double end, double delta)
{
    // Written so that NaN in any argument fails the test.
    if (!(start <= end && delta > 0.0 && start > 0.0 && end > 0.0))
        return;
    d->start = start;
    d->end = end;
    d->delta = delta;
    validate();
}

void SpectralRange::setAutoRange(bool autoRange)
{
    d->autoRange = autoRange;
}

void SpectralRange::setInterpolationMethod(InterpolationMethod method)
{
    d->interpolationMethod = method;
}

bool SpectralRange::operator==(const SpectralRange &other) const
{
    return d->start == other.d->start && d->end == other.d->end && d->delta == other.d->delta
        && d->interpolationMethod == other.d->interpolationMethod && d->autoRange == other.d->autoRange;
}

bool SpectralRange::operator!=(const SpectralRange &other) const
{
    return !(*this == other);
}

void SpectralRange::validate()
{
    repair(d->minimumRange, kFallbackMinimumRange);
    repair(d->maximumRange, kFallbackMaximumRange);
    repair(d->start, kFallbackStart);
    repair(d->end, kFallbackEnd);
    repair(d->delta, kFallbackDelta);
    repair(d->minimumDelta, kFallbackMinimumDelta);
    repair(d->maximumDelta, kFallbackMaximumDelta);
}

QVariant &operator<<(QVariant &variant, const SpectralRange &range)
{
    QVariantMap map;
    map.insert(kStartKey, range.start());
    map.insert(kEndKey, range.end());
    map.insert(kDeltaKey, range.delta());
    map.insert(kAutoRangeKey, QVariant::fromValue<qint16>(range.autoRange() ? 1 : 0));
    // Kept to the low 16 bits, the width of the stored form.
    map.insert(kInterpolationMethodKey, QVariant::fromValue<qint16>(static_cast<qint16>(range.interpolationMethod())));
    variant = map;
    return variant;
}

const QVariant &operator>>(const QVariant &variant, SpectralRange &range)
{
    // QVariant::toDouble and value<qint16> give 0 for a missing key or a
    // value that does not convert; a variant that is no map reads as an
    // empty one.
    const QVariantMap map = variant.toMap();
    SpectralRangePrivate &d = *range.d;
    d.start = map.value(kStartKey).toDouble();
    d.end = map.value(kEndKey).toDouble();
    d.delta = map.value(kDeltaKey).toDouble();
    d.autoRange = map.value(kAutoRangeKey).value<qint16>() != 0;
    d.interpolationMethod = static_cast<InterpolationMethod>(map.value(kInterpolationMethodKey).value<qint16>());
    d.minimumRange = map.value(kMinimumRangeKey).toDouble();
    d.maximumRange = map.value(kMaximumRangeKey).toDouble();
    d.minimumDelta = map.value(kMinimumDeltaKey).toDouble();
    d.maximumDelta = map.value(kMaximumDeltaKey).toDouble();
    range.validate();
    return variant;
}

QDataStream &operator<<(QDataStream &stream, const SpectralRange &range)
{
    return VariantStreamReader::writeFrom(stream, range);
}

QDataStream &operator>>(QDataStream &stream, SpectralRange &range)
{
    // A truncated or corrupt stream leaves the value as it was.
    return VariantStreamReader::readInto(stream, range);
}

} // namespace Lumetra
