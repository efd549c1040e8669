// libFuzzer target: QDataStream >> SpectralRange on arbitrary bytes.
//
// A range's data-stream form is Qt's serialisation of one QVariant holding
// its variant map. Arbitrary bytes must read without a crash, the grid length
// of whatever was read must be computable (a tiny positive step must not
// overflow it), and a range that was read must write and read back equal.

#include "FuzzSupport.h"

#include <lumetra/spectral/SpectralRange.h>
#include <lumetra/spectral/Spectrum.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>

using Lumetra::SpectralRange;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QDataStream in(bytes);
    SpectralRange range;
    in >> range;

    sink = range.length() + range.start() + range.end() + range.delta() + range.minimumRange() + range.maximumRange()
        + range.minimumDelta() + range.maximumDelta() + range.isEmpty() + static_cast<int>(range.interpolationMethod())
        + range.autoRange();

    if (in.status() != QDataStream::Ok)
        return 0;
    if (std::isnan(range.start()) || std::isnan(range.end()) || std::isnan(range.delta()))
        return 0; // NaN never compares equal, so the round trip below cannot hold

    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out << range;
    }
    QDataStream again(written);
    SpectralRange copy;
    again >> copy;
    if (again.status() != QDataStream::Ok || !(copy == range))
        __builtin_trap(); // the written form does not read back as the same range
    return 0;
}
