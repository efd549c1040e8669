#ifndef LUMETRA_APP_REPORT_H
#define LUMETRA_APP_REPORT_H

#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Spectrum.h>

#include <QList>
#include <QPointF>
#include <QVector>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <QVariantMap>

struct UncertaintySettings;
struct WaveformSettings;

class QCommandLineParser;

namespace Lumetra {
class SpectrumReader;
}

// The lumetra report: every input (a spectrum, a waveform, a gray ramp)
// becomes an InputReport of sections of figures, each with its unit; the
// text, JSON and CSV forms are written from that one record, so they agree.

// One figure: a number (double or int), a flag, a text, a list of numbers,
// or no value (a QVariant without a value: "none", JSON null) with the
// reason in note.
struct Figure {
    QString key;   // JSON and CSV name
    QString label; // text label
    QVariant value;
    QString unit; // "nm", "K", "cd/m²", "%"; empty for a pure number
    // text: digits after the point; -1: six significant digits, -n (n > 1): n
    int decimals = -1;
    QString note; // said after the value in the text and as "note" in JSON
    // Set on an older key for the figure of this key, kept in the JSON and
    // the long CSV for one release; the text, the HTML page and the wide CSV
    // leave such a figure out.
    QString aliasOf;
};

// Sums and tristimulus values keep eight significant digits in the text.
constexpr int kEightDigits = -8;

struct Section {
    QString key;
    QString title;
    QString description; // what the figures are (text and JSON)
    QList<Figure> figures;
    // A table of rows (response steps): column keys, labels and units.
    QStringList columns;
    QStringList columnUnits;
    QList<QVariantList> rows;

    Figure &add(const QString &key, const QString &label, const QVariant &value, const QString &unit = QString(),
                int decimals = -1, const QString &note = QString());
    void none(const QString &key, const QString &label, const QString &reason, const QString &unit = QString());
    // The figure of key once more under an older key (see Figure::alias).
    void alias(const QString &oldKey, const QString &key);
};

// What the pictures of an input are drawn from (filled by the analyses).
struct PlotData {
    Lumetra::Spectrum spectrum; // invalid: no spectrum picture
    QString spectrumUnit;
    bool chromaticity = false; // the sample's point is known
    QPointF xy;                // CIE 1931 x, y
    QPointF upvp;              // CIE 1976 u', v'
    double cct = 0.0;          // 0: none
    QPointF whiteXy;           // white point of the dominant wavelength
    // The 95 % coverage ellipses of the uncertainty section around the
    // estimate of xy and u'v' (drawn on the diagrams; the CIE 1931
    // observer's figures only): semi-axes and the major axis's angle from
    // the first coordinate's axis in degrees.
    struct Ellipse {
        bool valid = false;
        QPointF centre;
        double major = 0.0;
        double minor = 0.0;
        double angle = 0.0;
    };
    Ellipse xyEllipse;
    Ellipse upvpEllipse;
    QString ellipseLegend; // what the ellipses are ("95 % coverage ellipse, GUM")
    QVector<double> cri;   // R1 ... R14; empty: none
    double ra = 0.0;
    QVector<double> alphaOpicRatios; // the five α-opic DERs (sc ... mel); empty: none
    QVector<QPointF> tm30Reference;  // TM-30 bin averages a', b' of the reference; empty: none
    QVector<QPointF> tm30Test;       // and of the test source
    double rf = 0.0;
    double rg = 0.0;
    QVector<double> waveform;    // flicker samples
    double rate = 0.0;           // Hz
    QVector<double> frequencies; // Hz, bins 0 ... n/2 - 1
    QVector<double> amplitudes;
    double flickerFrequency = 0.0;
    // IEEE 1789-2015 components of the waveform: frequency (Hz), Mod% (%).
    QVector<QPointF> ieee1789Components;
    // A response waveform (samples at rate) with its measured steps.
    struct Step {
        double lowLevel = 0.0; // 10 % and 90 % levels of the step
        double highLevel = 0.0;
        double riseLowTime = -1.0; // s from the first sample; -1: not crossed
        double riseHighTime = -1.0;
        double fallHighTime = -1.0;
        double fallLowTime = -1.0;
        double startTime = 0.0; // the valleys around the step
        double endTime = 0.0;
    };
    QVector<double> response;
    QVector<Step> steps;
    // A gray ramp: each channel's drive levels (0 ... 1) and outputs above
    // black relative to the brightest (0 ... 1), and its fitted gamma (NaN:
    // none).
    QVector<double> rampLevels;
    QVector<double> rampOutputs[3];
    double rampGamma[3] = {0.0, 0.0, 0.0};
    // A grating's table: pixel, first-order wavelength (nm) and dispersion
    // (nm/pixel); NaN where no first-order wavelength reaches the pixel.
    QVector<double> wavelengthFitPixels;    // --calibrate-wavelength: each matched line's pixel
    QVector<double> wavelengthFitResiduals; // and its residual, fitted minus reference (nm)
    QVector<double> gratingPixels;
    QVector<double> gratingWavelengths;
    QVector<double> gratingDispersions;
};

