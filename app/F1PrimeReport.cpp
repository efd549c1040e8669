// The --f1prime mode: the spectral mismatch index f1′ of a detector's
// relative spectral responsivity read from a file, by ISO/CIE 19476:2014
// (normalised with CIE illuminant A) and by the library's band sums, each
// labelled, for every responsivity the file holds.

#include "Report.h"

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>
#include <lumetra/spectral/StandardTables.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

using Lumetra::Spectrum;
using Lumetra::SpectrumReader;
using Lumetra::StandardTables;

namespace {

// The band of the band-sum f1′ and the span a detector's grid should cover.
constexpr double kVisibleStart = 380.0; // nm
constexpr double kVisibleEnd = 780.0;   // nm

} // namespace

// Appends exactly one section to the report on each path, so an invalid spectrum still shows its
// start, end and step beside the error. With a valid spectrum both f1′ rows are present: one that
// is not finite goes in through none() with its reason.
void analyseF1Prime(InputReport &report, const Spectrum &responsivity)
{
    report.kind = QStringLiteral("f1prime");
    Section s;
    s.key = QStringLiteral("f1prime");
    s.title = QStringLiteral("f1′ spectral mismatch");
    s.description = QStringLiteral(
        "the mismatch of the detector's relative spectral responsivity s(λ) to V(λ) (CIE 1931 ȳ) on the "
        "detector's grid: by ISO/CIE 19476:2014 (CIE S 023:2013), s* = s · Σ A·V / Σ A·s with CIE standard "
        "illuminant A, f1′ = 100 Σ|s* − V| / Σ V over the whole grid; and by band sums (Spectrum::f1prime), "
        "s scaled to the plain sum of V over 380 … 780 nm, the deviation summed over that band");
    s.add(QStringLiteral("start"), QStringLiteral("start"), responsivity.start(), QStringLiteral("nm"), -1);
    s.add(QStringLiteral("end"), QStringLiteral("end"), responsivity.end(), QStringLiteral("nm"), -1);
    s.add(QStringLiteral("step"), QStringLiteral("step"), responsivity.delta(), QStringLiteral("nm"), -1);
    if (!responsivity.isValid()) {
        report.error = QStringLiteral("the responsivity is not a valid spectrum");
        report.sections << s;
        return;
    }
    // Only a warning, as both figures are still computed on the narrower grid. The comparisons are
    // strict: 380 … 780 nm is accepted, 400 … 780 nm warns.
    if (responsivity.start() > kVisibleStart || responsivity.end() < kVisibleEnd)
        report.warnings << QStringLiteral("the grid does not span 380 … 780 nm: V(λ) outside it is not counted");

    const double standard = Spectrum::f1PrimeISO19476(responsivity);
    if (std::isfinite(standard))
        s.add(QStringLiteral("f1_prime_iso19476"), QStringLiteral("f1′ ISO/CIE 19476"), standard, QStringLiteral("%"),
              3, QStringLiteral("normalised with CIE illuminant A"));
    else
        s.none(QStringLiteral("f1_prime_iso19476"), QStringLiteral("f1′ ISO/CIE 19476"),
               QStringLiteral("the detector does not respond to illuminant A within the range of V(λ)"),
               QStringLiteral("%"));
    // Ones laid on the detector's grid times ȳ give V(λ) at the detector's own wavelengths, so the
    // band sums below compare like with like.
    const Spectrum v = Spectrum(responsivity.start(), responsivity.end(), responsivity.delta(), 1.0)
        * StandardTables::yBar(Lumetra::CIE1931);
    // The order of the first two arguments matters: the reference V comes first and the detector
    // second, since it is the detector that is scaled to V.
    const double bandSum = Spectrum::f1prime(v, responsivity, kVisibleStart, kVisibleEnd);
    if (std::isfinite(bandSum))
        s.add(QStringLiteral("f1_prime_band_sums"), QStringLiteral("f1′ band sums"), bandSum, QStringLiteral("%"), 3,
              QStringLiteral("380 … 780 nm"));
    else
        s.none(QStringLiteral("f1_prime_band_sums"), QStringLiteral("f1′ band sums"),
               QStringLiteral("V(λ) sums to 0 over 380 … 780 nm on the detector's grid"), QStringLiteral("%"));
    report.sections << s;
}

// Appends one report for each spectrum in the file, or a single one with an error when the file
// cannot be opened or read. A readable file that yields no spectra appends nothing. The name shown
// decides whether standard input is read; openable is the path opened otherwise.
void reportF1PrimeInput(QList<InputReport> &reports, const QString &shown, const QString &openable,
                        const SpectrumReader &settings)
{
    InputReport base;
    base.kind = QStringLiteral("f1prime");
    base.path = shown;
    base.name = shown;
    QFile file(openable);
    const bool opened = shown == QStringLiteral("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                     : file.open(QIODevice::ReadOnly);
    if (!opened) {
        base.error = QStringLiteral("cannot open: %1").arg(file.errorString());
        reports << base;
        return;
    }
    // The caller's reader is a template: a copy does the reading, so the same settings can serve
    // several files.
    SpectrumReader reader(settings);
    if (!reader.read(&file)) {
        base.error = reader.errorString();
        reports << base;
        return;
    }
    const QVector<Spectrum> spectra = reader.spectra();
    const QStringList names = reader.names();
    // completeBaseName() drops the last suffix only: "lamp.v2.csv" becomes "lamp.v2".
    const QString fileName = shown == QStringLiteral("-") ? QStringLiteral("stdin")
                                                          : QFileInfo(shown).completeBaseName();
    for (int i = 0; i < spectra.size(); ++i) {
        InputReport report = base;
        // value() gives an empty string past the end of the list, so there may be fewer names than
        // spectra.
        const QString name = names.value(i);
        // One unnamed spectrum in det.csv becomes "det (detector)"; an unnamed second of two
        // becomes "det: 2 (detector)", counted from 1. Both strings go into one arg() call, so a
        // "%2" inside the file name is not taken for a placeholder.
        report.name = spectra.size() == 1 && name.isEmpty()
            ? QStringLiteral("%1 (detector)").arg(fileName)
            : QStringLiteral("%1: %2 (detector)").arg(fileName, name.isEmpty() ? QString::number(i + 1) : name);
        analyseF1Prime(report, spectra.at(i));
        reports << report;
    }
}
