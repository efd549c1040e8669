#ifndef LUMETRA_APP_UNCERTAINTYREPORT_H
#define LUMETRA_APP_UNCERTAINTYREPORT_H

// The uncertainty of a spectrum's figures in the report: the --u-* options,
// the model they describe and the "uncertainty" section (GUM propagation).

#include "Report.h"

#include <lumetra/uncertainty/SpectralUncertaintyComponent.h>

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace Lumetra {
class SpectrumReader;
}

// The standard uncertainties the options give; relative ones are fractions.
struct UncertaintySettings {
    bool enabled = false;
    double noise = 0.0; // independent per sample
    bool noiseRelative = true;
    double scale = 0.0;      // fully correlated, relative
    double wavelength = 0.0; // nm, a common shift of the scale
    double smooth = 0.0;     // smooth deviations (Fourier terms up to kSmoothOrder)
    bool smoothRelative = true;
    double coverageFactor = 2.0; // k
    bool gum = true;             // --u-method gum or both
    bool monteCarlo = false;     // --u-method monte-carlo or both
    int trials = 10000;          // Monte Carlo trials
    quint64 seed = 1;            // of the Monte Carlo draws (the library's default)
};

// The order of the smooth deviations of --u-smooth: three half-periods over
// the spectrum, the broad bends of a lamp's or detector's calibration.
constexpr int kSmoothOrder = 3;

struct UncertaintyCommandLine {
    explicit UncertaintyCommandLine(QCommandLineParser &parser);

    const QCommandLineOption noise;
    const QCommandLineOption scale;
    const QCommandLineOption wavelength;
    const QCommandLineOption smooth;
    const QCommandLineOption column;
    const QCommandLineOption columnK;
    const QCommandLineOption columnRelative;
    const QCommandLineOption coverage;
    const QCommandLineOption method;
    const QCommandLineOption trials;
    const QCommandLineOption seed;
};

// false (after a usage error) for a value not understood.
bool parseUncertaintySettings(const QCommandLineParser &parser, const UncertaintyCommandLine &options,
                              UncertaintySettings &settings);

// The reader's settings of the uncertainty column (--u-column, --u-column-k,
// --u-column-relative); false (after a usage error) for a value not
// understood.
bool parseUncertaintyColumnSettings(const QCommandLineParser &parser, const UncertaintyCommandLine &options,
                                    Lumetra::SpectrumReader &reader);

// The uncertainty column a file gave beside one of its spectra.
struct ColumnUncertainty {
    bool present = false;
    Lumetra::SpectralUncertaintyComponent component; // independent between wavelengths
    double coverageFactor = 0.0;                     // the k the file's values were divided by
    QString name;                                    // the column's name
};

// The column of the reader's spectrum index, its absolute uncertainties
// multiplied by factor as the amplitudes were (--unit, --scale).
ColumnUncertainty columnUncertainty(const Lumetra::SpectrumReader &reader, int index, double factor);

// The "uncertainty" section of a spectrum, when settings.enabled or the file
// gave an uncertainty column: the GUM's figures, the Monte Carlo method's
// (with its 95 % intervals), or the GUM's with the Monte Carlo intervals and
// the validation of GUM S1 8. The column's component comes first in the
// model, then those of the --u-* options.
void addUncertaintySection(InputReport &report, const Lumetra::Spectrum &spectrum, const AnalysisSettings &analysis,
                           const UncertaintySettings &settings, const ColumnUncertainty &column = ColumnUncertainty());

#endif // LUMETRA_APP_UNCERTAINTYREPORT_H
