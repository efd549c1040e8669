#include "Options.h"

#include <lumetra/spectral/SpectrumReader.h>

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>

using Lumetra::SpectrumReader;

namespace {

// The bundled samples: installed under share/lumetra/samples beside the
// program's bin folder, or, for a program run from its build tree, the
// samples of the source tree it was built from.
QString defaultSampleDir()
{
    const QDir installed(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(LUMETRA_INSTALLED_SAMPLE_DIR)));
    if (installed.exists())
        return installed.absolutePath();
    return QStringLiteral(LUMETRA_SAMPLE_DIR);
}

} // namespace

ProgramOptions::ProgramOptions(QCommandLineParser &parser)
    : help(parser.addHelpOption())
    , version(parser.addVersionOption())
    , format(QStringLiteral("format"), QStringLiteral("Output format: text (default), json or csv."),
             QStringLiteral("format"), QStringLiteral("text"))
    , observer(QStringLiteral("observer"),
               QStringLiteral("Colour-matching functions: 2 (CIE 1931, default), 10 "
                              "(CIE 1964) or judd-vos."),
               QStringLiteral("observer"), QStringLiteral("2"))
    , white(QStringLiteral("white"),
            QStringLiteral("White point of the dominant wavelength: E (default), D65, "
                           "A or x,y."),
            QStringLiteral("white"), QStringLiteral("E"))
    , quantity(QStringLiteral("quantity"),
               QStringLiteral("What the spectra hold: radiance (W/(sr·m²·nm), Y in cd/m²), irradiance (W/(m²·nm), Y in "
                              "lx) or relative (default, no unit)."),
               QStringLiteral("quantity"), QStringLiteral("relative"))
    , separator(QStringLiteral("separator"),
                QStringLiteral("Field separator of delimited spectra and waveforms: comma, tab, "
                               "semicolon or space (default: found from the file)."),
                QStringLiteral("separator"))
    , decimal(QStringLiteral("decimal"),
              QStringLiteral("Decimal mark of delimited spectra and waveforms: point or comma "
                             "(default: found from the file)."),
              QStringLiteral("mark"))
    , wavelengthColumn(QStringLiteral("wavelength-column"),
                       QStringLiteral("Wavelength column of delimited spectra: its number (from 1) or header name."),
                       QStringLiteral("column"))
    , columns(QStringLiteral("columns"),
              QStringLiteral("Value columns of delimited spectra, comma-separated numbers (from 1) or header names "
                             "(default: every other column)."),
              QStringLiteral("columns"))
    , step(QStringLiteral("step"), QStringLiteral("Step in nm onto which uneven or other grids are resampled."),
           QStringLiteral("nm"))
    , unit(QStringLiteral("unit"),
           QStringLiteral("Unit of the spectra's amplitudes, converted to W/(m²·nm) or W/(sr·m²·nm): W/m2/nm, "
                          "mW/m2/nm, uW/cm2/nm, W/sr/m2/nm, ... (default: the unit the file names, else none)."),
           QStringLiteral("unit"))
    , scale(QStringLiteral("scale"), QStringLiteral("Factor every amplitude is multiplied by (after --unit)."),
            QStringLiteral("factor"))
    , flicker(QStringList{QStringLiteral("f"), QStringLiteral("flicker")},
              QStringLiteral("Report the flicker metrics of a waveform file."), QStringLiteral("file"))
    , response(QStringLiteral("response"),
               QStringLiteral("Report the rise, fall and response times of the luminance steps in a waveform file."),
               QStringLiteral("file"))
    , rate(QStringList{QStringLiteral("r"), QStringLiteral("rate")},
           QStringLiteral("Sampling rate of the waveform in Hz, when the file does not give it."), QStringLiteral("hz"))
    , svmLimit(QStringLiteral("svm-limit"),
               QStringLiteral("With --flicker, assess the stroboscopic visibility measure (SVM) against this limit."),
               QStringLiteral("svm"))
    , pstLimit(QStringLiteral("pst-limit"),
               QStringLiteral("With --flicker, assess the short-term flicker severity (PstLM) against this limit."),
               QStringLiteral("pst"))
    , samples(QStringLiteral("samples"), QStringLiteral("Folder of the bundled sample data."), QStringLiteral("dir"),
              defaultSampleDir())
    , gamma(QStringLiteral("gamma"),
            QStringLiteral("Fit display gamma from a gray-ramp file of X Y Z rows (the first black, levels 0 to 255 "
                           "equally spaced) or of level, X, Y, Z rows (any scale)."),
            QStringLiteral("file"))
    , f1prime(QStringLiteral("f1prime"),
              QStringLiteral("Report the spectral mismatch index f1′ of a detector's relative responsivity file, by "
                             "ISO/CIE 19476 (illuminant A) and by band sums."),
              QStringLiteral("file"))
    , plot(QStringLiteral("plot"), QStringLiteral("Write the pictures (SVG and PNG) of every input into a folder."),
           QStringLiteral("dir"))
    , html(QStringLiteral("html"), QStringLiteral("Write one self-contained HTML page with the tables and pictures."),
           QStringLiteral("file"))
    , writeTm27(QStringLiteral("write-tm27"),
                QStringLiteral("Write the spectra read as IES TM-27 XML spectral data (FILE, or FILE-N.xml for "
                               "several)."),
                QStringLiteral("file"))
    , wide(QStringLiteral("wide"),
           QStringLiteral("With --format csv, one row per input and one column per figure (the header names the "
                          "units)."))
    , verbose(QStringLiteral("verbose"),
              QStringLiteral("Let the library's debug messages (noise passes, the four-colour trace) through to "
                             "standard error."))
{
    parser.setApplicationDescription(QStringLiteral(
        "Prints a light and colour measurement report for spectrum files and photodetector waveforms.\n"
        "Without files it reports on the bundled samples. '-' reads standard input.\n"
        "Exit status: 0 all inputs read and analysed, 1 an input not read or analysed, 2 a usage error."));
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QStringLiteral("Spectrum files: delimited text (wavelength and value columns), CGATS.17, or the "
                       "library's spectrum file. '-' for standard input."),
        QStringLiteral("[FILE...]"));
    for (const QCommandLineOption &option : {plot,  html,     format,    wide,      verbose,          observer,
                                             white, quantity, separator, decimal,   wavelengthColumn, columns,
                                             step,  unit,     scale,     writeTm27, flicker,          response,
                                             gamma, f1prime,  rate,      svmLimit,  pstLimit,         samples})
        parser.addOption(option);
    addGratingOptions(parser);
    addInstrumentOptions(parser);
}

