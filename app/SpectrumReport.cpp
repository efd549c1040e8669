// Spectrum sections of the lumetra report: the grid and measures, the
// colorimetry under the chosen observer, and the CIE colour rendering index.

#include "Report.h"

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include <QVector>

#include <cmath>

using namespace Lumetra;

namespace {

using Units = SpectrumUnits;

QString criErrorText(CRI::ErrorFlag flag)
{
    switch (flag) {
    case CRI::Success:
        return QString();
    case CRI::ReferenceUnavailable:
        return QStringLiteral("no reference illuminant at this CCT");
    case CRI::InvalidTemperature:
        return QStringLiteral("no correlated colour temperature");
    case CRI::StartTooHigh:
        return QStringLiteral("spectrum starts above 420 nm");
    case CRI::EndTooLow:
        return QStringLiteral("spectrum ends below 700 nm");
    case CRI::DegenerateChromaticity:
        return QStringLiteral("chromaticity unusable for the adaptation");
    case CRI::NoMemory:
        return QStringLiteral("not enough memory");
    }
    return QStringLiteral("unknown error");
}

Section spectrumSection(InputReport &report, const Spectrum &spectrum, const Units &units)
{
    Section s;
    s.key = QStringLiteral("spectrum");
    s.title = QStringLiteral("spectrum");
    const int n = spectrum.length();
    s.add(QStringLiteral("start"), QStringLiteral("start"), spectrum.start(), QStringLiteral("nm"));
    s.add(QStringLiteral("end"), QStringLiteral("end"), spectrum.end(), QStringLiteral("nm"));
    s.add(QStringLiteral("step"), QStringLiteral("step"), spectrum.delta(), QStringLiteral("nm"));
    s.add(QStringLiteral("points"), QStringLiteral("points"), n);

    const QVector<double> values = spectrum.data().mid(0, n);
    int nonFinite = 0;
    int negative = 0;
    int lowest = -1;
    for (int i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i]))
            ++nonFinite;
        else if (values[i] < 0.0 && (++negative, lowest < 0 || values[i] < values[lowest]))
            lowest = i;
    }
    if (nonFinite > 0) {
        report.warnings << QStringLiteral("%1 of %2 values are not finite numbers").arg(nonFinite).arg(n);
        report.error = QStringLiteral("the spectrum holds values that are not finite numbers: no figures");
        return s;
    }
    if (negative > 0)
        report.warnings << QStringLiteral("%1 of %2 values are negative (lowest %3 at %4 nm)")
                               .arg(negative)
                               .arg(n)
                               .arg(values[lowest], 0, 'g', 6)
                               .arg(spectrum.start() + lowest * spectrum.delta());

    int peakIndex = 0;
    const double peak = spectrum.peak(peakIndex);
    s.add(QStringLiteral("peak"), QStringLiteral("peak"), peak, units.amplitude);
    s.add(QStringLiteral("peak_wavelength"), QStringLiteral("peak wavelength"),
          spectrum.start() + peakIndex * spectrum.delta(), QStringLiteral("nm"));
    // Centroid and width are found in sample units over the whole grid; they
    // mean something only for a spectrum with positive content.
    const double integral = spectrum.integral();
    if (integral > 0.0) {
        const double centroid = Spectrum::centroid(values, 0, n - 1, n);
        const double wavelength = spectrum.start() + centroid * spectrum.delta();
        if (std::isfinite(wavelength) && wavelength >= spectrum.start() && wavelength <= spectrum.end())
            s.add(QStringLiteral("centroid"), QStringLiteral("centroid"), wavelength, QStringLiteral("nm"), 2);
        else
            s.none(QStringLiteral("centroid"), QStringLiteral("centroid"), QStringLiteral("outside the grid"),
                   QStringLiteral("nm"));
        const double width = Spectrum::bandwidth(values, 0, n - 1, n);
        if (width < 0)
            s.none(QStringLiteral("fwhm"), QStringLiteral("FWHM"), QStringLiteral("no half-maximum crossings"),
                   QStringLiteral("nm"));
        else
            s.add(QStringLiteral("fwhm"), QStringLiteral("FWHM"), width * spectrum.delta(), QStringLiteral("nm"), 2);
    } else {
        s.none(QStringLiteral("centroid"), QStringLiteral("centroid"), QStringLiteral("no positive content"),
               QStringLiteral("nm"));
        s.none(QStringLiteral("fwhm"), QStringLiteral("FWHM"), QStringLiteral("no positive content"),
               QStringLiteral("nm"));
    }
    s.add(QStringLiteral("integral"), QStringLiteral("integral"), integral, units.integral, kEightDigits);
    double energy = 0;
    double photons = 0;
    if (spectrum.radiometricEnergy(energy, photons)) {
        s.add(QStringLiteral("radiant_energy"), QStringLiteral("radiant energy"), energy, units.integral, kEightDigits);
        s.add(QStringLiteral("photon_rate"), QStringLiteral("photon rate"), photons, units.photons, kEightDigits);
    }
    return s;
}

