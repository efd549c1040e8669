#include <lumetra/rgb/Gamma.h>

#include <QtGlobal>

#include <cmath>

namespace Lumetra {

namespace {

// Running sums of the least-squares line of v on u.
struct Regression {
    double count = 0.0;
    double u = 0.0;
    double uu = 0.0;
    double v = 0.0;
    double uv = 0.0;

    void add(double ui, double vi)
    {
        count += 1.0;
        u += ui;
        uu += ui * ui;
        v += vi;
        uv += ui * vi;
    }
    // (v̄·ū − mean(uv)) / (ū² − mean(u²)); NaN without two distinct points.
    double slope() const
    {
        const double mu = u / count;
        const double muu = uu / count;
        const double mv = v / count;
        const double muv = uv / count;
        return (mv * mu - muv) / (mu * mu - muu);
    }
};

// log10 of the drive level of element i above the offset. The level
// (i · maximum) div (n − 1) and its difference from the offset are worked
// out in 64 bits, where they cannot overflow.
double logLevel(int i, int n, int offset, int maximum)
{
    const qint64 level = static_cast<qint64>(i) * maximum / (n - 1);
    return std::log10(static_cast<double>(level - offset));
}

using Channel = double (Tristimulus::*)() const;

double fitChannel(const QVector<Tristimulus> &data, int offset, int maximum, Gamma::GammaMethod method, Channel channel)
{
    const int n = data.size();
    if (n == 0 || method != Gamma::LogLogRegression)
        return 0.0;
    const double black = (data.at(0).*channel)();
    Regression fit;
    for (int i = 1; i < n; ++i)
        fit.add(logLevel(i, n, offset, maximum), std::log10((data.at(i).*channel)() - black));
    return fit.slope();
}

} // namespace

Gamma::Gamma() = default;

Gamma::Gamma(double x, double y, double z)
    : Vector3D(x, y, z)
{
}

Gamma::Gamma(QVector<Tristimulus> data)
{
    Q_UNUSED(data)
}

Gamma::Gamma(const Gamma &other) = default;

Gamma::Gamma(Gamma &&other) noexcept
    : Vector3D(other)
{
    other.fill(0.0);
}

Gamma &Gamma::operator=(const Gamma &other) = default;

Gamma &Gamma::operator=(Gamma &&other) noexcept
{
    if (this != &other) {
        Vector3D::operator=(other);
        other.fill(0.0);
    }
    return *this;
}

Gamma::~Gamma() = default;

double Gamma::X() const
{
    return e[0];
}

double Gamma::Y() const
{
    return e[1];
}

double Gamma::Z() const
{
    return e[2];
}

void Gamma::setX(double x)
{
    e[0] = x;
}

void Gamma::setY(double y)
{
    e[1] = y;
}

void Gamma::setZ(double z)
{
    e[2] = z;
}

Gamma Gamma::gamma(QVector<Tristimulus> data, int offset, int maximum, GammaMethod method)
{
    const int n = data.size();
    if (n == 0 || method != LogLogRegression)
        return Gamma();
    const Tristimulus &black = data.at(0);
    const double X0 = black.X();
    const double Y0 = black.Y();
    const double Z0 = black.Z();
    Regression x;
    Regression y;
    Regression z;
    for (int i = 1; i < n; ++i) {
        const double u = logLevel(i, n, offset, maximum);
        const Tristimulus &t = data.at(i);
        x.add(u, std::log10(t.X() - X0));
        y.add(u, std::log10(t.Y() - Y0));
        z.add(u, std::log10(t.Z() - Z0));
    }
    return Gamma(x.slope(), y.slope(), z.slope());
}

double Gamma::gammaX(QVector<Tristimulus> data, int offset, int maximum, GammaMethod method)
{
    return fitChannel(data, offset, maximum, method, &Tristimulus::X);
}

Gamma Gamma::gammaAtLevels(const QVector<double> &levels, const QVector<Tristimulus> &data, GammaMethod method)
{
    const int n = data.size();
    if (n == 0 || levels.size() != n || method != LogLogRegression)
        return Gamma();
    const Tristimulus &black = data.at(0);
    Regression x;
    Regression y;
    Regression z;
    for (int i = 1; i < n; ++i) {
        const double u = std::log10(levels.at(i) - levels.at(0));
        const Tristimulus &t = data.at(i);
        x.add(u, std::log10(t.X() - black.X()));
        y.add(u, std::log10(t.Y() - black.Y()));
        z.add(u, std::log10(t.Z() - black.Z()));
    }
    return Gamma(x.slope(), y.slope(), z.slope());
}

double Gamma::gammaY(QVector<Tristimulus> data, int offset, int maximum, GammaMethod method)
{
    return fitChannel(data, offset, maximum, method, &Tristimulus::Y);
}

double Gamma::gammaZ(QVector<Tristimulus> data, int offset, int maximum, GammaMethod method)
{
    return fitChannel(data, offset, maximum, method, &Tristimulus::Z);
}

} // namespace Lumetra
