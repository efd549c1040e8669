#include <lumetra/filters/IDigitalFilter.h>

namespace Lumetra {

// Defined here so that the vtable and type information live in the library,
// which the run-time type checks of isSimilar() rely on across libraries.
IDigitalFilter::~IDigitalFilter() = default;

bool IDigitalFilter::isSimilar(QSharedPointer<IDigitalFilter>)
{
    return false;
}

bool IDigitalFilter::isSimilar(const IDigitalFilter *)
{
    return false;
}

QString IDigitalFilter::name()
{
    return QString();
}

bool IDigitalFilter::isValid() const
{
    return false;
}

bool IDigitalFilter::isEnabled() const
{
    return true;
}

void IDigitalFilter::setEnabled(bool) {}

QVector<double> IDigitalFilter::filter(double, QVector<double> data)
{
    return data;
}

double IDigitalFilter::correction(double, double) const
{
    return 1.0;
}

} // namespace Lumetra