bool colorimetrySection(InputReport &report, Section &s, const Spectrum &spectrum, const AnalysisSettings &settings,
                        const Units &units)
{
    s.key = QStringLiteral("colorimetry");
    s.title = QStringLiteral("colorimetry");
    s.description = settings.observerName + QStringLiteral(" observer");
    if (settings.quantity == Quantity::Relative)
        s.description += QStringLiteral("; X, Y, Z relative (the spectrum has no unit)");
    const Tristimulus t = spectrum.toTristimulus(settings.observer);
    const QString yLabel = settings.quantity == Quantity::Relative
        ? QStringLiteral("Y")
        : QStringLiteral("Y (%1)").arg(units.photometricName);
    s.add(QStringLiteral("X"), QStringLiteral("X"), t.X(), units.photometric, kEightDigits);
    s.add(QStringLiteral("Y"), yLabel, t.Y(), units.photometric, kEightDigits);
    s.add(QStringLiteral("Z"), QStringLiteral("Z"), t.Z(), units.photometric, kEightDigits);
    if (!(t.isValid() && t.Y() > 0.0 && t.X() >= 0.0 && t.Z() >= 0.0)) {
        const QString reason = QStringLiteral("no light under the observer (Y ≤ 0 or a negative X or Z)");
        const struct {
            const char *key;
            const char *label;
        } missing[] = {{"x", "x"},
                       {"y", "y"},
                       {"u_prime", "u'"},
                       {"v_prime", "v'"},
                       {"cct_ohno2014", "CCT (Ohno 2014)"},
                       {"duv_ohno2014", "Duv (Ohno 2014)"},
                       {"cct_robertson_table", "CCT (Robertson table)"},
                       {"duv_robertson_table", "Duv (Robertson table)"},
                       {"dominant_wavelength", "dominant wavelength"},
                       {"purity", "purity"}};
        for (const auto &m : missing)
            s.none(QString::fromLatin1(m.key), QString::fromUtf8(m.label), reason);
        s.alias(QStringLiteral("cct"), QStringLiteral("cct_robertson_table"));
        s.alias(QStringLiteral("duv"), QStringLiteral("duv_robertson_table"));
        report.error = QStringLiteral("no light under the observer: no colour figures");
        return false;
    }
    const QPointF xy = t.CIExy();
    const QPointF upvp = t.CIEupvp();
    // The diagrams are those of the CIE 1931 observer.
    const Tristimulus t1931 = settings.observer == CIE1931 ? t : spectrum.toTristimulus(CIE1931);
    report.plot.chromaticity = t1931.isValid() && t1931.Y() > 0.0;
    report.plot.xy = t1931.CIExy();
    report.plot.upvp = t1931.CIEupvp();
    report.plot.whiteXy = QPointF(settings.whiteX, settings.whiteY);
    s.add(QStringLiteral("x"), QStringLiteral("x"), xy.x(), QString(), 5);
    s.add(QStringLiteral("y"), QStringLiteral("y"), xy.y(), QString(), 5);
    s.add(QStringLiteral("u_prime"), QStringLiteral("u'"), upvp.x(), QString(), 5);
    s.add(QStringLiteral("v_prime"), QStringLiteral("v'"), upvp.y(), QString(), 5);

    // Correlated colour temperature is defined on the CIE 1960 uv diagram of
    // the CIE 1931 observer, whichever observer the other figures use. The
    // report leads with Ohno's method (to a fraction of a kelvin); the search
    // of Robertson's isotemperature table follows it, labelled as such (it
    // reads up to tens of kelvin low at high temperatures: 6497 K for D65).
    const Tristimulus t2 = settings.observer == CIE1931 ? t : spectrum.toTristimulus(CIE1931);
    const QPointF uv = t2.CIEuv();
    const QString cctNote = settings.observer == CIE1931 ? QString()
                                                         : QStringLiteral("from the CIE 1931 2° chromaticity");
    double accurateCct = 0;
    double accurateDuv = 0;
    const AccurateCCT::Method method = AccurateCCT::Ohno2014;
    const QString methodLabel = AccurateCCT::methodName(method);
    if (AccurateCCT::uv_to_CCT(uv.x(), uv.y(), method, accurateCct, accurateDuv) == CCT::OutOfRange) {
        s.none(QStringLiteral("cct_ohno2014"), QStringLiteral("CCT (%1)").arg(methodLabel),
               QStringLiteral("out of range"), QStringLiteral("K"));
        s.none(QStringLiteral("duv_ohno2014"), QStringLiteral("Duv (%1)").arg(methodLabel),
               QStringLiteral("out of range"));
    } else {
        s.add(QStringLiteral("cct_ohno2014"), QStringLiteral("CCT (%1)").arg(methodLabel), accurateCct,
              QStringLiteral("K"), 1, cctNote);
        report.plot.cct = accurateCct;
        s.add(QStringLiteral("duv_ohno2014"), QStringLiteral("Duv (%1)").arg(methodLabel), accurateDuv, QString(), 5);
    }

    double cct = 0;
    double mired = 0;
    double duv = 0;
    const CCT::WarningFlag flag = CCT::uv_to_CCT(uv.x(), uv.y(), cct, mired, duv);
    const QString robertsonCct = QStringLiteral("CCT (Robertson table)");
    const QString robertsonDuv = QStringLiteral("Duv (Robertson table)");
    if (flag == CCT::OutOfRange) {
        s.none(QStringLiteral("cct_robertson_table"), robertsonCct, QStringLiteral("out of range"),
               QStringLiteral("K"));
        s.none(QStringLiteral("duv_robertson_table"), robertsonDuv, QStringLiteral("out of range"));
    } else {
        s.add(QStringLiteral("cct_robertson_table"), robertsonCct, cct, QStringLiteral("K"), 0, cctNote);
        s.add(QStringLiteral("duv_robertson_table"), robertsonDuv, duv, QString(), 4,
              flag == CCT::FarFromLocus ? QStringLiteral("far from the Planckian locus") : QString());
        if (flag == CCT::FarFromLocus)
            report.warnings << QStringLiteral(
                                   "the chromaticity is far from the Planckian locus (Duv %1): the CCT means little")
                                   .arg(duv, 0, 'f', 4);
    }
    // The keys of earlier releases, for one release more.
    s.alias(QStringLiteral("cct"), QStringLiteral("cct_robertson_table"));
    s.alias(QStringLiteral("duv"), QStringLiteral("duv_robertson_table"));

    const DominantWavelength dw(settings.observer, settings.whiteX, settings.whiteY, xy.x(), xy.y());
    const QString white = QStringLiteral("white %1").arg(settings.whiteName);
    switch (dw.error()) {
    case DominantWavelength::CoincidentPoints:
        s.none(QStringLiteral("dominant_wavelength"), QStringLiteral("dominant wavelength"),
               QStringLiteral("on the white point, ") + white, QStringLiteral("nm"));
        s.none(QStringLiteral("purity"), QStringLiteral("purity"), QStringLiteral("on the white point"),
               QStringLiteral("%"));
        break;
    case DominantWavelength::NoLocusCrossing:
        s.none(QStringLiteral("dominant_wavelength"), QStringLiteral("dominant wavelength"),
               QStringLiteral("no crossing with the spectral locus, ") + white, QStringLiteral("nm"));
        s.none(QStringLiteral("purity"), QStringLiteral("purity"),
               QStringLiteral("no crossing with the spectral locus"), QStringLiteral("%"));
        break;
    case DominantWavelength::NoError:
    case DominantWavelength::PurityAboveLimit:
        s.add(QStringLiteral("dominant_wavelength"),
              dw.isComplimentary() ? QStringLiteral("complementary wl.") : QStringLiteral("dominant wavelength"),
              dw.dominantWavelength(), QStringLiteral("nm"), 1, white);
        s.add(QStringLiteral("purity"), QStringLiteral("purity"), dw.purity(), QStringLiteral("%"), 1,
              dw.error() == DominantWavelength::PurityAboveLimit ? QStringLiteral("above 100 %: outside the locus")
                                                                 : QString());
        s.add(QStringLiteral("complementary"), QStringLiteral("complementary"), dw.isComplimentary());
        break;
    }
    return true;
}

