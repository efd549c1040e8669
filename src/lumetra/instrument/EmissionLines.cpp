#include <lumetra/instrument/EmissionLines.h>

#include "EmissionLinesData_p.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Lumetra {

namespace {

// Refractive index of standard air, E. R. Peck and K. Reeder, J. Opt. Soc.
// Am. 62, 958 (1972), sigma the vacuum wavenumber in inverse micrometres.
double airIndex(double vacuumWavelength)
{
    const double sigma = 1e3 / vacuumWavelength;
    const double s2 = sigma * sigma;
    return 1.0 + 1e-8 * (8060.51 + 2480990.0 / (132.274 - s2) + 17455.7 / (39.32957 - s2));
}

} // namespace

double EmissionLines::vacuumToAir(double vacuumWavelength)
{
    if (!(vacuumWavelength > 0.0) || !std::isfinite(vacuumWavelength))
        return NAN;
    return vacuumWavelength / airIndex(vacuumWavelength);
}

double EmissionLines::airToVacuum(double airWavelength)
{
    if (!(airWavelength > 0.0) || !std::isfinite(airWavelength))
        return NAN;
    // The index is given for the vacuum wavelength: a fixed-point iteration
    // converges to rounding in three steps (n - 1 is 3e-4).
    double vacuum = airWavelength;
    for (int i = 0; i < 4; ++i)
        vacuum = airWavelength * airIndex(vacuum);
    return vacuum;
}

QVector<double> EmissionLines::wavelengths(Element element, Medium medium)
{
    QVector<double> lines;
    for (int i = 0; i < EmissionLinesData::rowCount; ++i)
        if (EmissionLinesData::rows[i].element == element)
            lines.append(medium == Vacuum ? airToVacuum(EmissionLinesData::rows[i].airWavelength)
                                          : EmissionLinesData::rows[i].airWavelength);
    std::sort(lines.begin(), lines.end());
    return lines;
}

QVector<double> EmissionLines::lamp(const QString &name, Medium medium, bool *ok)
{
    static const struct {
        const char *name;
        Element element;
    } kGases[] = {{"hg", Hg}, {"ar", Ar}, {"ne", Ne}, {"kr", Kr}, {"xe", Xe}};
    QString spelled = name.trimmed().toLower();
    spelled.replace(QLatin1Char('+'), QLatin1Char('-'));
    const QStringList parts = spelled.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    QVector<double> lines;
    bool known = !parts.isEmpty();
    for (const QString &part : parts) {
        bool found = false;
        for (const auto &gas : kGases)
            if (part == QLatin1String(gas.name)) {
                lines += wavelengths(gas.element, medium);
                found = true;
            }
        known = known && found;
    }
    if (!known)
        lines.clear();
    std::sort(lines.begin(), lines.end());
    if (ok)
        *ok = known;
    return lines;
}

} // namespace Lumetra
