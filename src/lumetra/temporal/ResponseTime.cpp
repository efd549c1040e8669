#include <lumetra/temporal/ResponseTime.h>

#include <lumetra/temporal/Temporal.h>

#include <QVector>

#include <utility>

namespace Lumetra {

class ResponseTimePrivate
{
public:
    Temporal temporal;
    QVector<double> samples;
};

ResponseTime::ResponseTime() = default;

ResponseTime::ResponseTime(const Temporal &temporal)
{
    d->temporal = temporal;
    d->samples = temporal.timeAmplitudes();
    calculateExtremes();
}

// A moved-from object is left on the shared default record: a default value.
ResponseTime::ResponseTime(const ResponseTime &other) = default;

ResponseTime::ResponseTime(ResponseTime &&other) noexcept = default;

ResponseTime &ResponseTime::operator=(const ResponseTime &other) = default;

ResponseTime &ResponseTime::operator=(ResponseTime &&other) noexcept = default;

ResponseTime::~ResponseTime() = default;

double ResponseTime::onTime() const
{
    return 0.0;
}

double ResponseTime::offTime() const
{
    return 0.0;
}

double ResponseTime::minimum() const
{
    return 0.0;
}

double ResponseTime::maximum() const
{
    return 0.0;
}

double ResponseTime::contrast() const
{
    return 0.0;
}

double ResponseTime::stepResponseFunction() const
{
    return 0.0;
}

void ResponseTime::calculateExtremes() {}

} // namespace Lumetra
