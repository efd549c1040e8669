#ifndef LUMETRA_APP_OPTIONS_H
#define LUMETRA_APP_OPTIONS_H

// The program's command line: its options, the settings read from them and
// the usage-error message.

#include "Report.h"
#include "SpectralUnits.h"
#include "WaveformFile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

namespace Lumetra {
class SpectrumReader;
}

constexpr int kUsageError = 2;
constexpr int kInputError = 1;

// The options of the program, added to parser in the order of its help
// (the grating's included).
struct ProgramOptions {
    explicit ProgramOptions(QCommandLineParser &parser);

    const QCommandLineOption help;
    const QCommandLineOption version;
    const QCommandLineOption format;
    const QCommandLineOption observer;
    const QCommandLineOption white;
    const QCommandLineOption quantity;
    const QCommandLineOption separator;
    const QCommandLineOption decimal;
    const QCommandLineOption wavelengthColumn;
    const QCommandLineOption columns;
    const QCommandLineOption step;
    const QCommandLineOption unit;
    const QCommandLineOption scale;
    const QCommandLineOption flicker;
    const QCommandLineOption response;
    const QCommandLineOption rate;
    const QCommandLineOption svmLimit;
    const QCommandLineOption pstLimit;
    const QCommandLineOption samples;
    const QCommandLineOption gamma;
    const QCommandLineOption f1prime;
    const QCommandLineOption plot;
    const QCommandLineOption html;
    const QCommandLineOption writeTm27;
};

void usageError(const QString &message);

// The observer, white point and quantity of the analysis; false (after a
// usage error) for a value not understood.
bool parseSettings(const QCommandLineParser &parser, AnalysisSettings &settings);

// The SpectrumReader settings of the delimited-text options; false (after a
// usage error) for a value not understood.
bool parseReaderSettings(const QCommandLineParser &parser, Lumetra::SpectrumReader &reader);

// The --unit and --scale settings; false (after a usage error) for a value
// not understood.
bool parseAmplitudeSettings(const QCommandLineParser &parser, AmplitudeSettings &settings);

// The waveform reader's settings: --separator and --decimal as for spectra.
WaveformSettings waveformSettings(const Lumetra::SpectrumReader &reader);

#endif // LUMETRA_APP_OPTIONS_H
