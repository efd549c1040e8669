#include <lumetra/instrument/RawReading.h>

#include <cmath>

namespace Lumetra {

class RawReadingPrivate
{
public:
    QVector<double> counts;
    double integrationTime = 0.0;
    QVector<double> darkCounts;
    QVector<int> darkPixels;
    double saturationLevel = INFINITY;
};

RawReading::RawReading() = default;

RawReading::RawReading(const QVector<double> &counts, double integrationTime)
    : d(RawReadingPrivate{counts, integrationTime, {}, {}, INFINITY})
{
}

RawReading::RawReading(const RawReading &other) = default;
RawReading::RawReading(RawReading &&other) noexcept = default;
RawReading &RawReading::operator=(const RawReading &other) = default;
RawReading &RawReading::operator=(RawReading &&other) noexcept = default;
RawReading::~RawReading() = default;

int RawReading::pixelCount() const
{
    return d->counts.size();
}
QVector<double> RawReading::counts() const
{
    return d->counts;
}
void RawReading::setCounts(const QVector<double> &counts)
{
    d->counts = counts;
}
double RawReading::integrationTime() const
{
    return d->integrationTime;
}
void RawReading::setIntegrationTime(double seconds)
{
    d->integrationTime = seconds;
}
QVector<double> RawReading::darkCounts() const
{
    return d->darkCounts;
}
void RawReading::setDarkCounts(const QVector<double> &counts)
{
    d->darkCounts = counts;
}
QVector<int> RawReading::darkPixels() const
{
    return d->darkPixels;
}
void RawReading::setDarkPixels(const QVector<int> &pixels)
{
    d->darkPixels = pixels;
}
double RawReading::saturationLevel() const
{
    return d->saturationLevel;
}
void RawReading::setSaturationLevel(double counts)
{
    d->saturationLevel = counts;
}

bool RawReading::operator==(const RawReading &other) const
{
    const RawReadingPrivate &a = *d;
    const RawReadingPrivate &b = *other.d;
    return a.counts == b.counts && a.integrationTime == b.integrationTime && a.darkCounts == b.darkCounts
        && a.darkPixels == b.darkPixels && a.saturationLevel == b.saturationLevel;
}

} // namespace Lumetra
