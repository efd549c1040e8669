#include "UncertaintyReport.h"

#include "Options.h"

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

// The validation of the GUM by --u-method both: one significant digit of
// u, and the adaptive Monte Carlo procedure stopped at 10⁶ trials.
constexpr int kValidationDigits = 1;
constexpr int kValidationTrials = 1000000;

struct Row {
    UncertaintyFigure figure;
    const char *key;
    const char *label;
    const char *unit;
};

const Row kRows[] = {
    {FigureX, "X", "X", ""},
    {FigureY, "Y", "Y", ""},
    {FigureZ, "Z", "Z", ""},
    {Figure_x, "x", "x", ""},
    {Figure_y, "y", "y", ""},
    {Figure_up, "u_prime", "u'", ""},
    {Figure_vp, "v_prime", "v'", ""},
    {FigureCCT, "cct", "CCT", "K"},
    {FigureDuv, "duv", "Duv", ""},
    {FigureDominantWavelength, "dominant_wavelength", "dominant λ", "nm"},
    {FigurePurity, "purity", "purity", "%"},
    {FigureRadiantEnergy, "radiant_energy", "radiant energy", ""},
    {FigurePhotonRate, "photon_rate", "photon rate", ""},
    {FigureRa, "Ra", "Ra", ""},
    {FigureRf, "Rf", "Rf", ""},
    {FigureRg, "Rg", "Rg", ""},
};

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
    , coverage(QStringLiteral("u-coverage"),
               QStringLiteral("Coverage factor k of the expanded uncertainties (default 2)."), QStringLiteral("k"),
               QStringLiteral("2"))
    , method(QStringLiteral("u-method"),
             QStringLiteral("How the uncertainties are propagated: gum (default), monte-carlo, or both (the GUM's "
                            "figures, the Monte Carlo intervals and whether the GUM holds)."),
             QStringLiteral("method"), QStringLiteral("gum"))
    , trials(QStringLiteral("u-trials"), QStringLiteral("Monte Carlo trials (default 10000)."), QStringLiteral("n"),
             QStringLiteral("10000"))
{
    for (const QCommandLineOption &option : {noise, scale, wavelength, smooth, coverage, method, trials})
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
    return true;
}

void addUncertaintySection(InputReport &report, const Spectrum &spectrum, const AnalysisSettings &analysis,
                           const UncertaintySettings &settings)
{
    if (!settings.enabled || !report.error.isEmpty())
        return;
    SpectralUncertainty model;
    if (settings.noise > 0.0)
        model.add(SpectralUncertaintyComponent::independent({settings.noise}, settings.noiseRelative));
    if (settings.scale > 0.0)
        model.add(SpectralUncertaintyComponent::fullyCorrelated({settings.scale}, true));
    if (settings.smooth > 0.0)
        model.add(SpectralUncertaintyComponent::smoothDeviation({settings.smooth}, kSmoothOrder, settings.smoothRelative));
    if (settings.wavelength > 0.0)
        model.add(SpectralUncertaintyComponent::wavelengthShift(settings.wavelength));

    UncertaintyOptions options;
    options.setObserver(analysis.observer);
    options.setWhite(analysis.whiteX, analysis.whiteY);
    options.setCoverageFactor(settings.coverageFactor);
    options.setRadiometricType(analysis.quantity == Quantity::Radiance ? RadiometricTypeRadiance
                                                                       : RadiometricTypeIrradiance);
    QVector<UncertaintyFigure> figures;
    for (const Row &row : kRows)
        figures << row.figure;
    for (int q = 0; q < 5; ++q)
        figures << UncertaintyFigure(FigureDaylightEfficacyRatio + q);
    options.setTrials(settings.trials);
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
    const GumValidation validation =
        settings.gum && settings.monteCarlo ? GumValidation(gum, mc, kValidationDigits) : GumValidation();

    Section s;
    s.key = QStringLiteral("uncertainty");
    s.title = QStringLiteral("uncertainty");
    const QString how = settings.gum ? QStringLiteral("by the GUM law of propagation")
                                     : QStringLiteral("by %1 Monte Carlo trials").arg(settings.trials);
    s.description = QStringLiteral("expanded uncertainties (k = %1) %2 from the spectrum's uncertainty model; u_ "
                                   "figures are the standard uncertainties")
                        .arg(settings.coverageFactor)
                        .arg(how);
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
        s.add(QStringLiteral("u_") + key, QStringLiteral("u(%1)").arg(label), r.standardUncertainty(figure), unit);
        if (settings.monteCarlo && mc.isDefined(figure))
            s.add(QStringLiteral("interval_") + key, QStringLiteral("%1 95 %").arg(label),
                  QVariantList{mc.symmetricLow(figure), mc.symmetricHigh(figure)}, unit);
    };
    for (const Row &row : kRows)
        add(row.figure, QString::fromLatin1(row.key), QString::fromUtf8(row.label), QString::fromUtf8(row.unit));
    static const char *const symbols[5] = {"sc", "mc", "lc", "rh", "mel"};
    for (int q = 0; q < 5; ++q)
        add(UncertaintyFigure(FigureDaylightEfficacyRatio + q), QStringLiteral("der_%1").arg(QLatin1String(symbols[q])),
            QStringLiteral("%1 DER").arg(QLatin1String(symbols[q])), QString());
    // The correlations of the figures that belong together.
    const struct {
        UncertaintyFigure a, b;
        const char *key, *label;
    } pairs[] = {{Figure_x, Figure_y, "r_xy", "r(x, y)"},
                 {Figure_up, Figure_vp, "r_upvp", "r(u', v')"},
                 {FigureCCT, FigureDuv, "r_cct_duv", "r(CCT, Duv)"}};
    for (const auto &p : pairs) {
        const double c = r.correlation(p.a, p.b);
        if (std::isfinite(c))
            s.add(QString::fromLatin1(p.key), QString::fromLatin1(p.label), c, QString(), 3);
    }
    // The 95 % coverage ellipses of the chromaticity: a bivariate normal
    // holds 95 % within Mahalanobis distance² −2 ln 0.05 (the χ² quantile of
    // two degrees of freedom); semi-axes and the major axis's angle from the
    // first coordinate's axis.
    const double chi2 = -2.0 * std::log(0.05);
    const struct {
        UncertaintyFigure a, b;
        const char *key, *label;
    } ellipses[] = {{Figure_x, Figure_y, "ellipse_xy", "xy 95 % ellipse"},
                    {Figure_up, Figure_vp, "ellipse_upvp", "u'v' 95 % ellipse"}};
    for (const auto &e : ellipses) {
        const double saa = r.covariance(e.a, e.a), sbb = r.covariance(e.b, e.b), sab = r.covariance(e.a, e.b);
        if (!std::isfinite(saa) || !std::isfinite(sbb) || !std::isfinite(sab))
            continue;
        const double mean = 0.5 * (saa + sbb);
        const double spread = std::sqrt(0.25 * (saa - sbb) * (saa - sbb) + sab * sab);
        const double major = std::sqrt(chi2 * std::max(0.0, mean + spread));
        const double minor = std::sqrt(chi2 * std::max(0.0, mean - spread));
        const double angle = 0.5 * std::atan2(2.0 * sab, saa - sbb) * 180.0 / 3.14159265358979323846;
        s.add(QString::fromLatin1(e.key), QString::fromUtf8(e.label), QVariantList{major, minor, angle}, QString(), -1,
              QStringLiteral("semi-axes, angle of the major axis in degrees"));
    }
    report.sections << s;
}
