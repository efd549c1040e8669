#include <lumetra/uncertainty/UncertaintyFigure.h>

namespace Lumetra {

QString uncertaintyFigureName(UncertaintyFigure figure)
{
    static const char *const symbols[5] = {"sc", "mc", "lc", "rh", "mel"};
    switch (figure) {
    case FigureX:
        return QStringLiteral("X");
    case FigureY:
        return QStringLiteral("Y");
    case FigureZ:
        return QStringLiteral("Z");
    case Figure_x:
        return QStringLiteral("x");
    case Figure_y:
        return QStringLiteral("y");
    case Figure_u:
        return QStringLiteral("u");
    case Figure_v:
        return QStringLiteral("v");
    case Figure_up:
        return QStringLiteral("u'");
    case Figure_vp:
        return QStringLiteral("v'");
    case FigureCCT:
        return QStringLiteral("CCT");
    case FigureDuv:
        return QStringLiteral("Duv");
    case FigureDominantWavelength:
        return QStringLiteral("dominant wavelength");
    case FigurePurity:
        return QStringLiteral("purity");
    case FigureRadiantEnergy:
        return QStringLiteral("radiant energy");
    case FigurePhotonRate:
        return QStringLiteral("photon rate");
    case FigureRa:
        return QStringLiteral("Ra");
    case FigureRf:
        return QStringLiteral("Rf");
    case FigureRg:
        return QStringLiteral("Rg");
    case FigureCCTOhno:
        return QStringLiteral("CCT (Ohno 2014)");
    case FigureDuvOhno:
        return QStringLiteral("Duv (Ohno 2014)");
    case FigureCentroid:
        return QStringLiteral("centroid");
    default:
        break;
    }
    const int f = int(figure);
    if (f >= FigureAlphaOpicIrradiance && f < FigureEquivalentDaylightIlluminance)
        return QStringLiteral("%1 irradiance").arg(QLatin1String(symbols[f - FigureAlphaOpicIrradiance]));
    if (f >= FigureEquivalentDaylightIlluminance && f < FigureDaylightEfficacyRatio)
        return QStringLiteral("%1 EDI").arg(QLatin1String(symbols[f - FigureEquivalentDaylightIlluminance]));
    if (f >= FigureDaylightEfficacyRatio && f < FigureRa)
        return QStringLiteral("%1 DER").arg(QLatin1String(symbols[f - FigureDaylightEfficacyRatio]));
    if (f >= FigureR1 && f < FigureRf)
        return QStringLiteral("R%1").arg(f - FigureR1 + 1);
    return QString();
}

QVector<UncertaintyFigure> tristimulusFigures()
{
    QVector<UncertaintyFigure> out;
    for (int f = FigureX; f <= FigurePhotonRate; ++f)
        out << UncertaintyFigure(f);
    out << FigureCCTOhno << FigureDuvOhno;
    return out;
}

QVector<UncertaintyFigure> allFigures()
{
    QVector<UncertaintyFigure> out;
    for (int f = 0; f < FigureCount; ++f)
        out << UncertaintyFigure(f);
    return out;
}

} // namespace Lumetra
