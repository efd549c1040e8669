// libFuzzer target: SpectrumReader on arbitrary bytes.
//
// The first byte chooses the settings (format, separator, decimal mark,
// wavelength column, a resampling step and a small line limit); the rest is
// the file, read through a QBuffer. Whatever is read must be a valid
// spectrum on a uniform grid within Spectrum::maximumSampleCount samples, with
// an uncertainty column (when it has one) of finite non-negative standard
// uncertainties on that grid, or a refusal with a reason; the spectra are
// then put through the measures.

#include "FuzzSupport.h"

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using Lumetra::MeasureOk;
using Lumetra::Spectrum;
using Lumetra::SpectrumReader;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const uint8_t settings = data[0];
    SpectrumReader reader;
    reader.setFormat(static_cast<SpectrumReader::Format>(settings & 3));
    reader.setSeparator(static_cast<SpectrumReader::Separator>((settings >> 2) % 5));
    reader.setDecimalMark(static_cast<SpectrumReader::DecimalMark>((settings >> 5) % 3));
    if (settings & 0x80) {
        reader.setWavelengthColumn(1);
        reader.setStep(0.5);
        reader.setMaximumLineLength(300);
    }
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<int>(size - 1));
    QBuffer buffer(&bytes);
    const bool ok = reader.read(&buffer);

    if (ok == reader.errorString().isEmpty() && reader.status() == MeasureOk) {
        // fine: success has no error text
    } else if (ok || reader.errorString().isEmpty()) {
        std::abort(); // a success with a reason, or a refusal without one
    }
    double acc = 0.0;
    const QVector<Spectrum> spectra = reader.spectra();
    if (ok && spectra.isEmpty())
        std::abort();
    const QVector<QVector<double>> uncertainties = reader.uncertainties();
    if (uncertainties.size() != spectra.size())
        std::abort();
    for (int i = 0; i < spectra.size(); ++i) {
        const QVector<double> &u = uncertainties.at(i);
        if (!u.isEmpty() && u.size() != spectra.at(i).length())
            std::abort();
        for (double x : u) {
            if (!std::isfinite(x) || x < 0.0)
                std::abort();
            acc += x;
        }
    }
    for (const Spectrum &s : spectra) {
        if (!s.isValid() || s.length() != s.data().size() || s.length() > Spectrum::maximumSampleCount
            || !(s.delta() > 0.0))
            std::abort();
        int peakIndex = 0;
        acc += s.integral() + s.peak(peakIndex) + peakIndex + s.minimum() + s.maximum();
    }
    acc += reader.sourceMinimumStep() + reader.sourceMaximumStep() + reader.rowCount() + reader.errorLine();
    sink = acc;
    return 0;
}
