#include "UncertaintyReport.h"

#include "Options.h"

#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/spectral/SpectrumReader.h>
#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/GumValidation.h>
#include <lumetra/uncertainty/MonteCarloPropagation.h>

#include <cmath>

using namespace Lumetra;

namespace {

// "0.5%" is relative (0.005); "0.02" absolute in the spectrum's unit, or
// refused when relative is required.
bool parseAmount(const QString &text, bool allowAbsolute, double &value, bool &relative)
{
    QString t = text.trimmed();
    relative = t.endsWith(QLatin1Char('%'));
    if (relative)
        t.chop(1);
    else if (!allowAbsolute)
        return false;
    bool ok = false;
    value = t.trimmed().toDouble(&ok);
    if (relative)
        value /= 100.0;
    return ok && std::isfinite(value) && value >= 0.0;
}

// The probability of the chromaticity's coverage ellipses: 95 %, as the
// Monte Carlo intervals (whatever the coverage factor k of the expanded
// uncertainties; k = 2 covers only 86.5 % in two dimensions).
constexpr double kEllipseProbability = 0.95;

// The validation of the GUM by --u-method both: one significant digit of
// u, and the adaptive Monte Carlo procedure stopped at 10⁶ trials.
constexpr int kValidationDigits = 1;
constexpr int kValidationTrials = 1000000;

// What a figure's unit is: none, fixed, or that of the spectrum's quantity.
enum class UnitOf { None, Kelvin, Nanometre, Percent, Photometric, Integral, Photons };

struct Row {
    UncertaintyFigure figure;
    const char *key;
    const char *label;
    UnitOf unit;
};

// The figures of a spectrum's report that the library propagates, in the
// order of the report's sections (the colorimetry with the spectrum's sums,
// the colour rendering and fidelity indices; the α-opic figures follow).
// CCT and Duv come by both of the report's methods: Ohno 2014 (the keys
// of the colorimetry section) and Robertson's table (CCT::uv_to_CCT).
const Row kRows[] = {
    {FigureX, "X", "X", UnitOf::Photometric},
    {FigureY, "Y", "Y", UnitOf::Photometric},
    {FigureZ, "Z", "Z", UnitOf::Photometric},
    {Figure_x, "x", "x", UnitOf::None},
    {Figure_y, "y", "y", UnitOf::None},
    {Figure_up, "u_prime", "u'", UnitOf::None},
    {Figure_vp, "v_prime", "v'", UnitOf::None},
    {FigureCCTOhno, "cct_ohno2014", "CCT (Ohno 2014)", UnitOf::Kelvin},
    {FigureDuvOhno, "duv_ohno2014", "Duv (Ohno 2014)", UnitOf::None},
    {FigureCCT, "cct", "CCT (Robertson table)", UnitOf::Kelvin},
    {FigureDuv, "duv", "Duv (Robertson table)", UnitOf::None},
    {FigureDominantWavelength, "dominant_wavelength", "dominant λ", UnitOf::Nanometre},
    {FigurePurity, "purity", "purity", UnitOf::Percent},
    {FigureRadiantEnergy, "radiant_energy", "radiant energy", UnitOf::Integral},
    {FigurePhotonRate, "photon_rate", "photon rate", UnitOf::Photons},
    {FigureCentroid, "centroid", "centroid", UnitOf::Nanometre},
    {FigureRa, "Ra", "Ra", UnitOf::None},
    {FigureR1, "R1", "R1", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 1), "R2", "R2", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 2), "R3", "R3", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 3), "R4", "R4", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 4), "R5", "R5", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 5), "R6", "R6", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 6), "R7", "R7", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 7), "R8", "R8", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 8), "R9", "R9", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 9), "R10", "R10", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 10), "R11", "R11", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 11), "R12", "R12", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 12), "R13", "R13", UnitOf::None},
    {UncertaintyFigure(FigureR1 + 13), "R14", "R14", UnitOf::None},
    {FigureRf, "Rf", "Rf", UnitOf::None},
    {FigureRg, "Rg", "Rg", UnitOf::None},
};
static_assert(FigureRf - FigureR1 == 14, "the rows name R1 ... R14");

