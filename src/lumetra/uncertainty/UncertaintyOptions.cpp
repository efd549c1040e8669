#include <lumetra/uncertainty/UncertaintyOptions.h>

#include <cmath>

namespace Lumetra {

class UncertaintyOptionsPrivate
{
public:
    ColorMatchingFunctionType observer = CIE1931;
    double whiteX = 1.0 / 3.0;
    double whiteY = 1.0 / 3.0;
    RadiometricType type = RadiometricTypeIrradiance;
    double k = 2.0;
    double p = 0.95;
    std::uint64_t seed = 1;
    int trials = 10000;
    int batch = 10000;
    int digits = 0;
    int maximumTrials = 10000000;
    int threads = 0;
    bool keep = false;

    bool operator==(const UncertaintyOptionsPrivate &o) const
    {
        return observer == o.observer && whiteX == o.whiteX && whiteY == o.whiteY && type == o.type && k == o.k
            && p == o.p && seed == o.seed && trials == o.trials && batch == o.batch && digits == o.digits
            && maximumTrials == o.maximumTrials && threads == o.threads && keep == o.keep;
    }
};

UncertaintyOptions::UncertaintyOptions() = default;
UncertaintyOptions::UncertaintyOptions(const UncertaintyOptions &other) = default;
UncertaintyOptions::UncertaintyOptions(UncertaintyOptions &&other) noexcept = default;
UncertaintyOptions &UncertaintyOptions::operator=(const UncertaintyOptions &other) = default;
UncertaintyOptions &UncertaintyOptions::operator=(UncertaintyOptions &&other) noexcept = default;
UncertaintyOptions::~UncertaintyOptions() = default;
bool UncertaintyOptions::operator==(const UncertaintyOptions &other) const
{
    return *d == *other.d;
}
bool UncertaintyOptions::operator!=(const UncertaintyOptions &other) const
{
    return !(*this == other);
}

ColorMatchingFunctionType UncertaintyOptions::observer() const
{
    return d->observer;
}
void UncertaintyOptions::setObserver(ColorMatchingFunctionType observer)
{
    d->observer = observer;
}
double UncertaintyOptions::whiteX() const
{
    return d->whiteX;
}
double UncertaintyOptions::whiteY() const
{
    return d->whiteY;
}
void UncertaintyOptions::setWhite(double x, double y)
{
    d->whiteX = x;
    d->whiteY = y;
}
RadiometricType UncertaintyOptions::radiometricType() const
{
    return d->type;
}
void UncertaintyOptions::setRadiometricType(RadiometricType type)
{
    d->type = type;
}
double UncertaintyOptions::coverageFactor() const
{
    return d->k;
}
void UncertaintyOptions::setCoverageFactor(double k)
{
    d->k = k;
}
double UncertaintyOptions::coverageProbability() const
{
    return d->p;
}
void UncertaintyOptions::setCoverageProbability(double p)
{
    d->p = p;
}
std::uint64_t UncertaintyOptions::seed() const
{
    return d->seed;
}
void UncertaintyOptions::setSeed(std::uint64_t seed)
{
    d->seed = seed;
}
int UncertaintyOptions::trials() const
{
    return d->trials;
}
void UncertaintyOptions::setTrials(int trials)
{
    d->trials = trials;
}
int UncertaintyOptions::batchSize() const
{
    return d->batch;
}
void UncertaintyOptions::setBatchSize(int size)
{
    d->batch = size;
}
int UncertaintyOptions::significantDigits() const
{
    return d->digits;
}
void UncertaintyOptions::setSignificantDigits(int digits)
{
    d->digits = digits;
}
int UncertaintyOptions::maximumTrials() const
{
    return d->maximumTrials;
}
void UncertaintyOptions::setMaximumTrials(int trials)
{
    d->maximumTrials = trials;
}
int UncertaintyOptions::threads() const
{
    return d->threads;
}
void UncertaintyOptions::setThreads(int threads)
{
    d->threads = threads;
}
bool UncertaintyOptions::keepsDraws() const
{
    return d->keep;
}
void UncertaintyOptions::setKeepsDraws(bool keep)
{
    d->keep = keep;
}

MeasureStatus UncertaintyOptions::check() const
{
    if (!(d->k > 0.0) || !std::isfinite(d->k) || !(d->p > 0.0 && d->p < 1.0))
        return MeasureInvalidSettings;
    if (d->trials < 2 || d->batch < 2 || d->digits < 0 || d->digits > 5 || d->threads < 0)
        return MeasureInvalidSettings;
    if (d->digits > 0 && (d->batch < 100.0 / (1.0 - d->p) || d->maximumTrials / 2 < d->batch))
        return MeasureInvalidSettings;
    return MeasureOk;
}

} // namespace Lumetra
