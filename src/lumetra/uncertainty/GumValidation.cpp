#include <lumetra/uncertainty/GumValidation.h>

#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/UncertaintyResult.h>

#include <array>
#include <cmath>
#include <limits>

namespace Lumetra {

class GumValidationPrivate
{
public:
    std::array<bool, FigureCount> compared{};
    std::array<bool, FigureCount> valid{};
    std::array<double, FigureCount> low{};
    std::array<double, FigureCount> high{};
    std::array<double, FigureCount> delta{};
};

GumValidation::GumValidation() = default;

GumValidation::GumValidation(const UncertaintyResult &gum, const UncertaintyResult &mc, int digits)
{
    const double kp = GumPropagation::normalCoverageFactor(mc.coverageProbability());
    for (UncertaintyFigure f : gum.figures()) {
        if (!gum.isDefined(f) || !mc.isDefined(f))
            continue;
        const double y = gum.estimate(f);
        const double u = gum.standardUncertainty(f);
        const double up = kp * u;
        double delta = 0.0;
        if (u > 0.0 && digits > 0)
            delta = 0.5 * std::pow(10.0, std::floor(std::log10(u)) - digits + 1);
        d->compared[f] = true;
        d->low[f] = std::fabs(y - up - mc.symmetricLow(f));
        d->high[f] = std::fabs(y + up - mc.symmetricHigh(f));
        d->delta[f] = delta;
        d->valid[f] = d->low[f] <= delta && d->high[f] <= delta;
    }
}

GumValidation::GumValidation(const GumValidation &other) = default;
GumValidation::GumValidation(GumValidation &&other) noexcept = default;
GumValidation &GumValidation::operator=(const GumValidation &other) = default;
GumValidation &GumValidation::operator=(GumValidation &&other) noexcept = default;
GumValidation::~GumValidation() = default;

QVector<UncertaintyFigure> GumValidation::figures() const
{
    QVector<UncertaintyFigure> out;
    for (int f = 0; f < FigureCount; ++f)
        if (d->compared[f])
            out << UncertaintyFigure(f);
    return out;
}

bool GumValidation::isValid(UncertaintyFigure f) const
{
    return f >= 0 && f < FigureCount && d->valid[f];
}

bool GumValidation::isValid() const
{
    bool any = false;
    for (int f = 0; f < FigureCount; ++f) {
        if (!d->compared[f])
            continue;
        any = true;
        if (!d->valid[f])
            return false;
    }
    return any;
}

namespace {

double pick(const std::array<bool, FigureCount> &compared, const std::array<double, FigureCount> &v, int f)
{
    return f >= 0 && f < FigureCount && compared[f] ? v[f] : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

double GumValidation::lowDifference(UncertaintyFigure f) const
{
    return pick(d->compared, d->low, f);
}
double GumValidation::highDifference(UncertaintyFigure f) const
{
    return pick(d->compared, d->high, f);
}
double GumValidation::tolerance(UncertaintyFigure f) const
{
    return pick(d->compared, d->delta, f);
}

} // namespace Lumetra
