#include <lumetra/instrument/LinearityCorrection.h>

#include <algorithm>
#include <cmath>

namespace Lumetra {

class LinearityCorrectionPrivate
{
public:
    LinearityCorrection::Form form = LinearityCorrection::None;
    QVector<double> coefficients;
    QVector<double> counts;
    QVector<double> response;
};

LinearityCorrection::LinearityCorrection() = default;
LinearityCorrection::LinearityCorrection(const LinearityCorrection &other) = default;
LinearityCorrection::LinearityCorrection(LinearityCorrection &&other) noexcept = default;
LinearityCorrection &LinearityCorrection::operator=(const LinearityCorrection &other) = default;
LinearityCorrection &LinearityCorrection::operator=(LinearityCorrection &&other) noexcept = default;
LinearityCorrection::~LinearityCorrection() = default;

LinearityCorrection LinearityCorrection::polynomial(const QVector<double> &coefficients)
{
    LinearityCorrection correction;
    correction.d->form = Polynomial;
    correction.d->coefficients = coefficients;
    return correction;
}

LinearityCorrection LinearityCorrection::table(const QVector<double> &counts, const QVector<double> &response)
{
    LinearityCorrection correction;
    correction.d->form = Table;
    correction.d->counts = counts;
    correction.d->response = response;
    return correction;
}

LinearityCorrection::Form LinearityCorrection::form() const
{
    return d->form;
}
QVector<double> LinearityCorrection::coefficients() const
{
    return d->coefficients;
}
QVector<double> LinearityCorrection::tableCounts() const
{
    return d->counts;
}
QVector<double> LinearityCorrection::tableResponse() const
{
    return d->response;
}

bool LinearityCorrection::isValid() const
{
    const LinearityCorrectionPrivate &p = *d;
    switch (p.form) {
    case None:
        return true;
    case Polynomial:
        return !p.coefficients.isEmpty()
            && std::all_of(p.coefficients.begin(), p.coefficients.end(), [](double c) { return std::isfinite(c); });
    case Table:
        if (p.counts.size() < 2 || p.counts.size() != p.response.size())
            return false;
        for (int i = 0; i < p.counts.size(); ++i) {
            if (!std::isfinite(p.counts[i]) || !(p.response[i] > 0.0) || !std::isfinite(p.response[i]))
                return false;
            if (i > 0 && !(p.counts[i] > p.counts[i - 1]))
                return false;
        }
        return true;
    }
    return false;
}

double LinearityCorrection::response(double counts) const
{
    const LinearityCorrectionPrivate &p = *d;
    switch (p.form) {
    case None:
        return 1.0;
    case Polynomial: {
        double r = 0.0;
        for (int k = p.coefficients.size() - 1; k >= 0; --k)
            r = r * counts + p.coefficients[k];
        return r;
    }
    case Table: {
        if (p.counts.size() < 2 || p.counts.size() != p.response.size())
            return NAN;
        if (!(counts > p.counts.first()))
            return std::isnan(counts) ? NAN : p.response.first();
        if (!(counts < p.counts.last()))
            return p.response.last();
        const auto upper = std::upper_bound(p.counts.begin(), p.counts.end(), counts);
        const int i = int(upper - p.counts.begin());
        const double t = (counts - p.counts[i - 1]) / (p.counts[i] - p.counts[i - 1]);
        return p.response[i - 1] + t * (p.response[i] - p.response[i - 1]);
    }
    }
    return NAN;
}

double LinearityCorrection::correct(double counts) const
{
    if (d->form == None)
        return counts;
    if (!isValid())
        return NAN;
    const double r = response(counts);
    if (!(r > 0.0) || !std::isfinite(r))
        return NAN;
    return counts / r;
}

bool LinearityCorrection::operator==(const LinearityCorrection &other) const
{
    return d->form == other.d->form && d->coefficients == other.d->coefficients && d->counts == other.d->counts
        && d->response == other.d->response;
}

} // namespace Lumetra
