// Grating section of the lumetra report: the wavelength table of a grating
// spectrometer described on the command line (lumetra --grating ...).
//
// Lengths (distance, pixel width, positions) are in millimetres, angles in
// degrees, wavelengths in nanometres. Every pixel (or every k-th with
// --every, the last one always) gets a row: its index, its position on the
// detector, its wavelength and the wavelength span of the pixel there.

#include "Report.h"

#include <lumetra/grating/Grating.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cmath>
#include <cstdio>

using Lumetra::Grating;

namespace {

// The detector's element count is kept in 16 bits.
constexpr int kMaximumPixels = 32767;

struct NumberOption {
    const char *name;
    const char *description;
    const char *valueName;
};

const NumberOption kNumberOptions[] = {
    {"distance", "Grating: distance from the grating to the detector in mm.", "mm"},
    {"lines-per-mm", "Grating: grating constant in lines per mm.", "lines"},
    {"pixel-width", "Grating: pixel pitch in mm.", "mm"},
    {"pixels", "Grating: number of detector pixels (1 to 32767).", "count"},
    {"normal-angle", "Grating: angle of the detector normal in degrees (default 0).", "degrees"},
    {"zero-order-angle", "Grating: angle of the zero-order reflection in degrees (default 0).", "degrees"},
    {"alignment-wavelength", "Grating: wavelength in nm that falls on the alignment pixel.", "nm"},
    {"alignment-pixel", "Grating: index of the alignment pixel, may be fractional (default 0).", "index"},
    {"every", "Grating: print every k-th pixel and the last (default 1).", "k"},
};

void fail(const char *message)
{
    std::fprintf(stderr, "lumetra: %s\n", message);
}

// The finite number given with --name, or fallback when the option is absent
// and has one (required otherwise). False, with a message, when it is
// missing or not a finite number.
bool numberOption(const QCommandLineParser &parser, const char *name, double &value, bool required,
                  double fallback = 0.0)
{
    const QString key = QString::fromLatin1(name);
    if (!parser.isSet(key)) {
        if (required) {
            std::fprintf(stderr, "lumetra: --grating needs --%s\n", name);
            return false;
        }
        value = fallback;
        return true;
    }
    bool ok = false;
    value = parser.value(key).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        std::fprintf(stderr, "lumetra: --%s must be a finite number\n", name);
        return false;
    }
    return true;
}

bool configurationOption(const QCommandLineParser &parser, Grating::GratingConfiguration &configuration)
{
    const QString text = parser.value(QStringLiteral("configuration")).trimmed().toLower();
    if (text.isEmpty() || text == QLatin1String("forward"))
        configuration = Grating::Forward;
    else if (text == QLatin1String("reversed"))
        configuration = Grating::Reversed;
    else if (text == QLatin1String("centered") || text == QLatin1String("centred"))
        configuration = Grating::Centered;
    else {
        fail("--configuration must be centered, reversed or forward");
        return false;
    }
    return true;
}

// "START,END" in nm, START < END.
bool rangeOption(const QCommandLineParser &parser, double &start, double &end)
{
    const QStringList parts = parser.value(QStringLiteral("range")).split(QLatin1Char(','));
    bool startOk = false, endOk = false;
    if (parts.size() == 2) {
        start = parts[0].trimmed().toDouble(&startOk);
        end = parts[1].trimmed().toDouble(&endOk);
    }
    if (!startOk || !endOk || !std::isfinite(start) || !std::isfinite(end) || !(start < end)) {
        fail("--range must be START,END in nm with START below END");
        return false;
    }
    return true;
}

const char *configurationName(Grating::GratingConfiguration configuration)
{
    switch (configuration) {
    case Grating::Centered:
        return "centered";
    case Grating::Reversed:
        return "reversed";
    default:
        return "forward";
    }
}

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("n/a");
    return QString::number(value, 'f', decimals);
}

// A wavelength from the grating equation, or NaN (printed as n/a) at and
// beyond the zero order, where there is no positive first-order wavelength.
double firstOrder(double wavelength)
{
    return wavelength > 0.0 && std::isfinite(wavelength) ? wavelength : std::nan("");
}

} // namespace

void addGratingOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("grating"),
                                        QStringLiteral("Print the wavelength table of a grating spectrometer "
                                                       "described by the Grating options.")));
    for (const NumberOption &option : kNumberOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(option.name), QString::fromLatin1(option.description),
                                            QString::fromLatin1(option.valueName)));
    parser.addOption(QCommandLineOption(QStringLiteral("configuration"),
                                        QStringLiteral("Grating: centered, reversed or forward (default forward)."),
                                        QStringLiteral("arrangement")));
    parser.addOption(QCommandLineOption(QStringLiteral("range"),
                                        QStringLiteral("Grating: nominal wavelength range START,END in nm "
                                                       "(needed by centered, whose middle it puts on the "
                                                       "foot of the perpendicular)."),
                                        QStringLiteral("start,end")));
}