// The α-opic quantities in the library's order (AlphaOpic::Quantity).
constexpr int kAlphaOpicCount = 5;
const char *const kAlphaOpicSymbols[kAlphaOpicCount] = {"sc", "mc", "lc", "rh", "mel"};
static_assert(kAlphaOpicCount == AlphaOpic::quantityCount, "one symbol for each α-opic quantity");

QString unitText(UnitOf unit, const SpectrumUnits &units)
{
    switch (unit) {
    case UnitOf::None:
        break;
    case UnitOf::Kelvin:
        return QStringLiteral("K");
    case UnitOf::Nanometre:
        return QStringLiteral("nm");
    case UnitOf::Percent:
        return QStringLiteral("%");
    case UnitOf::Photometric:
        return units.photometric;
    case UnitOf::Integral:
        return units.integral;
    case UnitOf::Photons:
        return units.photons;
    }
    return QString();
}

// The estimate rounded to the last digit of U given to two significant
// digits (GUM 7.2.6): "2856.3 K ± 4.1 K".
QString certificate(double y, double expanded, const QString &unit)
{
    const QString space = unit.isEmpty() ? QString() : QStringLiteral(" ") + unit;
    // What a common factor leaves (to rounding) is no uncertainty.
    if (!(expanded > 1e-9 * std::fabs(y)) || !std::isfinite(expanded))
        return QStringLiteral("%1%2 ± 0%2").arg(QString::number(y, 'g', 6), space);
    if (std::fabs(y) >= 1e9)
        return QStringLiteral("%1%2 ± %3%2").arg(QString::number(y, 'g', 8), space, QString::number(expanded, 'g', 2));
    const int decimals = std::max(0, 1 - int(std::floor(std::log10(expanded))));
    return QStringLiteral("%1%2 ± %3%2")
        .arg(QString::number(y, 'f', decimals), space, QString::number(expanded, 'f', decimals));
}

// The 95 % coverage ellipse of figures a and b (estimate, semi-axes and
// the major axis's angle); not valid without their covariance.
PlotData::Ellipse coverageEllipse(const UncertaintyResult &result, UncertaintyFigure a, UncertaintyFigure b)
{
    PlotData::Ellipse e;
    const double saa = result.covariance(a, a), sbb = result.covariance(b, b), sab = result.covariance(a, b);
    if (!std::isfinite(saa) || !std::isfinite(sbb) || !std::isfinite(sab) || !result.isDefined(a)
        || !result.isDefined(b))
        return e;
    // A bivariate normal holds the probability p within Mahalanobis
    // distance² −2 ln(1 − p), the χ² quantile of two degrees of freedom.
    const double chi2 = -2.0 * std::log(1.0 - kEllipseProbability);
    const double mean = 0.5 * (saa + sbb);
    const double spread = std::sqrt(0.25 * (saa - sbb) * (saa - sbb) + sab * sab);
    e.valid = true;
    e.centre = QPointF(result.estimate(a), result.estimate(b));
    e.major = std::sqrt(chi2 * std::max(0.0, mean + spread));
    e.minor = std::sqrt(chi2 * std::max(0.0, mean - spread));
    e.angle = 0.5 * std::atan2(2.0 * sab, saa - sbb) * 180.0 / 3.14159265358979323846;
    return e;
}

} // namespace

