// lumetra: prints a measurement report for spectrum and waveform files.
//
//   lumetra [options] FILE...      ("-" reads standard input)
//
// Without inputs it reports on the bundled sample spectra, a simulated
// flicker waveform and the bundled display step. With --grating it prints
// the wavelength table of a grating spectrometer described by its options
// instead, and with --gamma the display gamma fitted from a gray-ramp file.
//
// Exit status: 0 when every input was read and analysed, 1 when one could
// not be, 2 for a usage error. Figures go to standard output; warnings and
// errors to standard error (and into the JSON).
//
// Each mode is a row of kModes at the end of this file: the option that
// selects it and the function that runs it; main() runs the first row whose
// option is given.

#include "Options.h"
#include "UncertaintyReport.h"
#include "Report.h"
#include "SpectralUnits.h"
#include "Tm27File.h"

#include <lumetra/LumetraVersion.h>
#include <lumetra/spectral/SpectrumReader.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Lumetra::Spectrum;
using Lumetra::SpectrumReader;

namespace {

QVariantMap sourceOf(const SpectrumReader &reader)
{
    QVariantMap source;
    source.insert(QStringLiteral("format"), SpectrumReader::formatName(reader.detectedFormat()));
    source.insert(QStringLiteral("separator"), SpectrumReader::separatorName(reader.detectedSeparator()));
    source.insert(QStringLiteral("decimal_mark"),
                  reader.detectedDecimalMark() == SpectrumReader::DecimalMark::Comma ? QStringLiteral("comma")
                                                                                     : QStringLiteral("point"));
    source.insert(QStringLiteral("rows"), reader.rowCount());
    source.insert(QStringLiteral("first_data_line"), reader.firstDataLine());
    source.insert(QStringLiteral("source_points"), reader.sourceSampleCount());
    source.insert(QStringLiteral("source_minimum_step_nm"), reader.sourceMinimumStep());
    source.insert(QStringLiteral("source_maximum_step_nm"), reader.sourceMaximumStep());
    source.insert(QStringLiteral("descending"), reader.sourceDescending());
    source.insert(QStringLiteral("resampled"), reader.resampled());
    if (reader.resampled() && !reader.spectra().isEmpty())
        source.insert(QStringLiteral("description"),
                      QStringLiteral("resampled by linear interpolation onto %1 nm steps (the file's spacing "
                                     "is %2 to %3 nm%4)")
                          .arg(reader.spectra().first().delta())
                          .arg(reader.sourceMinimumStep(), 0, 'g', 6)
                          .arg(reader.sourceMaximumStep(), 0, 'g', 6)
                          .arg(reader.sourceDescending() ? QStringLiteral(", falling") : QString()));
    return source;
}

// Opens a spectrum input: "-" is standard input; any other name is opened
// by its bytes as given, whatever their encoding.
bool openInput(const QByteArray &bytes, QFile &file, QString &problem)
{
    int fd = -1;
    if (bytes == "-") {
        fd = dup(STDIN_FILENO);
    } else {
        fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        problem = QStringLiteral("cannot open: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        problem = QStringLiteral("is a directory");
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        problem = QStringLiteral("cannot open: %1").arg(file.errorString());
        return false;
    }
    return true;
}

// A name QFile can open for a file named on the command line: the name
// itself, or, when its bytes are not valid in the locale's encoding (so that
// the decoded name no longer names the file), /dev/fd/N of the file opened by
// those bytes. Descriptors opened here stay open until the program ends.
QString openableName(const QString &name, const QList<QByteArray> &rawArguments)
{
    if (name == QStringLiteral("-") || QFileInfo::exists(name))
        return name;
    for (const QByteArray &raw : rawArguments) {
        if (QFile::decodeName(raw) != name)
            continue;
        const int fd = ::open(raw.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            return QStringLiteral("/dev/fd/%1").arg(fd);
    }
    return name;
}

// The spectra read, for --write-tm27: a name and the spectrum as analysed.
using ReadSpectra = QList<QPair<QString, Spectrum>>;

// The factor of a spectrum's amplitudes and its note for the report: --unit,
// else the unit the file names when it is one the report knows, then
// --scale.
double amplitudeFactor(const AmplitudeSettings &amplitudes, const QString &fileUnit, QVariantMap &source)
{
    double factor = 1.0;
    QString note;
    if (!amplitudes.unit.isEmpty()) {
        factor = amplitudes.unitFactor;
        source.insert(QStringLiteral("unit"), amplitudes.unit);
        source.insert(QStringLiteral("unit_source"), QStringLiteral("option"));
        note = QStringLiteral("%1 (--unit)").arg(amplitudes.unit);
    } else if (!fileUnit.isEmpty()) {
        source.insert(QStringLiteral("unit"), fileUnit);
        source.insert(QStringLiteral("unit_source"), QStringLiteral("file"));
        double f = 1.0;
        if (spectralUnitFactor(fileUnit, f)) {
            factor = f;
            note = QStringLiteral("%1 (named by the file)").arg(fileUnit);
        } else {
            note = QStringLiteral("%1 (named by the file; not a unit converted, amplitudes kept)").arg(fileUnit);
        }
    }
    factor *= amplitudes.scale;
    if (factor != 1.0 || amplitudes.scaleGiven) {
        source.insert(QStringLiteral("scale"), factor);
        note += QStringLiteral("%1amplitudes multiplied by %2")
                    .arg(note.isEmpty() ? QString() : QStringLiteral(", "))
                    .arg(factor, 0, 'g', 6);
        if (factor != amplitudes.scale || !amplitudes.unit.isEmpty())
            note += QStringLiteral(" to W/(m²·nm) or W/(sr·m²·nm)");
    }
    if (!note.isEmpty())
        source.insert(QStringLiteral("unit_description"), note);
    return factor;
}

void reportSpectrumInput(QList<InputReport> &reports, const QString &shown, const QByteArray &bytes,
                         const SpectrumReader &settings, const AnalysisSettings &analysis,
                         const AmplitudeSettings &amplitudes, ReadSpectra &read, const UncertaintySettings &uncertainty)
{
    InputReport base;
    base.kind = QStringLiteral("spectrum");
    base.path = shown;
    QFile file;
    QString problem;
    if (!openInput(bytes, file, problem)) {
        base.name = shown;
        base.error = problem;
        reports << base;
        return;
    }
    SpectrumReader reader(settings);
    if (!reader.read(&file)) {
        base.name = shown;
        base.error = reader.errorString();
        reports << base;
        return;
    }
    base.source = sourceOf(reader);
    const QVector<Spectrum> spectra = reader.spectra();
    const QStringList names = reader.names();
    const QString fileName = bytes == "-" ? QStringLiteral("stdin") : QFileInfo(shown).completeBaseName();
    for (int i = 0; i < spectra.size(); ++i) {
        InputReport report = base;
        report.index = i + 1;
        const QString name = names.value(i);
        if (spectra.size() == 1)
            report.name = name.isEmpty() || reader.detectedFormat() == SpectrumReader::Format::Delimited
                ? (name.isEmpty() ? fileName : QStringLiteral("%1: %2").arg(fileName, name))
                : name;
        else
            report.name = QStringLiteral("%1: %2").arg(fileName, name.isEmpty() ? QString::number(i + 1) : name);
        Spectrum spectrum = spectra.at(i);
        const double factor = amplitudeFactor(amplitudes, reader.units().value(i), report.source);
        if (factor != 1.0)
            spectrum = spectrum * factor;
        analyseSpectrum(report, spectrum, analysis);
        addUncertaintySection(report, spectrum, analysis, uncertainty, columnUncertainty(reader, i, factor));
        read << qMakePair(report.name, spectrum);
        reports << report;
    }
}

// The library sends a few debug messages of its own (the noise passes of
// the step marking, the four-colour trace, vector and matrix prints) through
// Qt's default category or its lumetra.* categories; they are no part of the
// report. Rules set here come before QT_LOGGING_RULES, so a user who asks for
// them there (QT_LOGGING_RULES="default.debug=true") gets them, and so does
// --verbose.
void quietLibraryDebugMessages(bool verbose)
{
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("default.debug=true\nlumetra.*.debug=true")
                                             : QStringLiteral("default.debug=false\nlumetra.*.debug=false"));
}

// What the modes of a run share: the command line, the output and, once
// prepared, the settings and inputs of the report.
struct Invocation {
    Invocation(int count, char **values, const QCommandLineParser &p, const ProgramOptions &o,
               const UncertaintyCommandLine &u, QTextStream &stream)
        : argc(count)
        , argv(values)
        , parser(p)
        , options(o)
        , uncertaintyOptions(u)
        , out(stream)
    {
    }

    int argc;
    char **argv;
    const QCommandLineParser &parser;
    const ProgramOptions &options;
    const UncertaintyCommandLine &uncertaintyOptions;
    QTextStream &out;

    // The output form (prepareOutputForm).
    QString format;
    bool wide = false;
    bool waveforms = false; // --flicker or --response

    // The settings and inputs (prepareInputs).
    AnalysisSettings analysis;
    SpectrumReader readerSettings;
    AmplitudeSettings amplitudes;
    UncertaintySettings uncertainty;
    double rate = 0.0;
    FlickerLimits flickerLimits;
    QList<QByteArray> rawArguments; // positional arguments by their bytes as given
    QList<QPair<QString, QByteArray>> spectra;

    // What the modes that report on inputs gather (writeReports).
    QList<InputReport> reports;
    ReadSpectra readSpectra;
};

// How much of the run a mode needs prepared before it runs: nothing (help,
// version), the output form (the grating), or the settings and inputs too.
enum class Needs { Nothing, OutputForm, Inputs };

// The output form: --format and --wide; a usage error for what is not
// understood.
int prepareOutputForm(Invocation &run)
{
    const QCommandLineParser &parser = run.parser;
    const ProgramOptions &options = run.options;
    quietLibraryDebugMessages(parser.isSet(options.verbose));

    run.format = parser.value(options.format).toLower();
    if (run.format != QStringLiteral("text") && run.format != QStringLiteral("json")
        && run.format != QStringLiteral("csv")) {
        usageError(QStringLiteral("--format is text, json or csv, not '%1'").arg(run.format));
        return kUsageError;
    }
    if (parser.isSet(options.wide) && run.format != QStringLiteral("csv")) {
        usageError(QStringLiteral("--wide applies to --format csv"));
        return kUsageError;
    }
    run.wide = parser.isSet(options.wide);
    run.waveforms = parser.isSet(options.flicker) || parser.isSet(options.response);
    return 0;
}

// The analysis, reader, amplitude and uncertainty settings, the waveform's
// rate and limits, and the spectrum files named; a usage error for what is
// not understood.
int prepareInputs(Invocation &run)
{
    const QCommandLineParser &parser = run.parser;
    const ProgramOptions &options = run.options;
    if (!parseSettings(parser, run.analysis) || !parseReaderSettings(parser, run.readerSettings)
        || !parseAmplitudeSettings(parser, run.amplitudes)
        || !parseUncertaintySettings(parser, run.uncertaintyOptions, run.uncertainty)
        || !parseUncertaintyColumnSettings(parser, run.uncertaintyOptions, run.readerSettings))
        return kUsageError;

    if (parser.isSet(options.rate)) {
        bool rateOk = false;
        run.rate = parser.value(options.rate).toDouble(&rateOk);
        // The sampling interval is 1 / rate: a rate so small that it
        // overflows (below about 5.6e-309 Hz) is no rate either.
        if (!rateOk || !(run.rate > 0.0) || !std::isfinite(run.rate) || !std::isfinite(1.0 / run.rate)) {
            usageError(QStringLiteral("the sampling rate must be a positive number of hertz"));
            return kUsageError;
        }
    }
    FlickerLimits &flickerLimits = run.flickerLimits;
    if (parser.isSet(options.svmLimit)) {
        bool limitOk = false;
        flickerLimits.svmLimit = parser.value(options.svmLimit).toDouble(&limitOk);
        if (!limitOk || !(flickerLimits.svmLimit > 0.0) || !std::isfinite(flickerLimits.svmLimit)) {
            usageError(QStringLiteral("the SVM limit must be a positive number"));
            return kUsageError;
        }
        if (!parser.isSet(options.flicker)) {
            usageError(QStringLiteral("--svm-limit applies to the waveform of --flicker"));
            return kUsageError;
        }
    }
    if (parser.isSet(options.pstLimit)) {
        bool limitOk = false;
        flickerLimits.pstLimit = parser.value(options.pstLimit).toDouble(&limitOk);
        if (!limitOk || !(flickerLimits.pstLimit > 0.0) || !std::isfinite(flickerLimits.pstLimit)) {
            usageError(QStringLiteral("the PstLM limit must be a positive number"));
            return kUsageError;
        }
        if (!parser.isSet(options.flicker)) {
            usageError(QStringLiteral("--pst-limit applies to the waveform of --flicker"));
            return kUsageError;
        }
    }

    // Positional arguments by their bytes as given, so that a name that is
    // not valid in the locale's encoding still opens.
    for (int i = 1; i < run.argc; ++i)
        run.rawArguments << QByteArray(run.argv[i]);
    int stdinUses = 0;
    for (const QString &positional : parser.positionalArguments()) {
        QByteArray bytes = QFile::encodeName(positional);
        for (int i = 0; i < run.rawArguments.size(); ++i) {
            if (QFile::decodeName(run.rawArguments[i]) == positional) {
                bytes = run.rawArguments.takeAt(i);
                break;
            }
        }
        if (bytes == "-")
            ++stdinUses;
        run.spectra << qMakePair(positional, bytes);
    }
    for (const QString &path : {parser.value(options.flicker), parser.value(options.response),
                                parser.value(options.gamma), parser.value(options.f1prime)})
        if (path == QStringLiteral("-"))
            ++stdinUses;
    if (stdinUses > 1) {
        usageError(QStringLiteral("standard input ('-') can be read once"));
        return kUsageError;
    }

    if (parser.isSet(options.writeTm27) && (run.waveforms || parser.isSet(options.gamma) || run.spectra.isEmpty())) {
        usageError(QStringLiteral("--write-tm27 writes the spectra of the files given"));
        return kUsageError;
    }
    return 0;
}

// The end of every mode that reports on inputs: the warnings and errors on
// standard error, the pictures, the page, the TM-27 files and the report.
int writeReports(Invocation &run)
{
    const QCommandLineParser &parser = run.parser;
    const ProgramOptions &options = run.options;
    const QList<InputReport> &reports = run.reports;
    bool ok = true;
    for (const InputReport &report : reports) {
        for (const QString &warning : report.warnings)
            std::fprintf(stderr, "lumetra: warning: %s: %s\n", qUtf8Printable(report.name), qUtf8Printable(warning));
        if (!report.error.isEmpty()) {
            std::fprintf(stderr, "lumetra: %s: %s\n", qUtf8Printable(report.path.isEmpty() ? report.name : report.path),
                         qUtf8Printable(report.error));
            ok = false;
        }
    }
    const AnalysisSettings &analysis = run.analysis;
    QVariantMap settings;
    settings.insert(QStringLiteral("observer"), analysis.observerKey);
    settings.insert(QStringLiteral("observer_name"), analysis.observerName);
    settings.insert(QStringLiteral("white"),
                    QVariantMap{{QStringLiteral("name"), analysis.whiteName},
                                {QStringLiteral("x"), analysis.whiteX},
                                {QStringLiteral("y"), analysis.whiteY}});
    settings.insert(QStringLiteral("quantity"), parser.value(options.quantity).toLower());
    // Pictures and the page are extra outputs: a failure to write them is an
    // input-side failure (status 1), after the report itself.
    QString problem;
    if (parser.isSet(options.plot) && !writePlots(reports, parser.value(options.plot), problem)) {
        std::fprintf(stderr, "lumetra: --plot: %s\n", qUtf8Printable(problem));
        ok = false;
    }
    if (parser.isSet(options.html) && !writeHtml(reports, settings, parser.value(options.html), problem)) {
        std::fprintf(stderr, "lumetra: --html: %s\n", qUtf8Printable(problem));
        ok = false;
    }
    if (parser.isSet(options.writeTm27)) {
        const ReadSpectra &readSpectra = run.readSpectra;
        const QString target = parser.value(options.writeTm27);
        const QString quantity = analysis.quantity == Quantity::Radiance ? QStringLiteral("W/(sr*m^2*nm)")
            : analysis.quantity == Quantity::Irradiance                  ? QStringLiteral("W/(m^2*nm)")
                                                                         : QStringLiteral("relative");
        for (int i = 0; i < readSpectra.size(); ++i) {
            // Several spectra: FILE-1.xml, FILE-2.xml, ... beside FILE.
            QString path = target;
            if (readSpectra.size() > 1) {
                const QFileInfo info(target);
                const QString suffix = info.suffix().isEmpty() ? QStringLiteral("xml") : info.suffix();
                path = info.dir().filePath(
                    QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(i + 1).arg(suffix));
            }
            if (!writeTm27(path, readSpectra[i].second, readSpectra[i].first, quantity, problem)) {
                std::fprintf(stderr, "lumetra: --write-tm27: %s\n", qUtf8Printable(problem));
                ok = false;
            }
        }
    }
    QTextStream &out = run.out;
    if (run.format == QStringLiteral("json")) {
        writeJson(out, reports, settings);
    } else if (run.format == QStringLiteral("csv") && run.wide) {
        writeWideCsv(out, reports);
    } else if (run.format == QStringLiteral("csv")) {
        writeCsv(out, reports);
    } else {
        writeText(out, reports);
    }
    out.flush();
    return ok ? 0 : kInputError;
}

// --help: the options.
int runHelp(Invocation &run)
{
    std::fputs(qUtf8Printable(run.parser.helpText()), stdout);
    return 0;
}

// --version: the library's version.
int runVersion(Invocation &)
{
    std::printf("lumetra %s\n", LUMETRA_VERSION_STRING);
    return 0;
}

// --grating: the wavelength table of a grating spectrometer, alone; it
// writes its own report (the text as the table prints it).
int runGrating(Invocation &run)
{
    const QCommandLineParser &parser = run.parser;
    const ProgramOptions &options = run.options;
    if (!parser.positionalArguments().isEmpty() || run.waveforms || parser.isSet(options.gamma)) {
        usageError(QStringLiteral("--grating reports on the grating alone, not on spectra or waveforms"));
        return kUsageError;
    }
    QTextStream &out = run.out;
    QString discarded;
    QTextStream text(&discarded);
    InputReport report;
    const bool plain = run.format == QStringLiteral("text");
    int status = printGratingReport(plain ? out : text, parser, &report);
    if (status == kUsageError)
        return status;
    const QVariantMap settings{{QStringLiteral("observer"), QStringLiteral("2")},
                               {QStringLiteral("observer_name"), QStringLiteral("CIE 1931 2°")},
                               {QStringLiteral("white"),
                                QVariantMap{{QStringLiteral("name"), QStringLiteral("E")},
                                            {QStringLiteral("x"), 1.0 / 3.0},
                                            {QStringLiteral("y"), 1.0 / 3.0}}},
                               {QStringLiteral("quantity"), QStringLiteral("relative")}};
    if (!plain && !report.error.isEmpty())
        std::fprintf(stderr, "lumetra: grating: %s\n", qUtf8Printable(report.error));
    if (run.format == QStringLiteral("json"))
        writeJson(out, {report}, settings);
    else if (run.wide)
        writeWideCsv(out, {report});
    else if (!plain)
        writeCsv(out, {report});
    out.flush();
    // The grating's picture, as for every other mode.
    QString problem;
    if (parser.isSet(options.plot) && !writePlots({report}, parser.value(options.plot), problem)) {
        std::fprintf(stderr, "lumetra: --plot: %s\n", qUtf8Printable(problem));
        status = kInputError;
    }
    if (parser.isSet(options.html) && !writeHtml({report}, settings, parser.value(options.html), problem)) {
        std::fprintf(stderr, "lumetra: --html: %s\n", qUtf8Printable(problem));
        status = kInputError;
    }
    return status;
}

// --f1prime FILE: the spectral mismatch index of a detector, alone.
int runF1Prime(Invocation &run)
{
    const QCommandLineParser &parser = run.parser;
    const ProgramOptions &options = run.options;
    if (!run.spectra.isEmpty() || run.waveforms || parser.isSet(options.gamma)) {
        usageError(QStringLiteral("--f1prime reports on the detector file alone, not on spectra, waveforms or a "
                                  "gray ramp"));
        return kUsageError;
    }
    reportF1PrimeInput(run.reports, parser.value(options.f1prime),
                       openableName(parser.value(options.f1prime), run.rawArguments), run.readerSettings);
    return writeReports(run);
}

// --gamma FILE: the display gamma of a gray ramp, alone.
int runGamma(Invocation &run)
{
    const QCommandLineParser &parser = run.parser;
    const ProgramOptions &options = run.options;
    if (!run.spectra.isEmpty() || run.waveforms) {
        usageError(QStringLiteral("--gamma reports on the gray ramp alone, not on spectra or waveforms"));
        return kUsageError;
    }
    InputReport report;
    analyseGamma(report, openableName(parser.value(options.gamma), run.rawArguments));
    report.path = parser.value(options.gamma);
    run.reports << report;
    return writeReports(run);
}

// The measurement report: the spectra named (or the bundled samples, with
// the simulated flicker waveform and the bundled display step, when nothing
// is named), the instrument modes, and the waveforms of --flicker and
// --response.
int runMeasurements(Invocation &run)
{
    const QCommandLineParser &parser = run.parser;
    const ProgramOptions &options = run.options;
    QList<InputReport> &reports = run.reports;
    const bool instrument = instrumentModeRequested(parser);
    const bool demo = run.spectra.isEmpty() && !run.waveforms && !instrument;
    if (demo) {
        const QDir samples(parser.value(options.samples));
        const QStringList files = samples.entryList(QStringList{QStringLiteral("*.spd")}, QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            std::fprintf(stderr, "lumetra: no sample spectra (*.spd) in %s\n",
                         qPrintable(QDir::toNativeSeparators(samples.path())));
            return kInputError;
        }
        for (const QString &file : files)
            run.spectra << qMakePair(samples.filePath(file), QFile::encodeName(samples.filePath(file)));
    }
    for (const auto &input : run.spectra)
        reportSpectrumInput(reports, input.first, input.second, run.readerSettings, run.analysis, run.amplitudes,
                            run.readSpectra, run.uncertainty);
    if (instrument)
        addInstrumentReports(reports, parser, run.analysis, run.uncertainty);

    if (parser.isSet(options.flicker)) {
        InputReport report;
        report.kind = QStringLiteral("flicker");
        QVector<double> samples;
        double fileRate = 0;
        if (readWaveformInput(report, openableName(parser.value(options.flicker), run.rawArguments), run.rate,
                              waveformSettings(run.readerSettings), samples, fileRate))
            analyseFlicker(report, samples, fileRate, run.flickerLimits);
        report.path = report.name = parser.value(options.flicker);
        reports << report;
    } else if (demo) {
        reports << flickerDemo();
    }
    const QString responseFile = parser.isSet(options.response)
        ? parser.value(options.response)
        : (demo ? QDir(parser.value(options.samples)).filePath(QStringLiteral("display_step.csv")) : QString());
    if (!responseFile.isEmpty()) {
        InputReport report;
        report.kind = QStringLiteral("response");
        QVector<double> samples;
        double fileRate = 0;
        if (readWaveformInput(report, openableName(responseFile, run.rawArguments),
                              parser.isSet(options.response) ? run.rate : 0.0, waveformSettings(run.readerSettings),
                              samples, fileRate))
            analyseResponse(report, samples, fileRate);
        report.path = report.name = responseFile;
        if (!parser.isSet(options.response))
            report.name = QStringLiteral("response time (bundled display step; by construction rise 4.394 ms, "
                                         "fall 2.197 ms)");
        reports << report;
    }
    return writeReports(run);
}

// The modes of the program, in the order they are chosen: the first whose
// option is given runs; the measurement report when none is.
struct Mode {
    const char *option; // nullptr: every run that reaches it
    Needs needs;
    int (*run)(Invocation &);
};

const Mode kModes[] = {
    {"help", Needs::Nothing, runHelp},          {"version", Needs::Nothing, runVersion},
    {"grating", Needs::OutputForm, runGrating}, {"f1prime", Needs::Inputs, runF1Prime},
    {"gamma", Needs::Inputs, runGamma},         {nullptr, Needs::Inputs, runMeasurements},
};

} // namespace

int main(int argc, char *argv[])
{
    // Quiet until the options are read.
    quietLibraryDebugMessages(false);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumetra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMETRA_VERSION_STRING));

    QCommandLineParser parser;
    const ProgramOptions options(parser);
    const UncertaintyCommandLine uncertaintyOptions(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        usageError(parser.errorText());
        return kUsageError;
    }
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    Invocation run(argc, argv, parser, options, uncertaintyOptions, out);
    for (const Mode &mode : kModes) {
        if (mode.option && !parser.isSet(QLatin1String(mode.option)))
            continue;
        if (mode.needs != Needs::Nothing) {
            if (const int status = prepareOutputForm(run))
                return status;
        }
        if (mode.needs == Needs::Inputs) {
            if (const int status = prepareInputs(run))
                return status;
        }
        return mode.run(run);
    }
    return 0; // not reached: the last mode has no option
}
