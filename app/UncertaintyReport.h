#ifndef LUMETRA_APP_UNCERTAINTYREPORT_H
#define LUMETRA_APP_UNCERTAINTYREPORT_H

// The uncertainty of a spectrum's figures in the report: the --u-* options,
// the model they describe and the "uncertainty" section (GUM propagation).

#include "Report.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

// The standard uncertainties the options give; relative ones are fractions.
struct UncertaintySettings {
    bool enabled = false;
    double noise = 0.0;          // independent per sample
    bool noiseRelative = true;
    double scale = 0.0;          // fully correlated, relative
    double wavelength = 0.0;     // nm, a common shift of the scale
    double smooth = 0.0;         // smooth deviations (Fourier terms up to kSmoothOrder)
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
    const QCommandLineOption coverage;
    const QCommandLineOption method;
    const QCommandLineOption trials;
    const QCommandLineOption seed;
};

// false (after a usage error) for a value not understood.
bool parseUncertaintySettings(const QCommandLineParser &parser, const UncertaintyCommandLine &options,
                              UncertaintySettings &settings);

// The "uncertainty" section of a spectrum, when settings.enabled: the GUM's
// figures, the Monte Carlo method's (with its 95 % intervals), or the GUM's
// with the Monte Carlo intervals and the validation of GUM S1 8.
void addUncertaintySection(InputReport &report, const Lumetra::Spectrum &spectrum, const AnalysisSettings &analysis,
                           const UncertaintySettings &settings);

#endif // LUMETRA_APP_UNCERTAINTYREPORT_H