Section colorRenderingSection(InputReport &report, const Spectrum &spectrum)
{
    Section s;
    s.key = QStringLiteral("cri");
    s.title = QStringLiteral("colour rendering");
    s.description = QStringLiteral("CIE 13.3, reference at the source's CCT");
    // The constructor discards the outcome; calculate() reports it.
    CRI cri(spectrum, Spectrum());
    const CRI::ErrorFlag flag = cri.calculate();
    if (flag != CRI::Success) {
        s.none(QStringLiteral("Ra"), QStringLiteral("Ra"), criErrorText(flag));
        return s;
    }
    s.add(QStringLiteral("Ra"), QStringLiteral("Ra"), cri.average(), QString(), 1);
    QVariantList special;
    for (int i = 0; i < cri.length(); ++i) {
        special << cri.at(i);
        report.plot.cri << cri.at(i);
    }
    report.plot.ra = cri.average();
    s.add(QStringLiteral("R"), QStringLiteral("R1-R14"), special, QString(), 0);
    const bool valid = cri.isWithinChromaticityLimit();
    s.add(QStringLiteral("dc"), QStringLiteral("DC"), cri.chromaticityDistance(), QString(), 5,
          valid ? QStringLiteral("within the CIE 13.3 limit %1").arg(CRI::chromaticityLimit())
                : QStringLiteral("beyond the CIE 13.3 limit %1").arg(CRI::chromaticityLimit()));
    if (!valid)
        report.warnings << QStringLiteral("the source is %1 from its reference in uv (DC), beyond the CIE 13.3 limit "
                                          "of %2: Ra and R1-R14 are not meaningful")
                               .arg(cri.chromaticityDistance(), 0, 'f', 5)
                               .arg(CRI::chromaticityLimit());
    return s;
}

