// libFuzzer target: ColorMatchingFunction::fromFile on arbitrary bytes.
//
// The first byte picks the separator (comma, tab, space or semicolon); the
// rest is read through a QBuffer as a colour-matching-function file. The
// reader must stay inside its input, leave the device closed, and return
// either nothing (ok false) or three spectra on one grid that starts above
// 0 nm and holds exactly one value per accepted row.

#include "FuzzSupport.h"

#include <lumetra/colorimetry/ColorMatchingFunction.h>
#include <lumetra/spectral/Spectrum.h>

#include <QBuffer>
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using Lumetra::ColorMatchingFunction;
using Lumetra::Spectrum;

namespace {

bool sameGrid(const Spectrum &a, const Spectrum &b)
{
    return a.start() == b.start() && a.end() == b.end() && a.delta() == b.delta();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    static const char separators[] = {',', '\t', ' ', ';'};
    const QChar separator = QLatin1Char(separators[data[0] % 4]);
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<int>(size - 1));
    QBuffer buffer(&bytes);

    bool ok = false;
    const ColorMatchingFunction cmf = ColorMatchingFunction::fromFile(&buffer, QStringLiteral("fuzz"), separator, &ok);
    require(!buffer.isOpen());

    if (!ok) {
        require(cmf.isEmpty());
        return 0;
    }
    const Spectrum x = cmf.X();
    const Spectrum y = cmf.Y();
    const Spectrum z = cmf.Z();
    require(cmf.name() == QStringLiteral("fuzz"));
    require(sameGrid(x, y) && sameGrid(x, z));
    const int rows = x.data().size();
    require(rows >= 1 && y.data().size() == rows && z.data().size() == rows);
    // No more rows than lines.
    require(rows <= bytes.count('\n') + bytes.count('\r') + 1);
    require(std::isfinite(x.start()) && x.start() > 0.0);
    require(x.delta() >= 0.0 && (rows == 1) == (x.delta() == 0.0));
    require(x.end() == x.start() + (rows - 1) * x.delta());

    // The spectra are usable as any other: measures stay inside the samples.
    sink = x.integral() + y.sum() + z.maximum() + x.toIndex(555.0);
    return 0;
}
