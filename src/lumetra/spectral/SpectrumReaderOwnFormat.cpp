#include "SpectrumReader_p.h"
#include "SpectrumTextFile_p.h"

#include "lumetra/spectral/FileGrid_p.h"

#include <algorithm>
#include <cmath>

namespace Lumetra {

using namespace SpectrumReading;

// The library's format, with the grid rule of Spectrum::fromFile
// (FileGrid_p.h) and its spectrum built by the same code (SpectrumTextFile).
// The numbers are read in double precision (fromFile reads them in single
// precision, as it is described), so the two give the same grid and samples
// that agree to single precision.
bool SpectrumReaderPrivate::readOwnFormat(TextLineSource &lines, const QString &name, double start,
                                          double endWavelength, double delta, const std::vector<Field> &first,
                                          int firstLine)
{
    const int headerLine = firstDataLine;
    if (!(std::isfinite(start) && std::isfinite(endWavelength) && std::isfinite(delta)) || !(start < endWavelength)
        || !(delta > 0.0))
        return fail(MeasureBadGrid, headerLine,
                    QStringLiteral("the grid %1,%2,%3 is not start < end with a positive step")
                        .arg(start)
                        .arg(endWavelength)
                        .arg(delta));
    const double count = FileGrid::points(start, endWavelength, delta);
    if (!(count >= 2.0) || count > Spectrum::maximumSampleCount)
        return fail(MeasureBadGrid, headerLine,
                    QStringLiteral("the grid %1-%2 nm in steps of %3 nm has %4 points (2 to %5 allowed)")
                        .arg(start)
                        .arg(endWavelength)
                        .arg(delta)
                        .arg(count)
                        .arg(Spectrum::maximumSampleCount));
    const int n = static_cast<int>(count);
    QVector<double> amplitudes;
    amplitudes.reserve(std::min(n, 1 << 16));
    std::vector<Field> fields = first;
    int current = firstLine;
    size_t width = 0;
    const char *b = nullptr;
    const char *e = nullptr;
    bool have = !fields.empty();
    while (have) {
        if (width == 0)
            width = fields.size();
        if (width > 2)
            return fail(MeasureMalformed, current,
                        QStringLiteral("%1 fields: the library's format has an amplitude, or a wavelength and an "
                                       "amplitude, a line")
                            .arg(width));
        if (fields.size() != width)
            return fail(MeasureMalformed, current,
                        QStringLiteral("%1 fields where the lines before have %2").arg(fields.size()).arg(width));
        if (amplitudes.size() >= n)
            return fail(MeasureBadGrid, current,
                        QStringLiteral("more samples than the %1 of the grid %2-%3 nm in steps of %4 nm")
                            .arg(n)
                            .arg(start)
                            .arg(endWavelength)
                            .arg(delta));
        double v[2] = {0.0, 0.0};
        for (size_t i = 0; i < width; ++i) {
            MarkSeen seen;
            if (!parseNumber(fields[i], Mark::Point, v[i], seen))
                return fail(MeasureMalformed, current,
                            QStringLiteral("field %1, %2, is not a number")
                                .arg(i + 1)
                                .arg(quoted(fields[i].begin, fields[i].end)));
        }
        if (width == 2) {
            // Spectrum::toFile writes six significant digits.
            const double expected = start + amplitudes.size() * delta;
            if (!(std::fabs(v[0] - expected) <= std::max(delta * 1e-3, std::fabs(expected) * 1e-5)))
                return fail(MeasureBadGrid, current,
                            QStringLiteral("the wavelength %1 nm is not the grid's %2 nm").arg(v[0]).arg(expected));
        }
        amplitudes.append(width == 2 ? v[1] : v[0]);
        TextLineSource::Result r;
        do {
            r = lines.next(b, e);
            if (r == TextLineSource::Line && isBinary(b, e))
                return fail(MeasureBinaryData, lines.line(), QStringLiteral("NUL or control bytes: not a text file"));
        } while (r == TextLineSource::Line && isComment(b, e));
        if (r == TextLineSource::Part)
            return fail(MeasureLineTooLong, lines.line(),
                        QStringLiteral("longer than %1 bytes").arg(maximumLineLength));
        have = r == TextLineSource::Line;
        if (have) {
            current = lines.line();
            split(b, e, SpectrumReader::Separator::Comma, fields);
        }
    }
    rows = amplitudes.size();
    if (amplitudes.size() != n)
        return fail(MeasureBadGrid, current,
                    QStringLiteral("the grid %1-%2 nm in steps of %3 nm has %4 points; the file gives %5")
                        .arg(start)
                        .arg(endWavelength)
                        .arg(delta)
                        .arg(n)
                        .arg(amplitudes.size()));
    const Spectrum spectrum = SpectrumTextFile::amplitudeLayout(start, endWavelength, delta, amplitudes);
    spectra << spectrum;
    names << name;
    sourceCount = amplitudes.size();
    sourceMinimumStep = sourceMaximumStep = spectrum.delta();
    status = MeasureOk;
    return true;
}

} // namespace Lumetra
