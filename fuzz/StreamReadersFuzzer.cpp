// libFuzzer target: every data-stream reader of the library on arbitrary
// bytes, with the stream settings and the device taken from the input.
//
// Input: byte 0 selects the reader, byte 1 is the stream version (0-31, so
// also the unmodelled Qt 1-3 versions and versions above Qt 5.15), byte 2
// holds the byte order (bit 0: little-endian), the floating-point precision
// (bit 1: single) and the device (bits 2-3: a buffer, a sequential device, a
// sequential device inside the caller's read transaction); the rest is the
// stream. Every read must end without a crash or an exception, and a read
// that fails must leave the value as it was.

#include "FuzzSupport.h"

#include <lumetra/colorimetry/Illuminant.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/filters/DSPFilter.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/MatchCorrection.h>
#include <lumetra/rgb/RMatrix.h>
#include <lumetra/rgb/SpectralMatchCorrection.h>
#include <lumetra/spectral/SpectralRange.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/Temporal.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace Lumetra;

namespace {

// A sequential device over fixed bytes, as a socket or a pipe that has
// received them.
class SequentialBytes : public QIODevice
{
public:
    explicit SequentialBytes(const QByteArray &bytes)
        : pending(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return pending.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int count = static_cast<int>(std::min<qint64>(maxSize, pending.size()));
        std::copy(pending.constData(), pending.constData() + count, data);
        pending.remove(0, count);
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray pending;
};

// Reads a value over one that differs from every default, and checks that a
// failed read left it alone.
template <typename T, typename Same>
void readOver(QDataStream &stream, const T &initial, Same same)
{
    T value(initial);
    stream >> value;
    if (stream.status() != QDataStream::Ok && !same(value, initial))
        __builtin_trap(); // a failed read changed the value
}

void readAll(QDataStream &stream, int reader)
{
    const auto equal = [](const auto &a, const auto &b) { return a == b; };
    switch (reader) {
    case 0:
        readOver(stream, Spectrum(400.0, 410.0, 5.0, QVector<double>{1.0, 2.0, 3.0}),
                 [](const Spectrum &a, const Spectrum &b) { return a == b && a.data() == b.data(); });
        break;
    case 1: {
        SpectralRange range;
        range.setStart(123.0);
        readOver(stream, range, equal);
        break;
    }
    case 2:
        readOver(stream, Tristimulus(1.0, 2.0, 3.0), equal);
        break;
    case 3:
        readOver(stream, Illuminant(QStringLiteral("lamp"), 1.0, 2.0, 3.0),
                 [](const Illuminant &a, const Illuminant &b) { return a.name() == b.name(); });
        break;
    case 4:
        readOver(stream, Temporal(0.5, QVector<double>{1.0, 2.0}, 0, 2), equal);
        break;
    case 5:
        readOver(stream, Flicker(0.001, QVector<double>{1.0, 2.0, 1.0, 2.0}, 0.0, 2.0, 0.0), equal);
        break;
    case 6:
        readOver(stream, DSPFilter(Butterworth, HighPass, 3, 20.0, 5.0), equal);
        break;
    case 7:
        readOver(stream, ColorProfile(QStringLiteral("profile"), ColorProfile()),
                 [](const ColorProfile &a, const ColorProfile &b) { return a == b && a.name() == b.name(); });
        break;
    case 8:
        readOver(stream, RMatrix(QStringLiteral("matrix"), 3, Matrix3x3()),
                 [](const RMatrix &a, const RMatrix &b) { return a == b && a.name() == b.name(); });
        break;
    case 9:
        readOver(stream, MatchCorrection(QStringLiteral("match"), 1.0, 2.0, 3.0),
                 [](const MatchCorrection &a, const MatchCorrection &b) { return a.name() == b.name(); });
        break;
    default:
        readOver(
            stream, SpectralMatchCorrection(QStringLiteral("spectral"), Spectrum(400.0, 410.0, 5.0, 1.0)),
            [](const SpectralMatchCorrection &a, const SpectralMatchCorrection &b) { return a.name() == b.name(); });
        break;
    }
}

constexpr int kReaders = 11;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size > 1 << 20)
        return 0;
    const int reader = data[0] % kReaders;
    const int version = data[1] % 32;
    const uint8_t flags = data[2];
    QByteArray bytes(reinterpret_cast<const char *>(data + 3), static_cast<int>(size - 3));

    QBuffer buffer(&bytes);
    SequentialBytes sequential(bytes);
    QIODevice *device = &buffer;
    const int deviceKind = (flags >> 2) & 3;
    if (deviceKind == 0)
        buffer.open(QIODevice::ReadOnly);
    else
        device = &sequential;

    QDataStream stream(device);
    stream.setVersion(version);
    stream.setByteOrder(flags & 1 ? QDataStream::LittleEndian : QDataStream::BigEndian);
    stream.setFloatingPointPrecision(flags & 2 ? QDataStream::SinglePrecision : QDataStream::DoublePrecision);
    if (deviceKind >= 2)
        stream.startTransaction();
    // Two values in a row: the second starts where the guard and Qt left
    // the first.
    readAll(stream, reader);
    stream.resetStatus();
    readAll(stream, reader);
    if (deviceKind >= 2)
        stream.commitTransaction();
    return 0;
}
