#include <lumetra/uncertainty/UncertaintyResult.h>

#include "lumetra/uncertainty/UncertaintyResult_p.h"

#include <cmath>

namespace Lumetra {

namespace {

bool inRange(int f)
{
    return f >= 0 && f < FigureCount;
}

} // namespace

UncertaintyResult::UncertaintyResult() = default;
UncertaintyResult::UncertaintyResult(const UncertaintyResult &other) = default;
UncertaintyResult::UncertaintyResult(UncertaintyResult &&other) noexcept = default;
UncertaintyResult &UncertaintyResult::operator=(const UncertaintyResult &other) = default;
UncertaintyResult &UncertaintyResult::operator=(UncertaintyResult &&other) noexcept = default;
UncertaintyResult::~UncertaintyResult() = default;

MeasureStatus UncertaintyResult::status() const
{
    return d->status;
}
int UncertaintyResult::failedComponent() const
{
    return d->failedComponent;
}
UncertaintyResult::Method UncertaintyResult::method() const
{
    return d->method;
}
double UncertaintyResult::repairDistance() const
{
    return d->repair;
}

QVector<UncertaintyFigure> UncertaintyResult::figures() const
{
    QVector<UncertaintyFigure> out;
    for (int f = 0; f < FigureCount; ++f)
        if (d->present[f])
            out << UncertaintyFigure(f);
    return out;
}

bool UncertaintyResult::contains(UncertaintyFigure f) const
{
    return inRange(f) && d->present[f];
}
bool UncertaintyResult::isDefined(UncertaintyFigure f) const
{
    return contains(f) && d->defined[f];
}
int UncertaintyResult::figureFlag(UncertaintyFigure f) const
{
    return contains(f) ? d->flag[f] : 0;
}

double UncertaintyResult::estimate(UncertaintyFigure f) const
{
    return contains(f) ? d->estimate[f] : UncertaintyResultPrivate::nan();
}

double UncertaintyResult::standardUncertainty(UncertaintyFigure f) const
{
    if (!isDefined(f))
        return UncertaintyResultPrivate::nan();
    const double v = d->cov(f, f);
    // Rounding can leave a variance of a few ulps below zero where it is 0.
    return std::sqrt(std::fabs(v));
}

double UncertaintyResult::covariance(UncertaintyFigure a, UncertaintyFigure b) const
{
    if (!isDefined(a) || !isDefined(b))
        return UncertaintyResultPrivate::nan();
    return d->cov(a, b);
}

double UncertaintyResult::correlation(UncertaintyFigure a, UncertaintyFigure b) const
{
    const double ua = standardUncertainty(a);
    const double ub = standardUncertainty(b);
    if (!(ua > 0.0) || !(ub > 0.0))
        return UncertaintyResultPrivate::nan();
    return covariance(a, b) / (ua * ub);
}

double UncertaintyResult::coverageFactor() const
{
    return d->k;
}
void UncertaintyResult::setCoverageFactor(double k)
{
    d->k = k;
}
double UncertaintyResult::expandedUncertainty(UncertaintyFigure f) const
{
    return d->k * standardUncertainty(f);
}
double UncertaintyResult::coverageProbability() const
{
    return d->p;
}

double UncertaintyResult::symmetricLow(UncertaintyFigure f) const
{
    return isDefined(f) ? d->symmetricLow[f] : UncertaintyResultPrivate::nan();
}
double UncertaintyResult::symmetricHigh(UncertaintyFigure f) const
{
    return isDefined(f) ? d->symmetricHigh[f] : UncertaintyResultPrivate::nan();
}
double UncertaintyResult::shortestLow(UncertaintyFigure f) const
{
    return isDefined(f) ? d->shortestLow[f] : UncertaintyResultPrivate::nan();
}
double UncertaintyResult::shortestHigh(UncertaintyFigure f) const
{
    return isDefined(f) ? d->shortestHigh[f] : UncertaintyResultPrivate::nan();
}

qint64 UncertaintyResult::trials() const
{
    return d->trials;
}
qint64 UncertaintyResult::undefinedDraws(UncertaintyFigure f) const
{
    return contains(f) ? d->undefined[f] : 0;
}

QVector<double> UncertaintyResult::draws(UncertaintyFigure f) const
{
    if (!contains(f) || std::size_t(f) >= d->draws.size())
        return {};
    return QVector<double>(d->draws[f].begin(), d->draws[f].end());
}

} // namespace Lumetra