int printGratingReport(QTextStream &out, const QCommandLineParser &parser, InputReport *report)
{
    double distance = 0, linesPerMillimetre = 0, pixelWidth = 0, pixelsValue = 0, normalAngle = 0;
    double zeroOrderAngle = 0, alignmentWavelength = 0, alignmentPixel = 0, everyValue = 1;
    if (!numberOption(parser, "distance", distance, true)
        || !numberOption(parser, "lines-per-mm", linesPerMillimetre, true)
        || !numberOption(parser, "pixel-width", pixelWidth, true) || !numberOption(parser, "pixels", pixelsValue, true)
        || !numberOption(parser, "normal-angle", normalAngle, false)
        || !numberOption(parser, "zero-order-angle", zeroOrderAngle, false)
        || !numberOption(parser, "alignment-wavelength", alignmentWavelength, true)
        || !numberOption(parser, "alignment-pixel", alignmentPixel, false)
        || !numberOption(parser, "every", everyValue, false, 1.0))
        return 2;
    if (!(distance > 0.0) || !(linesPerMillimetre > 0.0) || !(pixelWidth > 0.0)) {
        fail("--distance, --lines-per-mm and --pixel-width must be positive");
        return 2;
    }
    if (!(pixelsValue >= 1.0 && pixelsValue <= kMaximumPixels) || pixelsValue != std::floor(pixelsValue)) {
        fail("--pixels must be a whole number from 1 to 32767");
        return 2;
    }
    if (!(everyValue >= 1.0 && everyValue <= kMaximumPixels) || everyValue != std::floor(everyValue)) {
        fail("--every must be a whole number from 1 to 32767");
        return 2;
    }
    if (!(alignmentWavelength > 0.0)) {
        fail("--alignment-wavelength must be a positive number of nm");
        return 2;
    }
    Grating::GratingConfiguration configuration = Grating::Forward;
    if (!configurationOption(parser, configuration))
        return 2;
    const bool haveRange = parser.isSet(QStringLiteral("range"));
    double start = 0.0, end = 0.0;
    if (haveRange && !rangeOption(parser, start, end))
        return 2;
    if (configuration == Grating::Centered && !haveRange) {
        fail("--configuration centered needs --range");
        return 2;
    }
    const int pixels = static_cast<int>(pixelsValue);
    const int every = static_cast<int>(everyValue);

    Grating grating;
    grating.setGratingConfiguration(configuration);
    grating.setGratingDistance(distance);
    grating.setAngleNormalToDetector(normalAngle);
    grating.setAngleToZeroOrderReflection(zeroOrderAngle);
    grating.setGratingConstant(linesPerMillimetre);
    grating.setNominalStartWavelength(start);
    grating.setNominalEndWavelength(end);
    grating.setPixelWidth(pixelWidth);
    grating.setSensorElements(pixels);
    grating.setAlignmentWavelengthCenterPixelIndex(alignmentPixel);
    // After the geometry: the alignment position is taken from it now.
    grating.setAlignmentWavelength(alignmentWavelength);

    // The figures for the JSON and CSV forms, beside the text.
    Section figures;
    figures.key = QStringLiteral("grating");
    figures.title = QStringLiteral("grating");
    figures.description = QStringLiteral("wavelength table in first order");
    figures.add(QStringLiteral("configuration"), QStringLiteral("configuration"),
                QString::fromLatin1(configurationName(configuration)));
    figures.add(QStringLiteral("lines_per_mm"), QStringLiteral("lines per mm"), linesPerMillimetre,
                QStringLiteral("1/mm"));
    figures.add(QStringLiteral("pixels"), QStringLiteral("pixels"), pixels);
    figures.add(QStringLiteral("distance"), QStringLiteral("distance"), distance, QStringLiteral("mm"));
    figures.add(QStringLiteral("detector_normal"), QStringLiteral("detector normal"), normalAngle,
                QStringLiteral("deg"));
    figures.add(QStringLiteral("zero_order"), QStringLiteral("zero order"), zeroOrderAngle, QStringLiteral("deg"));
    figures.add(QStringLiteral("pixel_width"), QStringLiteral("pixel width"), pixelWidth, QStringLiteral("mm"));
    figures.add(QStringLiteral("alignment_wavelength"), QStringLiteral("alignment wavelength"), alignmentWavelength,
                QStringLiteral("nm"));
    figures.add(QStringLiteral("alignment_pixel"), QStringLiteral("alignment pixel"), alignmentPixel);
    const auto finish = [&](int status) {
        if (report) {
            report->kind = QStringLiteral("grating");
            report->name = QStringLiteral("grating");
            report->sections << figures;
            for (const QVariantList &r : figures.rows) {
                report->plot.gratingPixels << r.value(0).toDouble();
                report->plot.gratingWavelengths << (r.value(2).isValid() ? r.value(2).toDouble() : std::nan(""));
                report->plot.gratingDispersions << (r.value(3).isValid() ? r.value(3).toDouble() : std::nan(""));
            }
            if (status != 0)
                report->error = QStringLiteral("the alignment wavelength does not reach the detector in first order");
        }
        return status;
    };
    out << QStringLiteral("== grating (%1, %2 lines/mm, %3 pixels)\n")
               .arg(QString::fromLatin1(configurationName(configuration)))
               .arg(linesPerMillimetre, 0, 'g', 6)
               .arg(pixels);
    out << QStringLiteral("  distance            %1 mm\n").arg(distance, 0, 'g', 8);
    out << QStringLiteral("  detector normal     %1 deg\n").arg(normalAngle, 0, 'g', 8);
    out << QStringLiteral("  zero order          %1 deg\n").arg(zeroOrderAngle, 0, 'g', 8);
    out << QStringLiteral("  pixel width         %1 mm\n").arg(pixelWidth, 0, 'g', 8);
    out << QStringLiteral("  alignment           %1 nm on pixel %2\n")
               .arg(alignmentWavelength, 0, 'g', 8)
               .arg(alignmentPixel, 0, 'g', 8);
    if (!std::isfinite(grating.p_to_s(0))) {
        out << QStringLiteral("  the alignment wavelength does not reach the detector in first order\n");
        return finish(1);
    }
    if (haveRange)
        out << QStringLiteral("  nominal range       %1-%2 nm, its middle on the detector at %3 nm\n")
                   .arg(start, 0, 'g', 8)
                   .arg(end, 0, 'g', 8)
                   .arg(fixed(grating.center_array(), 4));
    if (haveRange) {
        figures.add(QStringLiteral("range_start"), QStringLiteral("nominal start"), start, QStringLiteral("nm"));
        figures.add(QStringLiteral("range_end"), QStringLiteral("nominal end"), end, QStringLiteral("nm"));
        figures.add(QStringLiteral("range_middle_position"), QStringLiteral("middle of the range at"),
                    grating.center_array(), QStringLiteral("nm"));
    }
    figures.add(QStringLiteral("detector_first"), QStringLiteral("detector from"), firstOrder(grating.theory_wl(0)),
                QStringLiteral("nm"));
    figures.add(QStringLiteral("detector_last"), QStringLiteral("detector to"),
                firstOrder(grating.theory_wl(pixels - 1)), QStringLiteral("nm"));
    figures.columns = QStringList{QStringLiteral("pixel"), QStringLiteral("position"), QStringLiteral("wavelength"),
                                  QStringLiteral("dispersion")};
    figures.columnUnits = QStringList{QString(), QStringLiteral("mm"), QStringLiteral("nm"),
                                      QStringLiteral("nm/pixel")};
    out << QStringLiteral("  detector            %1 to %2 nm\n")
               .arg(fixed(firstOrder(grating.theory_wl(0)), 4))
               .arg(fixed(firstOrder(grating.theory_wl(pixels - 1)), 4));
    out << QStringLiteral("   pixel  position/mm  wavelength/nm  dispersion/(nm/pixel)\n");
    bool unreachable = false;
    const auto row = [&](int p) {
        const double position = grating.p_to_s(p);
        const double wavelength = firstOrder(grating.s_to_w(position));
        const double dispersion = std::isnan(wavelength) ? wavelength : grating.dispersion(position);
        unreachable = unreachable || !std::isfinite(wavelength) || !std::isfinite(dispersion);
        const auto cell = [](double v) { return std::isfinite(v) ? QVariant(v) : QVariant(); };
        figures.rows << QVariantList{p, position, cell(wavelength), cell(dispersion)};
        out << QStringLiteral("  %1  %2  %3  %4\n")
                   .arg(p, 6)
                   .arg(fixed(position, 5), 11)
                   .arg(fixed(wavelength, 4), 13)
                   .arg(fixed(dispersion, 6), 21);
    };
    for (int p = 0; p < pixels; p += every)
        row(p);
    // The last pixel always gets its row.
    if ((pixels - 1) % every != 0)
        row(pixels - 1);
    if (unreachable)
        out << QStringLiteral("  n/a: no first-order wavelength reaches that pixel (the zero order or beyond)\n");
    return finish(0);
}
