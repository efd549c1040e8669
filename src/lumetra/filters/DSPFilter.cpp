#include <lumetra/filters/DSPFilter.h>

#include "ButterworthDesign_p.h"

#include "lumetra/internal/VariantStreamReader_p.h"

#include <QDataStream>
#include <QTextStream>
#include <QVariant>
#include <QLoggingCategory>
#include <QVariantMap>

#include <typeinfo>

namespace Lumetra {

namespace {

constexpr double kDefaultCutoffFrequency = 4000.0; // Hz
constexpr double kDefaultBandwidth = 880.0;        // Hz
constexpr int kDefaultOrder = 4;

// The orders filter() runs are the ones the design makes.
static_assert(DSPFilter::kMinimumOrder == ButterworthDesign::kMinimumOrder
                  && DSPFilter::kMaximumOrder == ButterworthDesign::kMaximumOrder,
              "DSPFilter's order limits must be those of ButterworthDesign");
static_assert(DSPFilter::kMinimumOrder <= kDefaultOrder && kDefaultOrder <= DSPFilter::kMaximumOrder,
              "the default order must be one the design makes");

// The design that realises a type, if any.
bool responseOf(FilterType type, ButterworthDesign::Response *response)
{
    switch (type) {
    case LowPass:
        *response = ButterworthDesign::Response::LowPass;
        return true;
    case HighPass:
        *response = ButterworthDesign::Response::HighPass;
        return true;
    case BandPass:
    case BandPass2:
        *response = ButterworthDesign::Response::BandPass;
        return true;
    case BandStop:
        *response = ButterworthDesign::Response::BandStop;
        return true;
    case LowShelf:
        *response = ButterworthDesign::Response::LowShelf;
        return true;
    default:
        return false;
    }
}

// Its own category, so that applications can silence it with Qt's logging
// rules ("lumetra.filters.debug=false").
Q_LOGGING_CATEGORY(lcFilters, "lumetra.filters")

void reportFailure()
{
    qCDebug(lcFilters, "An exception occurred while processing filter");
}

} // namespace

class DSPFilterPrivate
{
public:
    FilterFamily family = FilterFamilyNone;
    FilterType type = FilterTypeNone;
    bool enabled = true;
    double cutoffFrequency = kDefaultCutoffFrequency;
    double bandwidth = kDefaultBandwidth;
    int order = kDefaultOrder;
    DSPFilter::Outcome outcome = DSPFilter::NotRun;
};

DSPFilter::DSPFilter()
    : d()
{
}

DSPFilter::DSPFilter(FilterFamily family, FilterType type)
    : DSPFilter()
{
    d->family = family;
    d->type = type;
}

DSPFilter::DSPFilter(FilterFamily family, FilterType type, int order, double cutoffFrequency, double bandwidth)
    : DSPFilter(family, type)
{
    d->order = order;
    d->cutoffFrequency = cutoffFrequency;
    d->bandwidth = bandwidth;
}

DSPFilter::DSPFilter(const DSPFilter &other)
    : IDigitalFilter(other)
    , d(*other.d)
{
}

DSPFilter::DSPFilter(DSPFilter &&other) noexcept
    : IDigitalFilter(other)
    , d(std::move(other.d))
{
}

DSPFilter &DSPFilter::operator=(const DSPFilter &other) = default;

DSPFilter &DSPFilter::operator=(DSPFilter &&other) noexcept
{
    if (this != &other)
        d = std::move(other.d);
    return *this;
}

DSPFilter::~DSPFilter() = default;

bool DSPFilter::operator==(const DSPFilter &other) const
{
    return d->family == other.d->family && d->type == other.d->type && d->enabled == other.d->enabled
        && d->cutoffFrequency == other.d->cutoffFrequency && d->bandwidth == other.d->bandwidth
        && d->order == other.d->order;
}

bool DSPFilter::operator!=(const DSPFilter &other) const
{
    return !(*this == other);
}

QSharedPointer<IDigitalFilter> DSPFilter::clone()
{
    return QSharedPointer<IDigitalFilter>(new DSPFilter(*this));
}

bool DSPFilter::isSimilar(QSharedPointer<IDigitalFilter> other)
{
    return isSimilar(other.data());
}

bool DSPFilter::isSimilar(const IDigitalFilter *other)
{
    if (!other || typeid(*other) != typeid(*this))
        return false;
    return *this == static_cast<const DSPFilter &>(*other);
}

QString DSPFilter::name()
{
    QString family;
    switch (d->family) {
    case Butterworth:
        family = QStringLiteral("Butterworth");
        break;
    case ChebyshevI:
        family = QStringLiteral("Chebyshev I");
        break;
    case ChebyshevII:
        family = QStringLiteral("Chebyshev II");
        break;
    default:
        return QStringLiteral("Unknown");
    }

    QString type;
    switch (d->type) {
    case LowPass:
        type = QStringLiteral("Low Pass");
        break;
    case HighPass:
        type = QStringLiteral("High Pass");
        break;
    case BandPass:
    case BandPass2:
        type = QStringLiteral("Band Pass");
        break;
    case BandStop:
        type = QStringLiteral("Band Stop");
        break;
    case LowShelf:
        type = QStringLiteral("Low Shelf");
        break;
    case HighShelf:
        type = QStringLiteral("High Shelf");
        break;
    case BandShelf:
        type = QStringLiteral("Band Shelf");
        break;
    default:
        return QStringLiteral("Unknown");
    }
    return family + QLatin1Char(' ') + type;
}

bool DSPFilter::isValid() const
{
    return d->family == Butterworth && d->type >= LowPass && d->type <= BandStop;
}

bool DSPFilter::isEnabled() const
{
    return d->enabled;
}

void DSPFilter::setEnabled(bool enabled)
{
    d->enabled = enabled;
}

QVector<double> DSPFilter::filter(double samplingRate, QVector<double> data)
{
    DSPFilterPrivate &p = *d;
    p.outcome = Unchanged;
    if (!p.enabled)
        return data;
    if (p.cutoffFrequency > 0.5 * samplingRate)
        return data;
    if (p.family != Butterworth)
        return data;
    ButterworthDesign::Response response;
    if (!responseOf(p.type, &response))
        return data;
    // The designs hold at most 50 sections' worth of poles per prototype.
    if (p.order < kMinimumOrder || p.order > kMaximumOrder)
        return data;
    if (data.isEmpty())
        return data;

    p.outcome = DesignFailed;
    try {
        const std::optional<BiquadCascade> cascade = ButterworthDesign::design(response, samplingRate, p.order,
                                                                               p.cutoffFrequency, p.bandwidth);
        if (!cascade) {
            reportFailure();
            return data;
        }
        cascade->process(data.data(), data.size());
        p.outcome = Filtered;
    } catch (...) {
        reportFailure();
    }
    return data;
}

DSPFilter::Outcome DSPFilter::lastOutcome() const
{
    return d->outcome;
}

FilterFamily DSPFilter::family() const
{
    return d->family;
}

void DSPFilter::setFamily(FilterFamily family)
{
    d->family = family;
}

FilterType DSPFilter::type() const
{
    return d->type;
}

void DSPFilter::setType(FilterType type)
{
    d->type = type;
}

double DSPFilter::cutoffFrequency() const
{
    return d->cutoffFrequency;
}

void DSPFilter::setCutoffFrequency(double cutoffFrequency)
{
    d->cutoffFrequency = cutoffFrequency;
}

double DSPFilter::bandwidth() const
{
    return d->bandwidth;
}

void DSPFilter::setBandwidth(double bandwidth)
{
    d->bandwidth = bandwidth;
}

int DSPFilter::order() const
{
    return d->order;
}

void DSPFilter::setOrder(int order)
{
    d->order = order;
}

QDataStream &operator<<(QDataStream &stream, const DSPFilter &)
{
    stream << QVariant();
    return stream;
}

QDataStream &operator>>(QDataStream &stream, DSPFilter &)
{
    // The variant is read through the guard so that the stream moves past it
    // (no recursion, no allocation on a corrupt count), then ignored.
    QVariant ignored;
    VariantStreamReader::read(stream, ignored);
    return stream;
}

QTextStream &operator<<(QTextStream &stream, const DSPFilter &)
{
    return stream;
}

QTextStream &operator>>(QTextStream &stream, DSPFilter &)
{
    return stream;
}

QVariant &operator<<(QVariant &variant, const DSPFilter &)
{
    variant = QVariantMap();
    return variant;
}

const QVariant &operator>>(const QVariant &variant, DSPFilter &)
{
    variant.toMap();
    return variant;
}

} // namespace Lumetra