// The five α-opic equivalent daylight (D65) illuminances (luminances for a
// radiance) and daylight efficacy ratios of CIE S 026. A relative spectrum
// has no EDI (it would need a unit); its ratios need none.
Section alphaOpicSection(InputReport &report, const Spectrum &spectrum, const AnalysisSettings &settings)
{
    Section s;
    s.key = QStringLiteral("alpha_opic");
    s.title = QStringLiteral("α-opic (CIE S 026)");
    const bool radiance = settings.quantity == Quantity::Radiance;
    const RadiometricType type = radiance           ? RadiometricTypeRadiance
        : settings.quantity == Quantity::Irradiance ? RadiometricTypeIrradiance
                                                    : RadiometricTypeNone;
    const AlphaOpic a(spectrum, type);
    const QString equivalent = radiance ? QStringLiteral("EDL") : QStringLiteral("EDI");
    s.description = radiance
        ? QStringLiteral("equivalent daylight (D65) luminance EDL and daylight efficacy ratio DER, "
                         "380–780 nm")
        : QStringLiteral("equivalent daylight (D65) illuminance EDI and daylight efficacy ratio DER, "
                         "380–780 nm");
    if (a.status() == MeasureNoMemory) {
        s.none(QStringLiteral("edi"), QStringLiteral("α-opic EDI"), QStringLiteral("not enough memory"));
        return s;
    }
    QString coverage;
    if (a.flags() & AlphaOpic::MissingShortWavelengths)
        coverage = QStringLiteral("the grid starts above 380 nm");
    if (a.flags() & AlphaOpic::MissingLongWavelengths)
        coverage += (coverage.isEmpty() ? QString() : QStringLiteral("; "))
            + QStringLiteral("the grid ends below 780 nm");
    if (!coverage.isEmpty())
        report.warnings << QStringLiteral("α-opic figures cover only part of 380–780 nm: ") + coverage;

    QVariantList ratios;
    for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
        const auto quantity = static_cast<AlphaOpic::Quantity>(q);
        const QString symbol = AlphaOpic::symbol(quantity);
        const QString key = equivalent.toLower() + QLatin1Char('_') + symbol;
        const QString label = QStringLiteral("%1 %2").arg(AlphaOpic::name(quantity), equivalent);
        if (type != RadiometricTypeNone)
            s.add(key, label, a.equivalentDaylightIlluminance(quantity), AlphaOpic::photometricUnit(type), -6,
                  coverage);
    }
    if (type == RadiometricTypeNone)
        s.none(QStringLiteral("edi"), QStringLiteral("α-opic EDI"),
               QStringLiteral("the spectrum has no unit; give --quantity irradiance or radiance"));
    for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
        const auto quantity = static_cast<AlphaOpic::Quantity>(q);
        const QString key = QStringLiteral("der_") + AlphaOpic::symbol(quantity);
        const QString label = QStringLiteral("%1 DER").arg(AlphaOpic::name(quantity));
        if (!a.isRatioDefined()) {
            s.none(key, label, QStringLiteral("no light under the CIE 1931 ȳ in 380–780 nm"));
            continue;
        }
        s.add(key, label, a.daylightEfficacyRatio(quantity), QString(), 4, coverage);
        ratios << a.daylightEfficacyRatio(quantity);
    }
    for (const QVariant &ratio : ratios)
        report.plot.alphaOpicRatios << ratio.toDouble();
    return s;
}

