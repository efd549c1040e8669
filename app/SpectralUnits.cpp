#include "SpectralUnits.h"

#include <QStringList>

namespace {

struct Prefix {
    const char *name;
    double factor;
};

// Power in W; area in m² (per cm² is 10⁴ per m²); wavelength in nm (per µm is
// 10⁻³ per nm).
constexpr Prefix kPowers[] = {{"W", 1.0}, {"mW", 1e-3}, {"uW", 1e-6}, {"nW", 1e-9}};
constexpr Prefix kAreas[] = {{"m2", 1.0}, {"cm2", 1e4}, {"mm2", 1e6}};
constexpr Prefix kIntervals[] = {{"nm", 1.0}, {"um", 1e-3}};

bool lookUp(const QString &token, const Prefix *table, int size, double &factor)
{
    for (int i = 0; i < size; ++i) {
        if (token == QLatin1String(table[i].name)) {
            factor = table[i].factor;
            return true;
        }
    }
    return false;
}

} // namespace

bool spectralUnitFactor(const QString &unit, double &factor)
{
    QString u = unit.trimmed();
    u.replace(QChar(0x00B5), QLatin1Char('u')); // micro sign
    u.replace(QChar(0x03BC), QLatin1Char('u')); // Greek mu
    u.replace(QChar(0x00B2), QLatin1Char('2'));
    u.replace(QStringLiteral("^2"), QStringLiteral("2"));
    for (const QChar c : {QChar(0x00B7), QChar(0x22C5), QChar(QLatin1Char('*')), QChar(QLatin1Char(' '))})
        u.replace(c, QLatin1Char('/'));
    u.remove(QLatin1Char('('));
    u.remove(QLatin1Char(')'));
    const QStringList tokens = u.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (tokens.size() < 3)
        return false;
    double power = 0.0;
    if (!lookUp(tokens.first(), kPowers, int(sizeof kPowers / sizeof *kPowers), power))
        return false;
    double area = 0.0;
    double interval = 0.0;
    bool haveArea = false;
    bool haveInterval = false;
    bool haveSteradian = false;
    for (int i = 1; i < tokens.size(); ++i) {
        double f = 0.0;
        if (!haveArea && lookUp(tokens[i], kAreas, int(sizeof kAreas / sizeof *kAreas), f)) {
            area = f;
            haveArea = true;
        } else if (!haveInterval && lookUp(tokens[i], kIntervals, int(sizeof kIntervals / sizeof *kIntervals), f)) {
            interval = f;
            haveInterval = true;
        } else if (!haveSteradian && tokens[i] == QStringLiteral("sr")) {
            haveSteradian = true;
        } else {
            return false;
        }
    }
    if (!haveArea || !haveInterval)
        return false;
    factor = power * area * interval;
    return true;
}
