#ifndef LUMETRA_APP_WAVEFORMFILE_H
#define LUMETRA_APP_WAVEFORMFILE_H

// Waveform files of the lumetra report (see data/samples/README-waveforms.md),
// read by the flicker and the response-time sections on the library's text
// stack (TextLineSource, TextFields), with the spectrum reader's rules for
// separators and decimal marks. Plain text:
//  - blank lines are skipped; a line starting with '#' is a comment;
//  - the sampling rate comes from --rate, else from a rate line in the
//    header block or a comment ("# rate: 4000", "Sampling rate [Hz];20000",
//    "Abtastrate: 20000", "Sample rate: 20 kHz"; Hz, kHz or MHz), else from
//    a time column (named time, t, seconds, Zeit, ..., with its unit in
//    brackets, parentheses or after a slash: s, ms, µs/us, ns; seconds
//    without one);
//  - other lines before the first sample are a header block, the last of
//    them names the columns;
//  - the separator (comma, tab, semicolon, white space) and the decimal mark
//    (point, comma where commas do not separate) are found from the first row
//    of numbers unless given; a row that reads in two ways (two columns, or
//    one number with a decimal comma) is refused naming both, unless the
//    column header settles it by its number of columns; a file whose every
//    comma has three digits after it is refused as ambiguous (a decimal
//    comma or a thousands separator); a point in one row and a comma in
//    another are refused;
//  - the sample is the column the header names amplitude, value, sample,
//    signal, intensity, luminance or illuminance (a unit after the name
//    allowed), else the last column other than the time column.
// Every row has as many fields as the first. A line that is not numbers
// once the samples have begun makes the file unreadable, and so does a row
// holding a value that is not a finite number ("nan", "inf", or one too
// large for a double): the analyses have no figures for such a sample. So do
// a line longer than 64 KiB or holding a NUL byte (no waveform text has
// either), and more samples than the flicker transform takes (2^24).
//
// The file is read until no more data comes, so a pipe or standard input
// (--flicker /dev/stdin) reads like a file.

#include "lumetra/internal/TextFields_p.h"

#include <QString>
#include <QVector>

// The reading settings of --separator and --decimal.
struct WaveformSettings {
    Lumetra::TextFields::Separator separator = Lumetra::TextFields::Separator::Automatic;
    Lumetra::TextFields::Mark mark = Lumetra::TextFields::Mark::Either;
};

struct Waveform {
    QVector<double> samples;
    double rate = 0.0; // Hz; 0 when the file does not give it
    QString problem;   // empty when the file was read
};

// At least two samples, or a problem.
Waveform readWaveform(const QString &path, const WaveformSettings &settings = WaveformSettings());

#endif // LUMETRA_APP_WAVEFORMFILE_H