UncertaintyCommandLine::UncertaintyCommandLine(QCommandLineParser &parser)
    : noise(QStringLiteral("u-noise"),
            QStringLiteral("Standard uncertainty of the spectrum independent between wavelengths (noise): a "
                           "percentage of each amplitude (0.5%) or an amount in the spectrum's unit."),
            QStringLiteral("u"))
    , scale(QStringLiteral("u-scale"),
            QStringLiteral("Standard uncertainty common to every wavelength (the calibration's level), as a "
                           "percentage (1%)."),
            QStringLiteral("u"))
    , wavelength(QStringLiteral("u-wavelength"),
                 QStringLiteral("Standard uncertainty of the wavelength scale, a common shift in nm (0.2nm)."),
                 QStringLiteral("u"))
    , smooth(QStringLiteral("u-smooth"),
             QStringLiteral("Standard uncertainty of unknown smooth deviations (Fourier terms up to the third "
                            "half-period over the spectrum): a percentage (1%) or an amount."),
             QStringLiteral("u"))
    , column(QStringLiteral("u-column"),
             QStringLiteral("Uncertainty column of delimited spectra: its number (from 1) or header name (default: a "
                            "column named like u, uncertainty, U (k=2) or u (%), taken as independent between "
                            "wavelengths)."),
             QStringLiteral("column"))
    , columnK(QStringLiteral("u-column-k"),
              QStringLiteral("Coverage factor k of the uncertainty column's values (default: the k its name gives, "
                             "else 1)."),
              QStringLiteral("k"))
    , columnRelative(QStringLiteral("u-column-relative"),
                     QStringLiteral("The uncertainty column is in percent of each amplitude (default: when its name "
                                    "has a %)."))
    , coverage(QStringLiteral("u-coverage"),
               QStringLiteral("Coverage factor k of the expanded uncertainties (default 2)."), QStringLiteral("k"),
               QStringLiteral("2"))
    , method(QStringLiteral("u-method"),
             QStringLiteral("How the uncertainties are propagated: gum (default), monte-carlo, or both (the GUM's "
                            "figures, the Monte Carlo intervals and whether the GUM holds)."),
             QStringLiteral("method"), QStringLiteral("gum"))
    , trials(QStringLiteral("u-trials"), QStringLiteral("Monte Carlo trials (default 10000)."), QStringLiteral("n"),
             QStringLiteral("10000"))
    , seed(QStringLiteral("u-seed"),
           QStringLiteral("Seed of the Monte Carlo draws (default 1): the same seed gives the same figures on any "
                          "number of cores."),
           QStringLiteral("n"), QStringLiteral("1"))
{
    for (const QCommandLineOption &option :
         {noise, scale, wavelength, smooth, column, columnK, columnRelative, coverage, method, trials, seed})
        parser.addOption(option);
}

bool parseUncertaintySettings(const QCommandLineParser &parser, const UncertaintyCommandLine &options,
                              UncertaintySettings &settings)
{
    bool relative = true;
    if (parser.isSet(options.noise)) {
        if (!parseAmount(parser.value(options.noise), true, settings.noise, settings.noiseRelative)) {
            usageError(QStringLiteral("--u-noise takes a percentage such as 0.5% or a non-negative amount"));
            return false;
        }
        settings.enabled = true;
    }
    if (parser.isSet(options.scale)) {
        if (!parseAmount(parser.value(options.scale), false, settings.scale, relative)) {
            usageError(QStringLiteral("--u-scale takes a percentage such as 1%"));
            return false;
        }
        settings.enabled = true;
    }
    if (parser.isSet(options.wavelength)) {
        QString t = parser.value(options.wavelength).trimmed();
        if (t.endsWith(QLatin1String("nm")))
            t.chop(2);
        bool ok = false;
        settings.wavelength = t.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(settings.wavelength) || settings.wavelength < 0.0) {
            usageError(QStringLiteral("--u-wavelength takes a non-negative number of nanometres such as 0.2nm"));
            return false;
        }
        settings.enabled = true;
    }
    if (parser.isSet(options.smooth)) {
        if (!parseAmount(parser.value(options.smooth), true, settings.smooth, settings.smoothRelative)) {
            usageError(QStringLiteral("--u-smooth takes a percentage such as 1% or a non-negative amount"));
            return false;
        }
        settings.enabled = true;
    }
    bool ok = false;
    settings.coverageFactor = parser.value(options.coverage).toDouble(&ok);
    if (!ok || !(settings.coverageFactor > 0.0) || !std::isfinite(settings.coverageFactor)) {
        usageError(QStringLiteral("--u-coverage takes a positive coverage factor such as 2"));
        return false;
    }
    const QString method = parser.value(options.method).toLower();
    if (method == QLatin1String("gum") || method == QLatin1String("both") || method == QLatin1String("monte-carlo")) {
        settings.gum = method != QLatin1String("monte-carlo");
        settings.monteCarlo = method != QLatin1String("gum");
    } else {
        usageError(QStringLiteral("--u-method takes gum, monte-carlo or both"));
        return false;
    }
    settings.trials = parser.value(options.trials).toInt(&ok);
    if (!ok || settings.trials < 100 || settings.trials > 10000000) {
        usageError(QStringLiteral("--u-trials takes a number of trials from 100 to 10000000"));
        return false;
    }
    settings.seed = parser.value(options.seed).toULongLong(&ok);
    if (!ok) {
        usageError(QStringLiteral("--u-seed takes a whole number from 0 to 18446744073709551615"));
        return false;
    }
    return true;
}