void usageError(const QString &message)
{
    std::fprintf(stderr, "lumetra: %s\nTry 'lumetra --help' for the options.\n", qUtf8Printable(message));
}

// CIE 15:2004 Table T.3 chromaticities of the named white points for the
// CIE 1931 and CIE 1964 observers (the Judd-Vos observer takes the 1931 ones).
struct WhitePoint {
    const char *name;
    double x2, y2, x10, y10;
};
constexpr WhitePoint kWhitePoints[] = {
    {"E", 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0},
    {"D65", 0.31272, 0.32903, 0.31382, 0.33100},
    {"A", 0.44757, 0.40745, 0.45117, 0.40594},
};

bool parseSettings(const QCommandLineParser &parser, AnalysisSettings &settings)
{
    const QString observer = parser.value(QStringLiteral("observer")).toLower();
    if (observer == QStringLiteral("2")) {
        settings.observer = Lumetra::CIE1931;
        settings.observerName = QStringLiteral("CIE 1931 2°");
    } else if (observer == QStringLiteral("10")) {
        settings.observer = Lumetra::CIE1964;
        settings.observerName = QStringLiteral("CIE 1964 10°");
    } else if (observer == QStringLiteral("judd-vos")) {
        settings.observer = Lumetra::JuddVos;
        settings.observerName = QStringLiteral("Judd-Vos 2°");
    } else {
        usageError(QStringLiteral("--observer is 2, 10 or judd-vos, not '%1'").arg(observer));
        return false;
    }
    settings.observerKey = observer;

    const QString white = parser.value(QStringLiteral("white"));
    bool named = false;
    for (const WhitePoint &w : kWhitePoints) {
        if (white.compare(QLatin1String(w.name), Qt::CaseInsensitive) == 0) {
            const bool tenDegree = settings.observer == Lumetra::CIE1964;
            settings.whiteName = QLatin1String(w.name);
            settings.whiteX = tenDegree ? w.x10 : w.x2;
            settings.whiteY = tenDegree ? w.y10 : w.y2;
            named = true;
        }
    }
    if (!named) {
        const QStringList parts = white.split(QLatin1Char(','));
        bool okX = false;
        bool okY = false;
        const double x = parts.size() == 2 ? parts[0].trimmed().toDouble(&okX) : 0.0;
        const double y = parts.size() == 2 ? parts[1].trimmed().toDouble(&okY) : 0.0;
        if (!okX || !okY || !(x > 0.0 && x < 1.0) || !(y > 0.0 && y < 1.0) || !(x + y < 1.0)) {
            usageError(
                QStringLiteral("--white is E, D65, A or a chromaticity x,y inside the diagram, not '%1'").arg(white));
            return false;
        }
        settings.whiteName = QStringLiteral("x %1, y %2").arg(x).arg(y);
        settings.whiteX = x;
        settings.whiteY = y;
    }

    const QString quantity = parser.value(QStringLiteral("quantity")).toLower();
    if (quantity == QStringLiteral("relative"))
        settings.quantity = Quantity::Relative;
    else if (quantity == QStringLiteral("radiance"))
        settings.quantity = Quantity::Radiance;
    else if (quantity == QStringLiteral("irradiance"))
        settings.quantity = Quantity::Irradiance;
    else {
        usageError(QStringLiteral("--quantity is radiance, irradiance or relative, not '%1'").arg(quantity));
        return false;
    }
    return true;
}