QString fidelityErrorText(MeasureStatus flag)
{
    switch (flag) {
    case MeasureOk:
    case MeasureNotComputed:
        break;
    case MeasureInvalidSpectrum:
        return QStringLiteral("not a valid spectrum");
    case MeasureRangeNotCovered:
        return QStringLiteral("the spectrum does not cover 380-780 nm");
    case MeasureNonFiniteValue:
        return QStringLiteral("non-finite values between 380 and 780 nm");
    case MeasureNegativeValue:
        return QStringLiteral("values below 0 between 380 and 780 nm");
    case MeasureNoLight:
        return QStringLiteral("no light under the CIE 1931 or 1964 observer");
    case MeasureTemperatureOutOfRange:
        return QStringLiteral("no reference illuminant at this CCT");
    case MeasureEmptyHueBin:
        return QStringLiteral("a hue bin holds no sample");
    case MeasureNoMemory:
        return QStringLiteral("not enough memory");
    default:
        break;
    }
    return QStringLiteral("not computed");
}

Section colorFidelitySection(InputReport &report, const Spectrum &spectrum)
{
    Section s;
    s.key = QStringLiteral("fidelity");
    s.title = QStringLiteral("colour fidelity");
    s.description = QStringLiteral("CIE 224:2017 and ANSI/IES TM-30-20, CIE 1964 10° observer, reference at the CCT "
                                   "by Ohno 2014");
    const ColorFidelity f(spectrum);
    if (!f.isValid()) {
        const QString reason = fidelityErrorText(f.error());
        s.none(QStringLiteral("Rf"), QStringLiteral("Rf"), reason);
        s.none(QStringLiteral("Rg"), QStringLiteral("Rg"), reason);
        return s;
    }
    s.add(QStringLiteral("Rf"), QStringLiteral("Rf"), f.Rf(), QString(), 1);
    s.add(QStringLiteral("Rg"), QStringLiteral("Rg"), f.Rg(), QString(), 1);
    s.columns = QStringList{QStringLiteral("hue_bin"), QStringLiteral("Rf_h"), QStringLiteral("Rcs_h"),
                            QStringLiteral("Rhs_h")};
    s.columnUnits = QStringList{QString(), QString(), QStringLiteral("%"), QString()};
    const QVector<double> fidelity = f.binFidelity();
    const QVector<double> chroma = f.binChromaShift();
    const QVector<double> hue = f.binHueShift();
    for (int j = 0; j < ColorFidelity::binCount; ++j)
        s.rows << QVariantList{j + 1, fidelity.at(j), 100.0 * chroma.at(j), hue.at(j)};
    report.plot.tm30Reference = f.binReferenceAverage();
    report.plot.tm30Test = f.binTestAverage();
    report.plot.rf = f.Rf();
    report.plot.rg = f.Rg();
    return s;
}

} // namespace

SpectrumUnits spectrumUnits(Quantity quantity)
{
    switch (quantity) {
    case Quantity::Radiance:
        return {QStringLiteral("W/(sr·m²·nm)"), QStringLiteral("W/(sr·m²)"), QStringLiteral("1/(s·sr·m²)"),
                QStringLiteral("cd/m²"), QStringLiteral("luminance")};
    case Quantity::Irradiance:
        return {QStringLiteral("W/(m²·nm)"), QStringLiteral("W/m²"), QStringLiteral("1/(s·m²)"), QStringLiteral("lx"),
                QStringLiteral("illuminance")};
    case Quantity::Relative:
        break;
    }
    // Relative spectra: amplitudes without a unit, so that no photometric
    // figure pretends to one.
    return {QString(), QString(), QString(), QString(), QStringLiteral("relative")};
}

void analyseSpectrum(InputReport &report, const Spectrum &spectrum, const AnalysisSettings &settings)
{
    const Units units = spectrumUnits(settings.quantity);
    report.sections << spectrumSection(report, spectrum, units);
    if (!report.error.isEmpty())
        return;
    report.plot.spectrum = spectrum;
    report.plot.spectrumUnit = units.amplitude;
    Section colorimetry;
    const bool light = colorimetrySection(report, colorimetry, spectrum, settings, units);
    report.sections << colorimetry;
    if (!light)
        return;
    addRgbSection(report, spectrum);
    report.sections << colorRenderingSection(report, spectrum);
    report.sections << colorFidelitySection(report, spectrum);
    report.sections << alphaOpicSection(report, spectrum, settings);
}