bool parseUncertaintyColumnSettings(const QCommandLineParser &parser, const UncertaintyCommandLine &options,
                                    SpectrumReader &reader)
{
    // Counted from 1 as --wavelength-column; a value that is not a number
    // is a column name.
    if (parser.isSet(options.column)) {
        const QString v = parser.value(options.column);
        bool ok = false;
        const int index = v.toInt(&ok);
        if (ok && index < 1) {
            usageError(QStringLiteral("--u-column counts from 1"));
            return false;
        }
        if (ok)
            reader.setUncertaintyColumn(index - 1);
        else
            reader.setUncertaintyColumnName(v);
    }
    if (parser.isSet(options.columnK)) {
        bool ok = false;
        const double k = parser.value(options.columnK).toDouble(&ok);
        if (!ok || !(k > 0.0) || !std::isfinite(k)) {
            usageError(QStringLiteral("--u-column-k takes a positive coverage factor such as 2"));
            return false;
        }
        reader.setUncertaintyCoverageFactor(k);
    }
    if (parser.isSet(options.columnRelative))
        reader.setUncertaintyScale(SpectrumReader::UncertaintyScale::Percent);
    return true;
}

ColumnUncertainty columnUncertainty(const SpectrumReader &reader, int index, double factor)
{
    ColumnUncertainty column;
    column.present = !reader.uncertainties().value(index).isEmpty();
    if (!column.present)
        return column;
    column.component = SpectralUncertaintyComponent::fromReader(reader, index);
    if (!column.component.isRelative() && factor != 1.0) {
        QVector<double> u = column.component.uncertainties();
        for (double &x : u)
            x *= factor;
        column.component.setUncertainties(u);
    }
    column.coverageFactor = reader.uncertaintyCoverageFactors().value(index);
    column.name = reader.uncertaintyNames().value(index);
    return column;
}