bool parseReaderSettings(const QCommandLineParser &parser, SpectrumReader &reader)
{
    if (parser.isSet(QStringLiteral("separator"))) {
        const QString v = parser.value(QStringLiteral("separator")).toLower();
        const QHash<QString, SpectrumReader::Separator> names{
            {QStringLiteral("comma"), SpectrumReader::Separator::Comma},
            {QStringLiteral("tab"), SpectrumReader::Separator::Tab},
            {QStringLiteral("semicolon"), SpectrumReader::Separator::Semicolon},
            {QStringLiteral("space"), SpectrumReader::Separator::WhiteSpace}};
        if (!names.contains(v)) {
            usageError(QStringLiteral("--separator is comma, tab, semicolon or space, not '%1'").arg(v));
            return false;
        }
        reader.setSeparator(names.value(v));
    }
    if (parser.isSet(QStringLiteral("decimal"))) {
        const QString v = parser.value(QStringLiteral("decimal")).toLower();
        if (v == QStringLiteral("point"))
            reader.setDecimalMark(SpectrumReader::DecimalMark::Point);
        else if (v == QStringLiteral("comma"))
            reader.setDecimalMark(SpectrumReader::DecimalMark::Comma);
        else {
            usageError(QStringLiteral("--decimal is point or comma, not '%1'").arg(v));
            return false;
        }
    }
    // Columns are counted from 1 on the command line, as cut(1) does; a
    // value that is not a number is a column name.
    if (parser.isSet(QStringLiteral("wavelength-column"))) {
        const QString v = parser.value(QStringLiteral("wavelength-column"));
        bool ok = false;
        const int index = v.toInt(&ok);
        if (ok && index < 1) {
            usageError(QStringLiteral("--wavelength-column counts from 1"));
            return false;
        }
        if (ok)
            reader.setWavelengthColumn(index - 1);
        else
            reader.setWavelengthColumnName(v);
    }
    if (parser.isSet(QStringLiteral("columns"))) {
        QVector<int> indexes;
        QStringList names;
        for (const QString &part : parser.value(QStringLiteral("columns")).split(QLatin1Char(','))) {
            bool ok = false;
            const int index = part.trimmed().toInt(&ok);
            if (ok && index < 1) {
                usageError(QStringLiteral("--columns counts from 1"));
                return false;
            }
            if (ok)
                indexes << index - 1;
            else
                names << part.trimmed();
        }
        if (!indexes.isEmpty() && !names.isEmpty()) {
            usageError(QStringLiteral("--columns takes indexes or names, not both"));
            return false;
        }
        reader.setValueColumns(indexes);
        reader.setValueColumnNames(names);
    }
    if (parser.isSet(QStringLiteral("step"))) {
        bool ok = false;
        const double step = parser.value(QStringLiteral("step")).toDouble(&ok);
        if (!ok || !(step > 0.0) || !std::isfinite(step)) {
            usageError(QStringLiteral("--step must be a positive number of nm"));
            return false;
        }
        reader.setStep(step);
    }
    return true;
}

WaveformSettings waveformSettings(const SpectrumReader &reader)
{
    WaveformSettings settings;
    settings.separator = static_cast<Lumetra::TextFields::Separator>(reader.separator());
    settings.mark = reader.decimalMark() == SpectrumReader::DecimalMark::Point ? Lumetra::TextFields::Mark::Point
        : reader.decimalMark() == SpectrumReader::DecimalMark::Comma           ? Lumetra::TextFields::Mark::Comma
                                                                               : Lumetra::TextFields::Mark::Either;
    return settings;
}

bool parseAmplitudeSettings(const QCommandLineParser &parser, AmplitudeSettings &settings)
{
    if (parser.isSet(QStringLiteral("unit"))) {
        settings.unit = parser.value(QStringLiteral("unit"));
        if (!spectralUnitFactor(settings.unit, settings.unitFactor)) {
            usageError(QStringLiteral("--unit is a spectral irradiance or radiance unit such as W/m2/nm, mW/m2/nm, "
                                      "uW/cm2/nm or W/sr/m2/nm, not '%1'")
                           .arg(settings.unit));
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("scale"))) {
        bool ok = false;
        settings.scale = parser.value(QStringLiteral("scale")).toDouble(&ok);
        if (!ok || !(settings.scale > 0.0) || !std::isfinite(settings.scale)) {
            usageError(QStringLiteral("--scale must be a positive number"));
            return false;
        }
        settings.scaleGiven = true;
    }
    return true;
}
