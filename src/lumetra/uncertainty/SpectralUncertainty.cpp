/*
 * Keeps an ordered list of uncertainty components with a repair switch, and decides whether that
 * list can be applied to a given spectrum. The setters store without testing; validation waits for
 * check(), which has the spectrum's length. check() changes nothing in the model: with the switch
 * on it tries a repaired copy of a refused component, while repaired() returns a new model that
 * carries the repaired matrices. Code that computes with a repairing model therefore has to use
 * the result of repaired(), not the model it checked.
 */
#include <lumetra/uncertainty/SpectralUncertainty.h>

#include <lumetra/spectral/Spectrum.h>

#include <algorithm>
#include <cmath>

namespace Lumetra {

class SpectralUncertaintyPrivate
{
public:
    QVector<SpectralUncertaintyComponent> components;
    bool repair = false;

    bool operator==(const SpectralUncertaintyPrivate &o) const
    {
        return components == o.components && repair == o.repair;
    }
};

SpectralUncertainty::SpectralUncertainty() = default;

SpectralUncertainty::SpectralUncertainty(const QVector<SpectralUncertaintyComponent> &components)
{
    d->components = components;
}

SpectralUncertainty::SpectralUncertainty(const SpectralUncertainty &other) = default;
SpectralUncertainty::SpectralUncertainty(SpectralUncertainty &&other) noexcept = default;
SpectralUncertainty &SpectralUncertainty::operator=(const SpectralUncertainty &other) = default;
SpectralUncertainty &SpectralUncertainty::operator=(SpectralUncertainty &&other) noexcept = default;
SpectralUncertainty::~SpectralUncertainty() = default;

bool SpectralUncertainty::operator==(const SpectralUncertainty &other) const
{
    return *d == *other.d;
}
bool SpectralUncertainty::operator!=(const SpectralUncertainty &other) const
{
    return !(*this == other);
}

QVector<SpectralUncertaintyComponent> SpectralUncertainty::components() const
{
    return d->components;
}
void SpectralUncertainty::setComponents(const QVector<SpectralUncertaintyComponent> &c)
{
    d->components = c;
}
void SpectralUncertainty::add(const SpectralUncertaintyComponent &component)
{
    d->components.append(component);
}
int SpectralUncertainty::count() const
{
    return d->components.size();
}
bool SpectralUncertainty::repairsMatrices() const
{
    return d->repair;
}
void SpectralUncertainty::setRepairsMatrices(bool repair)
{
    d->repair = repair;
}

MeasureStatus SpectralUncertainty::check(const Spectrum &spectrum, int *component) const
{
    // Set before the first return, so that -1 stands both for a failure of the spectrum itself and
    // for success.
    if (component)
        *component = -1;
    const int n = spectrum.length();
    if (!spectrum.isValid() || n <= 0)
        return MeasureInvalidSpectrum;
    const QVector<double> amplitudes = spectrum.data();
    const double *a = amplitudes.constData();
    // The bound is the shorter of length() and the data, so a spectrum that stores fewer samples
    // is not read past its end.
    for (int i = 0; i < std::min(n, int(amplitudes.size())); ++i)
        if (!std::isfinite(a[i]))
            return MeasureInvalidSpectrum;
    for (int c = 0; c < d->components.size(); ++c) {
        const SpectralUncertaintyComponent &k = d->components[c];
        MeasureStatus status = k.check(n);
        // Only statuses that a matrix repair may cure get a second try. A negative per-sample
        // uncertainty also arrives here as MeasureNegativeValue, but repaired() changes the matrix
        // alone, so the second check refuses it again.
        if (d->repair
            && (status == MeasureNotSemidefinite || status == MeasureNotSymmetric || status == MeasureNegativeValue))
            status = k.repaired().check(n);
        if (status != MeasureOk) {
            if (component)
                *component = c;
            return status;
        }
    }
    return MeasureOk;
}

SpectralUncertainty SpectralUncertainty::repaired(double *distance) const
{
    SpectralUncertainty copy(*this);
    double largest = 0.0;
    if (d->repair) {
        QVector<SpectralUncertaintyComponent> fixed;
        for (const SpectralUncertaintyComponent &k : d->components) {
            double moved = 0.0;
            fixed << k.repaired(&moved);
            // The largest move, not the sum: matrices moved by 0.1 and 0.3 report 0.3.
            largest = std::max(largest, moved);
        }
        copy.setComponents(fixed);
    }
    if (distance)
        *distance = largest;
    return copy;
}

} // namespace Lumetra
