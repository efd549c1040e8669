#include "PlotLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PlotLayout {

namespace {

// An axis never shows a span below this fraction of its largest magnitude:
// 1e12 ± 1e-3 cannot be divided into ticks that a double tells apart, and
// its labels would run out of the chart.
constexpr double kMinimumRelativeSpan = 1e-6;
// Powers of ten below 1e-306 are not normal doubles; no tick label divides
// by one.
constexpr int kSmallestExponent = -306;
constexpr int kMaximumTicks = 100;
constexpr int kMaximumDecimals = 12;
constexpr double kPi = 3.14159265358979323846;

QString superscript(int exponent)
{
    static const char16_t digits[] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    QString s;
    const QString plain = QString::number(exponent);
    for (const QChar c : plain)
        s += c == QLatin1Char('-') ? QChar(0x207B) : QChar(digits[c.unicode() - '0']);
    return s;
}

int decimalsFor(double step)
{
    if (!(step > 0.0) || step >= 1.0)
        return 0;
    return std::min(kMaximumDecimals, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

double clampFinite(double v)
{
    const double top = std::numeric_limits<double>::max();
    return std::max(-top, std::min(top, v));
}

} // namespace

Range paddedRange(double lo, double hi, double margin)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return Range{};
    if (lo > hi)
        std::swap(lo, hi);
    if (lo == 0.0 && hi == 0.0)
        return Range{0.0, 1.0};
    // Halves, so that the span of -1e308 ... 1e308 does not overflow.
    const double mid = lo / 2 + hi / 2;
    double half = hi / 2 - lo / 2;
    const double largest = std::max(std::fabs(lo), std::fabs(hi));
    // One level shows in the middle of 10 % of itself.
    if (half == 0.0)
        half = largest * 0.05;
    half = std::max(half, largest * kMinimumRelativeSpan / 2);
    half *= 1.0 + 2.0 * std::max(margin, 0.0);
    return Range{clampFinite(mid - half), clampFinite(mid + half)};
}

double tickStep(double span, int n)
{
    if (!(span > 0.0) || !std::isfinite(span) || n < 1)
        return 0.0;
    const double raw = span / n;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * decade >= raw)
            return m * decade;
    return 10.0 * decade;
}

QString tickLabel(double v, double step, double largest)
{
    if (v == 0.0 || !std::isfinite(v))
        return QStringLiteral("0");
    largest = std::fabs(largest);
    if (largest >= 1e-3 && largest < 1e4)
        return QString::number(v, 'f', decimalsFor(step));
    const int exponent = std::max(kSmallestExponent, 3 * static_cast<int>(std::floor(std::log10(largest) / 3.0)));
    const double scale = std::pow(10.0, exponent);
    const QString mantissa = QString::number(v / scale, 'f', decimalsFor(step / scale));
    return mantissa + QStringLiteral("×10") + superscript(exponent);
}

QVector<Tick> linearTicks(double lo, double hi, int n)
{
    QVector<Tick> ticks;
    const double step = tickStep(hi - lo, n);
    if (!(step > 0.0) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    // By index, not by repeated addition: a step below the values' spacing
    // would never advance.
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    if (!(last >= first) || last - first > kMaximumTicks)
        return ticks;
    const double largest = std::max(std::fabs(first * step), std::fabs(last * step));
    for (double k = first; k <= last; k += 1.0) {
        const double v = k == 0.0 ? 0.0 : k * step;
        ticks.append(Tick{v, tickLabel(v, step, largest)});
    }
    return ticks;
}

QVector<Tick> decadeTicks(double lo, double hi)
{
    QVector<Tick> ticks;
    if (!(lo > 0.0) || !(hi >= lo) || !std::isfinite(hi))
        return ticks;
    const int first = static_cast<int>(std::ceil(std::log10(lo) - 1e-9));
    const int last = static_cast<int>(std::floor(std::log10(hi) + 1e-9));
    for (int e = first; e <= last && ticks.size() < kMaximumTicks; ++e) {
        const double v = std::pow(10.0, e);
        ticks.append(Tick{
            v, e >= -3 && e <= 4 ? QString::number(v, 'f', std::max(0, -e)) : QStringLiteral("10") + superscript(e)});
    }
    return ticks;
}

int placeLabel(const QVector<QRectF> &candidates, const QVector<QRectF> &obstacles)
{
    for (int i = 0; i < candidates.size(); ++i) {
        const bool clear = std::none_of(obstacles.begin(), obstacles.end(),
                                        [&](const QRectF &o) { return o.intersects(candidates[i]); });
        if (clear)
            return i;
    }
    return -1;
}

Envelope envelope(const QVector<double> &x, const QVector<double> &y, double x0, double x1, int columns)
{
    Envelope e;
    if (columns < 1 || !(x1 > x0))
        return e;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    e.x.resize(columns);
    e.low.fill(nan, columns);
    e.high.fill(nan, columns);
    const double width = (x1 - x0) / columns;
    for (int c = 0; c < columns; ++c)
        e.x[c] = x0 + (c + 0.5) * width;
    const int n = std::min(x.size(), y.size());
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(y[i]) || !std::isfinite(x[i]))
            continue;
        // Clamped as a double: a sample far outside x0 ... x1 does not fit an int.
        const double at = std::floor((x[i] - x0) / width);
        const int c = static_cast<int>(std::max(0.0, std::min(static_cast<double>(columns - 1), at)));
        if (!(e.low[c] <= y[i]))
            e.low[c] = y[i];
        if (!(e.high[c] >= y[i]))
            e.high[c] = y[i];
    }
    return e;
}

QVector<QPointF> ellipsePoints(const QPointF &centre, double major, double minor, double angleDegrees, int n)
{
    QVector<QPointF> points;
    if (n < 3 || !(major >= 0.0) || !(minor >= 0.0) || !std::isfinite(major) || !std::isfinite(minor)
        || !std::isfinite(angleDegrees))
        return points;
    const double angle = angleDegrees * kPi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    points.reserve(n + 1);
    for (int k = 0; k <= n; ++k) {
        // The last point is the first, exactly.
        const double t = (k == n ? 0 : k) * 2.0 * kPi / n;
        const double a = major * std::cos(t);
        const double b = minor * std::sin(t);
        points.append(QPointF(centre.x() + a * c - b * s, centre.y() + a * s + b * c));
    }
    return points;
}

QPointF ellipseExtent(double major, double minor, double angleDegrees)
{
    const double angle = angleDegrees * kPi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return QPointF(std::sqrt(major * major * c * c + minor * minor * s * s),
                   std::sqrt(major * major * s * s + minor * minor * c * c));
}

} // namespace PlotLayout