struct InputReport {
    QString kind;  // "spectrum", "flicker", "response", "gamma"
    QString name;  // the spectrum's or file's name
    QString path;  // as given ("-" for standard input)
    int index = 1; // the spectrum's place in its file (from 1); 1 for other inputs
    QString error; // why it was not read or analysed; empty when it was
    QStringList warnings;
    QVariantMap source; // how the file was read (format, separator, grid, resampling)
    QList<Section> sections;
    PlotData plot;
};

// Settings of the spectrum analysis.
enum class Quantity { Relative, Radiance, Irradiance };
struct AnalysisSettings {
    Lumetra::ColorMatchingFunctionType observer = Lumetra::CIE1931;
    QString observerName = QStringLiteral("CIE 1931 2°");
    QString observerKey = QStringLiteral("2");
    // The white point of the dominant wavelength: a name, or x,y.
    QString whiteName = QStringLiteral("E");
    double whiteX = 1.0 / 3.0;
    double whiteY = 1.0 / 3.0;
    Quantity quantity = Quantity::Relative;
};

// The units of a spectrum's figures for what it holds; no unit for a
// relative spectrum, so that no figure pretends to one.
struct SpectrumUnits {
    QString amplitude; // of a sample
    QString integral;  // of the spectrum times nm
    QString photons;   // of the photon rate
    QString photometric;
    QString photometricName;
};
SpectrumUnits spectrumUnits(Quantity quantity);

// The spectrum's sections: grid and measures, colorimetry, sRGB, colour
// rendering, α-opic EDIs and DERs; warnings and the error (no light, non-finite values) go into
// report.
void analyseSpectrum(InputReport &report, const Lumetra::Spectrum &spectrum, const AnalysisSettings &settings);
// sRGB of the spectrum's colour (added by analyseSpectrum).
void addRgbSection(InputReport &report, const Lumetra::Spectrum &spectrum);
// Limits a user sets on the flicker figures (0: none).
struct FlickerLimits {
    double svmLimit = 0.0;
    double pstLimit = 0.0;
};
// Flicker metrics of a waveform of samples at rate Hz, with the metrics of
// the lighting standards (IES, IEEE 1789, SVM, PstLM) assessed against limits.
void analyseFlicker(InputReport &report, const QVector<double> &samples, double rate,
                    const FlickerLimits &limits = FlickerLimits());
// Flicker metrics of the bundled simulated waveform.
InputReport flickerDemo();
// Rise, fall and response times of the steps of a waveform.
void analyseResponse(InputReport &report, const QVector<double> &samples, double rate);
// Reads a waveform file (path, or "-" for standard input) with its rate
// (rate > 0 overrides the file's) and the --separator and --decimal settings; false with report.error set when it
// cannot be read.
bool readWaveformInput(InputReport &report, const QString &path, double rate, const WaveformSettings &settings,
                       QVector<double> &samples, double &fileRate);
// Display gamma of a gray-ramp file of X Y Z rows, the first black.
void analyseGamma(InputReport &report, const QString &path);
// The --f1prime mode: f1′ of a detector's relative responsivity by ISO/CIE
// 19476 and by band sums.
void analyseF1Prime(InputReport &report, const Lumetra::Spectrum &responsivity);
// Reads the responsivities of a file (shown as given, opened by openable;
// "-" for standard input) with settings, one report each.
void reportF1PrimeInput(QList<InputReport> &reports, const QString &shown, const QString &openable,
                        const Lumetra::SpectrumReader &settings);

// Writers.
void writeText(QTextStream &out, const QList<InputReport> &reports);
void writeJson(QTextStream &out, const QList<InputReport> &reports, const QVariantMap &settings);
void writeCsv(QTextStream &out, const QList<InputReport> &reports);
// The CSV with one row per input and one column per figure (--wide); its
// header names each column with its unit.
void writeWideCsv(QTextStream &out, const QList<InputReport> &reports);

// Pictures (when the program is built with cairo): writes the charts of
// every report into folder as SVG and PNG; returns false with problem set.
bool plotsAvailable();
bool writePlots(const QList<InputReport> &reports, const QString &folder, QString &problem);
// One self-contained HTML page with the tables and the charts (inline SVG).
bool writeHtml(const QList<InputReport> &reports, const QVariantMap &settings, const QString &path, QString &problem);

// The instrument modes (--process RAW --calibration CAL, --calibrate-wavelength
// LINES --lamp GASES): their options, whether one was asked for, and their
// reports (the processed spectrum goes through analyseSpectrum, and
// addUncertaintySection with the --u-* options).
void addInstrumentOptions(QCommandLineParser &parser);
bool instrumentModeRequested(const QCommandLineParser &parser);
void addInstrumentReports(QList<InputReport> &reports, const QCommandLineParser &parser,
                          const AnalysisSettings &settings, const UncertaintySettings &uncertainty);

// The --grating mode: its options, and the wavelength table of the grating
// they describe. Returns the program's exit status (2 for bad options, 1
// when the alignment wavelength misses the detector).
void addGratingOptions(QCommandLineParser &parser);
// With report, also fills it with the figures and the table (for JSON and
// CSV).
int printGratingReport(QTextStream &out, const QCommandLineParser &parser, InputReport *report = nullptr);

#endif // LUMETRA_APP_REPORT_H
