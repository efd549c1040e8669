#ifndef LUMETRA_SPECTRAL_SPECTRUMTEXTFILE_P_H
#define LUMETRA_SPECTRAL_SPECTRUMTEXTFILE_P_H

// Private to Lumetra1: not installed.

class QIODevice;
class QString;
template <typename T>
class QVector;

namespace Lumetra {

class Spectrum;

// The spectrum text file behind Spectrum::fromFile and Spectrum::toFile.
//
// Reading takes comma-separated fields, line ends separating them like
// commas; the first three numbers are start, end and step, the others the
// amplitudes (or, in a file that toFile wrote, wavelength/amplitude pairs).
// It reads until no more data comes, so pipes, FIFOs and standard input read
// like files, and in memory bounded by what it keeps: fields are taken one
// line part at a time, and the file is refused (Spectrum(), the name
// unchanged) when it holds
//  - a field longer than maximumFieldLength bytes,
//  - more amplitudes than Spectrum::maximumSampleCount (for a file of
//    wavelength/amplitude pairs, more pairs than its header's grid has),
//  - a NUL byte (no text file holds one; it marks binary or UTF-16 data,
//    whose text would otherwise be read cut short).
// A line is text in UTF-8 when it is valid UTF-8 with a multi-byte sequence,
// in Latin-1 otherwise (a line longer than maximumFieldLength is judged in
// parts of that length). The writer puts the name in Latin-1 when every
// character fits there and those bytes do not read as UTF-8, in UTF-8
// otherwise, so any name reads back as written.
class SpectrumTextFile
{
public:
    static constexpr int maximumFieldLength = 64 * 1024;

    static Spectrum read(QIODevice *device, QString &name);

    // The spectrum of the amplitude layout (start, end, step, then one
    // amplitude a field) on the grid of the one file-grid rule (FileGrid_p.h):
    // the end raised to the last point when it falls a rounding error short.
    static Spectrum amplitudeLayout(double start, double end, double delta, const QVector<double> &amplitudes);
    // The layout toFile writes: after the triple, count numbers that are
    // wavelength/amplitude pairs on the grid. False when they are not.
    static bool pairLayout(double start, double end, double step, const float *numbers, int count, Spectrum &spectrum);
    static bool write(const Spectrum &spectrum, QIODevice *device, const QString &name);
};

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_SPECTRUMTEXTFILE_P_H
