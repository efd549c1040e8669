// libFuzzer target: the QDataStream readers of ColorProfile, MatchCorrection,
// SpectralMatchCorrection and RMatrix on arbitrary bytes.
//
// The first byte picks the type, the rest is the stream. Arbitrary bytes
// must read without a crash and leave a value every member accepts; when
// the read succeeds, writing the value and reading it back must give the
// same value (NaN compares equal to NaN here).

#include "FuzzSupport.h"

#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/MatchCorrection.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/rgb/RMatrix.h>
#include <lumetra/rgb/SpectralMatchCorrection.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

using namespace Lumetra;

namespace {

// Every value a reader stores, as text with 17 digits (NaN equals NaN).
class Fields
{
public:
    Fields &operator<<(double v)
    {
        m_items << QString::number(v, 'g', 17);
        return *this;
    }
    Fields &operator<<(const QString &s)
    {
        m_items << s;
        return *this;
    }
    Fields &operator<<(const Tristimulus &t) { return *this << t.Xr() << t.Xb() << t.Y() << t.Z() << t.attributes(); }
    Fields &operator<<(const Spectrum &s)
    {
        *this << s.start() << s.end() << s.delta() << s.length();
        for (double a : s.data())
            *this << a;
        return *this;
    }
    QString text() const { return m_items.join(QLatin1Char(' ')); }

private:
    QStringList m_items;
};

void fields(const ColorProfile &p, Fields &f)
{
    f << p.name() << p.description() << p.red() << p.green() << p.blue() << p.white() << p.gamma() << p.companding();
    // The conversions take whatever was read.
    const RGB rgb = RGB::fromTristimulus(p, 0.3, 0.4, 0.5);
    sink = rgb.R() + rgb.G() + rgb.B() + p.isValid() + p.isGamutValid();
}

void fields(const MatchCorrection &m, Fields &f)
{
    f << m.name() << static_cast<const Tristimulus &>(m);
}

void fields(const SpectralMatchCorrection &s, Fields &f)
{
    f << s.name() << static_cast<const Spectrum &>(s);
    sink = s.sum() + s.integral();
}

void fields(const RMatrix &m, Fields &f)
{
    f << m.name() << m.version();
    for (unsigned i = 0; i < 9; ++i)
        f << m(i / 3, i % 3);
    const Tristimulus corrected = m.correct(Tristimulus(30.0, 40.0, 50.0));
    sink = corrected.X() + corrected.Y() + corrected.Z();
}

template <typename T>
void readAndCheck(const QByteArray &bytes)
{
    QDataStream in(bytes);
    T value;
    in >> value;
    Fields read;
    fields(value, read);
    if (in.status() != QDataStream::Ok)
        return;

    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out << value;
    }
    QDataStream again(written);
    T copy;
    again >> copy;
    Fields reread;
    fields(copy, reread);
    if (again.status() != QDataStream::Ok || read.text() != reread.text())
        __builtin_trap(); // the written form does not read back as the same value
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
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<int>(size - 1));
    switch (data[0] % 4) {
    case 0:
        readAndCheck<ColorProfile>(bytes);
        break;
    case 1:
        readAndCheck<MatchCorrection>(bytes);
        break;
    case 2:
        readAndCheck<SpectralMatchCorrection>(bytes);
        break;
    default:
        readAndCheck<RMatrix>(bytes);
        break;
    }
    return 0;
}
