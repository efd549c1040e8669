#ifndef LUMETRA_TESTS_COLORIMETRYTESTSUPPORT_H
#define LUMETRA_TESTS_COLORIMETRYTESTSUPPORT_H

// Helpers of the colorimetry tests: the published CIE tables read straight
// from data/cie (not through the library's embedded copy), and a runner for
// reference computations in Python with numpy.

#include <lumetra/spectral/Spectrum.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVector>

namespace ColorimetryTestSupport {

// One column of a CSV file under data/cie, with its wavelength grid.
struct CieColumn {
    QVector<double> values;
    double first = 0.0;
    double step = 0.0;
    double last = 0.0;
    QString error; // empty when the column was read
};

inline CieColumn readCieColumn(const char *file, const char *column)
{
    CieColumn result;
    QFile csv(QStringLiteral(LUMETRA_SOURCE_DIR "/data/cie/") + QString::fromLatin1(file));
    if (!csv.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot open ") + csv.fileName();
        return result;
    }
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    const QList<QByteArray> header = lines.value(0).trimmed().split(',');
    const int index = header.indexOf(QByteArray(column));
    if (index <= 0) {
        result.error = QStringLiteral("no column ") + QString::fromLatin1(column);
        return result;
    }
    QVector<double> wavelengths;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).trimmed().split(',');
        wavelengths.append(fields.value(0).toDouble());
        result.values.append(fields.value(index).toDouble());
    }
    if (wavelengths.size() < 2) {
        result.error = QStringLiteral("too few rows");
        return result;
    }
    result.first = wavelengths.first();
    result.last = wavelengths.last();
    result.step = wavelengths.at(1) - wavelengths.at(0);
    return result;
}

inline Lumetra::Spectrum cieSpectrum(const CieColumn &column)
{
    return Lumetra::Spectrum(column.first, column.last, column.step, column.values);
}

// Output of a reference script, or why it could not run.
struct PythonResult {
    bool available = false; // interpreter and the required modules found
    bool ran = false;       // the script ran and exited with 0
    QString message;        // why it is unavailable, or the script's errors
    QByteArray output;
};

// Runs script with the reference interpreter, feeding input on stdin, when
// the modules it imports (numpy unless told otherwise) are there. The script
// gets the source directory as its first argument.
inline PythonResult runReferencePython(const char *script, const QByteArray &input = QByteArray(),
                                       const char *modules = "numpy")
{
    PythonResult result;
    const QString python = QStringLiteral(LUMETRA_REFERENCE_PYTHON);
    if (python.isEmpty()) {
        result.message = QStringLiteral("no python3 found at configure time");
        return result;
    }
    QProcess probe;
    const QString imports = QString::fromLatin1(modules);
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + imports});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        result.message = imports + QStringLiteral(" not available to ") + python;
        return result;
    }
    result.available = true;
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), QStringLiteral(LUMETRA_SOURCE_DIR)});
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.message = QStringLiteral("reference script failed: ")
            + QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    result.ran = true;
    result.output = process.readAllStandardOutput();
    return result;
}

// Whitespace-separated numbers of one output line each.
inline QVector<QVector<double>> parseRows(const QByteArray &output)
{
    QVector<QVector<double>> rows;
    for (const QByteArray &line : output.trimmed().split('\n')) {
        QVector<double> row;
        for (const QByteArray &field : line.simplified().split(' '))
            if (!field.isEmpty())
                row.append(field.toDouble());
        rows.append(row);
    }
    return rows;
}

} // namespace ColorimetryTestSupport

#endif // LUMETRA_TESTS_COLORIMETRYTESTSUPPORT_H
