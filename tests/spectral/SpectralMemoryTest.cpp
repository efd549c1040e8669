// Resampling and the Spectrum operations that allocate, with no memory to
// spare: each gives its empty result instead of letting std::bad_alloc out
// of the library. Every call runs in a child process whose address space may
// grow by 8 MiB only, so each 32 MiB buffer of the 4 Mi-point grids fails.

#include <lumetra/colorimetry/ColorMatchingFunction.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>

#include "MemoryLimitedRun.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QVariant>
#include <QVector>

#include <cstring>
#include <string>

using Lumetra::Interpolation;
using Lumetra::Spectrum;
using Lumetra::SpectrumReader;
using LumetraTest::MemoryLimitedRun;

namespace {

constexpr std::size_t kHeadroom = 8u << 20;
constexpr int kLongCount = 1 << 22;
// 380-780 nm in 4 Mi points.
constexpr double kFineDelta = 400.0 / (kLongCount - 1);

// Built once, before any child is forked: the children share them.
const Spectrum &fine()
{
    static const Spectrum s(380, 780, kFineDelta, QVector<double>(kLongCount, 1.0));
    return s;
}

// 4 Mi points at 2 nm from 380 nm: Sprague copies such a source.
const Spectrum &coarseAndLong()
{
    static const Spectrum s(380, 380 + 2.0 * (kLongCount - 1), 2, QVector<double>(kLongCount, 1.0));
    return s;
}

const Spectrum kVisible(380, 780, 5, 1.0);

// Files of 2 Mi rows: the readers' vectors of them (16 MiB each) fail.
constexpr int kFileRows = 1 << 21;

// Rows of a seven-digit wavelength 1, 2, ... and the given tail.
QByteArray numberedRows(const char *tail)
{
    const int tailLength = int(std::strlen(tail));
    const int width = 7 + tailLength;
    QByteArray t(kFileRows * width, '0');
    char *p = t.data();
    for (int i = 1; i <= kFileRows; ++i, p += width) {
        for (int k = 6, v = i; k >= 0; --k, v /= 10)
            p[k] = char('0' + v % 10);
        std::memcpy(p + 7, tail, size_t(tailLength));
    }
    return t;
}

const QByteArray &longTable() // wavelength, value
{
    static const QByteArray text = numberedRows(",1\n");
    return text;
}

const QByteArray &longSpectrumFile() // the library's own format
{
    static const QByteArray text = "long\n380," + QByteArray::number(380 + (kFileRows - 1) * 0.5) + ",0.5\n"
        + QByteArray("1\n").repeated(kFileRows);
    return text;
}

const QByteArray &longFunctionFile() // wavelength, x, y, z
{
    static const QByteArray text = numberedRows(",1,1,1\n");
    return text;
}

// The variant form of a 4 Mi-point spectrum.
const QVariant &longVariant()
{
    static const QVariant form = [] {
        QVariant v;
        v << fine();
        return v;
    }();
    return form;
}

// A read-only device on a file's bytes (no copy of them).
struct Bytes {
    explicit Bytes(const QByteArray &text)
        : data(text)
        , buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

std::string describe(const Spectrum &s)
{
    if (s.isEmpty())
        return "empty";
    return std::string(s.isValid() ? "valid " : "invalid ") + std::to_string(s.data().size());
}

struct Case {
    const char *name;
    std::string (*call)();
    const char *expected;
    // Builds what the call reads, before the limit.
    void (*prepare)() = nullptr;
};

class SpectralWithoutMemory : public testing::TestWithParam<Case>
{};

TEST_P(SpectralWithoutMemory, GivesTheEmptyResult)
{
    const MemoryLimitedRun run = LumetraTest::runWithMemoryLimit(kHeadroom, GetParam().call, [] {
        (void)fine();
        (void)coarseAndLong();
        if (GetParam().prepare)
            GetParam().prepare();
    });
    if (run.state == MemoryLimitedRun::Unavailable)
        GTEST_SKIP() << LumetraTest::memoryLimitUnavailableReason();
    ASSERT_NE(run.state, MemoryLimitedRun::Threw) << "an exception left the library";
    ASSERT_EQ(run.state, MemoryLimitedRun::Returned) << "the child crashed";
    EXPECT_EQ(run.output, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Spectral, SpectralWithoutMemory,
    testing::Values(
        Case{"SpragueOfALongSource", [] { return describe(Interpolation::sprague(coarseAndLong(), 380, 780, 1)); },
             "empty"},
        Case{"LinearOntoALongGrid", [] { return describe(Interpolation::linear(kVisible, 380, 780, kFineDelta)); },
             "empty"},
        Case{"Lagrange3OntoALongGrid",
             [] { return describe(Interpolation::lagrange3(kVisible, 380, 780, kFineDelta)); }, "empty"},
        Case{"ConstantOnALongGrid", [] { return describe(Spectrum(380, 780, kFineDelta, 1.0)); }, "invalid 0"},
        Case{"BlackbodyOnALongGrid", [] { return describe(Spectrum::blackbody(380, 780, kFineDelta, 3000)); }, "empty"},
        Case{"SumOntoALongGrid", [] { return describe(fine() + kVisible); }, "empty"},
        Case{"QuotientOntoALongGrid", [] { return describe(fine() / kVisible); }, "empty"},
        Case{"ScaledLongSpectrum", [] { return describe(fine() * 2.0); }, "empty"},
        Case{"AssignedSumOfASharedLongSpectrum",
             [] {
                 // The copy shares the amplitudes: writing needs its own.
                 Spectrum copy = fine();
                 copy += kVisible;
                 return describe(copy) + ", source " + describe(fine());
             },
             "empty, source valid 4194304"},
        Case{"AssignedScaleOfASharedLongSpectrum",
             [] {
                 Spectrum copy = fine();
                 copy *= 2.0;
                 return describe(copy);
             },
             "empty"},
        Case{"NormalizedLongSpectrum", [] { return describe(fine().normalize(100, Lumetra::CIE1931)); }, "empty"},
        Case{"SpectralPointsOfALongSpectrum",
             [] { return std::to_string(Spectrum::spectralPoints(fine(), 0, 0).size()); }, "0"},
        Case{"VariantOfALongSpectrum",
             [] {
                 QVariant form;
                 form << fine();
                 return std::string(form.isValid() ? "valid" : "invalid");
             },
             "invalid"},
        Case{"StreamOfALongSpectrum",
             [] {
                 QByteArray bytes;
                 QDataStream out(&bytes, QIODevice::WriteOnly);
                 out << fine();
                 return std::to_string(int(out.status()));
             },
             "3"}, // QDataStream::WriteFailed
        Case{"SpectrumFromTheVariantOfALongSpectrum",
             [] {
                 Spectrum s = kVisible;
                 longVariant() >> s;
                 return describe(s);
             },
             "valid 81", [] { (void)longVariant(); }},
        Case{"FileOfALongSpectrum",
             [] {
                 QByteArray bytes;
                 QBuffer buffer(&bytes);
                 return std::string(Spectrum::toFile(fine(), &buffer, QStringLiteral("long")) ? "written"
                                                                                              : "not written");
             },
             "not written"},
        Case{"ReaderOfALongTable",
             [] {
                 Bytes file(longTable());
                 SpectrumReader reader;
                 const bool read = reader.read(&file.buffer);
                 return std::string(read ? "read" : "refused") + " " + std::to_string(int(reader.status())) + " "
                     + std::to_string(reader.spectra().size());
             },
             "refused 38 0", [] { (void)longTable(); }},
        Case{"SpectrumFileOfALongSpectrum",
             [] {
                 Bytes file(longSpectrumFile());
                 QString name;
                 return describe(Spectrum::fromFile(&file.buffer, name));
             },
             "empty", [] { (void)longSpectrumFile(); }},
        Case{"ColorMatchingFunctionFileOfALongTable",
             [] {
                 Bytes file(longFunctionFile());
                 bool ok = true;
                 const Lumetra::ColorMatchingFunction f = Lumetra::ColorMatchingFunction::fromFile(
                     &file.buffer, QStringLiteral("long"), QLatin1Char(','), &ok);
                 return std::string(ok ? "ok " : "not ok ") + describe(f.X());
             },
             "not ok empty", [] { (void)longFunctionFile(); }}),
    [](const auto &i) { return std::string(i.param.name); });

} // namespace