void addUncertaintySection(InputReport &report, const Spectrum &spectrum, const AnalysisSettings &analysis,
                           const UncertaintySettings &settings, const ColumnUncertainty &column)
{
    if ((!settings.enabled && !column.present) || !report.error.isEmpty())
        return;
    SpectralUncertainty model;
    if (column.present)
        model.add(column.component);
    if (settings.noise > 0.0)
        model.add(SpectralUncertaintyComponent::independent({settings.noise}, settings.noiseRelative));
    if (settings.scale > 0.0)
        model.add(SpectralUncertaintyComponent::fullyCorrelated({settings.scale}, true));
    if (settings.smooth > 0.0)
        model.add(
            SpectralUncertaintyComponent::smoothDeviation({settings.smooth}, kSmoothOrder, settings.smoothRelative));
    if (settings.wavelength > 0.0)
        model.add(SpectralUncertaintyComponent::wavelengthShift(settings.wavelength));

    const SpectrumUnits units = spectrumUnits(analysis.quantity);
    // EDI (EDL) needs a unit, as in the α-opic section.
    const bool absolute = analysis.quantity != Quantity::Relative;
    const bool radiance = analysis.quantity == Quantity::Radiance;
    UncertaintyOptions options;
    options.setObserver(analysis.observer);
    options.setWhite(analysis.whiteX, analysis.whiteY);
    options.setCoverageFactor(settings.coverageFactor);
    options.setRadiometricType(radiance ? RadiometricTypeRadiance : RadiometricTypeIrradiance);
    QVector<UncertaintyFigure> figures;
    for (const Row &row : kRows)
        figures << row.figure;
    if (absolute)
        for (int q = 0; q < kAlphaOpicCount; ++q)
            figures << UncertaintyFigure(FigureEquivalentDaylightIlluminance + q);
    for (int q = 0; q < kAlphaOpicCount; ++q)
        figures << UncertaintyFigure(FigureDaylightEfficacyRatio + q);
    options.setTrials(settings.trials);
    options.setSeed(settings.seed);
    if (settings.gum && settings.monteCarlo) {
        // The validation compares interval ends to the tolerance of one
        // significant digit of u: the Monte Carlo runs until its own figures
        // are stable to that (GUM S1 7.9), up to kValidationTrials.
        options.setSignificantDigits(kValidationDigits);
        options.setMaximumTrials(kValidationTrials);
    }
    const UncertaintyResult gum = settings.gum ? GumPropagation::propagate(spectrum, model, figures, options)
                                               : UncertaintyResult();
    const UncertaintyResult mc = settings.monteCarlo
        ? MonteCarloPropagation::propagate(spectrum, model, figures, options)
        : UncertaintyResult();
    const UncertaintyResult &r = settings.gum ? gum : mc;
    const GumValidation validation = settings.gum && settings.monteCarlo ? GumValidation(gum, mc, kValidationDigits)
                                                                         : GumValidation();

    Section s;
    s.key = QStringLiteral("uncertainty");
    s.title = QStringLiteral("uncertainty");
    const QString how = settings.gum ? QStringLiteral("by the GUM law of propagation")
                                     : QStringLiteral("by %1 Monte Carlo trials").arg(settings.trials);
    s.description = QStringLiteral("expanded uncertainties (k = %1) %2 from the spectrum's uncertainty model; u_ "
                                   "figures are the standard uncertainties")
                        .arg(settings.coverageFactor)
                        .arg(how);
    if (column.present)
        s.description += QStringLiteral("; the model holds the file's uncertainty column%1 (its values divided by "
                                        "k = %2), independent between wavelengths")
                             .arg(column.name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(column.name))
                             .arg(column.coverageFactor);
    if (settings.monteCarlo)
        s.description += QStringLiteral(", interval_ figures the probabilistically symmetric 95 % coverage intervals "
                                        "of %1 Monte Carlo trials")
                             .arg(mc.trials());
    if (settings.gum && settings.monteCarlo)
        s.description += QStringLiteral(" (run until stable to one significant digit), and a note says where the "
                                        "GUM intervals are not those of the trials (GUM S1 8)");
    if (r.status() != MeasureOk) {
        s.none(QStringLiteral("model"), QStringLiteral("model"), measureStatusText(r.status()));
        report.sections << s;
        return;
    }
    const QString note = QStringLiteral("k = %1").arg(settings.coverageFactor);
    auto add = [&](UncertaintyFigure figure, const QString &key, const QString &label, const QString &unit) {
        if (!r.isDefined(figure)) {
            s.none(key, label, QStringLiteral("not defined for this spectrum"), unit);
            return;
        }
        QString figureNote = note;
        if (settings.gum && settings.monteCarlo && validation.figures().contains(figure) && !validation.isValid(figure))
            figureNote += QStringLiteral("; the GUM does not hold, see the Monte Carlo interval");
        s.add(key, label, certificate(r.estimate(figure), r.expandedUncertainty(figure), unit), QString(), -1,
              figureNote);
        // "u(CCT) (Robertson table)" and "CCT 95 % (Robertson table)" for
        // "CCT (Robertson table)": the method tells the two CCTs apart.
        const QString symbol = label.section(QStringLiteral(" ("), 0, 0);
        const QString method = label.mid(symbol.size());
        s.add(QStringLiteral("u_") + key, QStringLiteral("u(%1)%2").arg(symbol, method), r.standardUncertainty(figure),
              unit);
        if (settings.monteCarlo && mc.isDefined(figure))
            s.add(QStringLiteral("interval_") + key, QStringLiteral("%1 95 %%2").arg(symbol, method),
                  QVariantList{mc.symmetricLow(figure), mc.symmetricHigh(figure)}, unit);
    };
    for (const Row &row : kRows)
        add(row.figure, QString::fromLatin1(row.key), QString::fromUtf8(row.label), unitText(row.unit, units));
    // The α-opic figures with the keys of the α-opic section.
    const QString equivalent = radiance ? QStringLiteral("EDL") : QStringLiteral("EDI");
    if (absolute)
        for (int q = 0; q < kAlphaOpicCount; ++q)
            add(UncertaintyFigure(FigureEquivalentDaylightIlluminance + q),
                QStringLiteral("%1_%2").arg(equivalent.toLower(), QLatin1String(kAlphaOpicSymbols[q])),
                QStringLiteral("%1 %2").arg(QLatin1String(kAlphaOpicSymbols[q]), equivalent), units.photometric);
    for (int q = 0; q < kAlphaOpicCount; ++q)
        add(UncertaintyFigure(FigureDaylightEfficacyRatio + q),
            QStringLiteral("der_%1").arg(QLatin1String(kAlphaOpicSymbols[q])),
            QStringLiteral("%1 DER").arg(QLatin1String(kAlphaOpicSymbols[q])), QString());
    // The correlations of the figures that belong together.
    const struct {
        UncertaintyFigure a, b;
        const char *key, *label;
    } pairs[] = {{Figure_x, Figure_y, "r_xy", "r(x, y)"},
                 {Figure_up, Figure_vp, "r_upvp", "r(u', v')"},
                 {FigureCCTOhno, FigureDuvOhno, "r_cct_duv_ohno2014", "r(CCT, Duv) (Ohno 2014)"},
                 {FigureCCT, FigureDuv, "r_cct_duv", "r(CCT, Duv) (Robertson table)"}};
    for (const auto &p : pairs) {
        const double c = r.correlation(p.a, p.b);
        if (std::isfinite(c))
            s.add(QString::fromLatin1(p.key), QString::fromLatin1(p.label), c, QString(), 3);
    }
    // The coverage ellipses of the chromaticity, in the section and on the
    // diagrams (which are those of the CIE 1931 observer: the ellipse of
    // another observer's chromaticity would sit around another point).
    const PlotData::Ellipse xy = coverageEllipse(r, Figure_x, Figure_y);
    const PlotData::Ellipse upvp = coverageEllipse(r, Figure_up, Figure_vp);
    const QString ellipseNote = QStringLiteral("semi-axes, angle of the major axis in degrees");
    if (xy.valid)
        s.add(QStringLiteral("ellipse_xy"), QStringLiteral("xy 95 % ellipse"),
              QVariantList{xy.major, xy.minor, xy.angle}, QString(), -1, ellipseNote);
    if (upvp.valid)
        s.add(QStringLiteral("ellipse_upvp"), QStringLiteral("u'v' 95 % ellipse"),
              QVariantList{upvp.major, upvp.minor, upvp.angle}, QString(), -1, ellipseNote);
    if (analysis.observer == CIE1931) {
        report.plot.xyEllipse = xy;
        report.plot.upvpEllipse = upvp;
        report.plot.ellipseLegend = settings.gum
            ? QStringLiteral("95 % coverage ellipse (GUM)")
            : QStringLiteral("95 % coverage ellipse (%1 Monte Carlo trials)").arg(mc.trials());
    } else {
        report.plot.ellipseLegend = QStringLiteral("no ellipse: the uncertainty is for %1").arg(analysis.observerName);
    }
    report.sections << s;
}
