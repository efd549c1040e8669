#include <lumetra/colorimetry/ColorMatchingFunction.h>
#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include "spectral/SequentialDevices.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>

using namespace Lumetra;

namespace {

// Rows of a smooth made-up observer, 380-780 nm in 5 nm steps; value column
// c of row i is (i + 1) * (c + 1) / 1000.
QByteArray observerRows(const QByteArray &separator, const QByteArray &lineEnd = "\n")
{
    QByteArray text;
    for (int i = 0; i < 81; ++i) {
        text += QByteArray::number(380 + 5 * i);
        for (int c = 0; c < 3; ++c)
            text += separator + QByteArray::number((i + 1) * (c + 1) / 1000.0, 'g', 9);
        text += lineEnd;
    }
    return text;
}

ColorMatchingFunction read(QByteArray bytes, QChar separator, bool *ok, const QString &name = QStringLiteral("cmf"))
{
    QBuffer buffer(&bytes);
    return ColorMatchingFunction::fromFile(&buffer, name, separator, ok);
}

TEST(ColorMatchingFunctionFile, ReadsAFileNamedByItsBaseName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stiles.burch.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(observerRows(","));
    file.close();

    bool ok = false;
    const ColorMatchingFunction cmf = ColorMatchingFunction::fromFile(path, QLatin1Char(','), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cmf.name(), QStringLiteral("stiles"));
    for (const Spectrum &s : {cmf.X(), cmf.Y(), cmf.Z()}) {
        EXPECT_EQ(s.start(), 380.0);
        EXPECT_EQ(s.end(), 780.0);
        EXPECT_EQ(s.delta(), 5.0);
        EXPECT_EQ(s.length(), 81);
        EXPECT_EQ(s.data().size(), 81);
    }
    EXPECT_EQ(cmf.X().at(0), static_cast<double>(0.001f));
    EXPECT_EQ(cmf.Y().at(80), static_cast<double>(0.162f));
    EXPECT_EQ(cmf.Z().at(40), static_cast<double>(0.123f));

    ok = true;
    const ColorMatchingFunction missing = ColorMatchingFunction::fromFile(dir.filePath(QStringLiteral("none.csv")),
                                                                          QLatin1Char(','), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(missing.isEmpty());
}

struct LayoutCase {
    const char *name;
    const char *separator;
    const char *lineEnd;
    char separatorChar;
};

class ColorMatchingFunctionLayout : public testing::TestWithParam<LayoutCase>
{};

TEST_P(ColorMatchingFunctionLayout, ReadsLikeTheCommaSeparatedFile)
{
    const LayoutCase &c = GetParam();
    bool commaOk = false;
    const ColorMatchingFunction expected = read(observerRows(","), QLatin1Char(','), &commaOk);
    ASSERT_TRUE(commaOk);

    bool ok = false;
    QByteArray bytes = observerRows(c.separator, c.lineEnd);
    // Blank space around a row does not count.
    bytes.prepend("  ");
    const ColorMatchingFunction cmf = read(bytes, QLatin1Char(c.separatorChar), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cmf, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Colorimetry, ColorMatchingFunctionLayout,
    testing::Values(LayoutCase{"tabs", "\t", "\n", '\t'}, LayoutCase{"runs_of_spaces", "   ", "\n", ' '},
                    LayoutCase{"repeated_commas", ",,", "\n", ','}, LayoutCase{"crlf", ",", "\r\n", ','},
                    LayoutCase{"semicolons_with_padding", " ; ", "\n", ';'}),
    [](const auto &info) { return std::string(info.param.name); });

// All N - 1 bytes of a literal, embedded NULs included.
template <size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    return QByteArray(literal, int(N - 1));
}

struct RowsCase {
    const char *name;
    QByteArray text;
    bool ok;
    int rows;
    double start;
    double delta;
};

void PrintTo(const RowsCase &c, std::ostream *os)
{
    *os << c.name;
}

class ColorMatchingFunctionRows : public testing::TestWithParam<RowsCase>
{};

TEST_P(ColorMatchingFunctionRows, StopsAtTheFirstBadRow)
{
    const RowsCase &c = GetParam();
    bool ok = !c.ok;
    const ColorMatchingFunction cmf = read(c.text, QLatin1Char(','), &ok);
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) {
        EXPECT_TRUE(cmf.isEmpty());
        EXPECT_FALSE(cmf.isValid());
        return;
    }
    EXPECT_TRUE(cmf.isValid());
    EXPECT_EQ(cmf.name(), QStringLiteral("cmf"));
    for (const Spectrum &s : {cmf.X(), cmf.Y(), cmf.Z()}) {
        EXPECT_EQ(s.data().size(), c.rows);
        EXPECT_EQ(s.start(), c.start);
        EXPECT_EQ(s.delta(), c.delta);
        EXPECT_EQ(s.end(), c.start + (c.rows - 1) * c.delta);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colorimetry, ColorMatchingFunctionRows,
    testing::Values(
        RowsCase{"gap_in_wavelengths", "380,1,2,3\n385,1,2,3\n395,1,2,3\n400,1,2,3\n", true, 2, 380, 5},
        RowsCase{"header_line", "nm,x,y,z\n380,1,2,3\n385,1,2,3\n", false, 0, 0, 0},
        RowsCase{"empty_file", "", false, 0, 0, 0}, RowsCase{"blank_first_line", "\n380,1,2,3\n", false, 0, 0, 0},
        // A single row: spectra of one value, start = end, step 0.
        RowsCase{"second_row_malformed", "380,1,2,3\n385,1,2\n390,1,2,3\n", true, 1, 380, 0},
        RowsCase{"five_columns", "380,1,2,3\n385,1,2,3,4\n", true, 1, 380, 0},
        RowsCase{"zero_first_wavelength", "0,1,2,3\n5,1,2,3\n", false, 0, 0, 0},
        RowsCase{"negative_first_wavelength", "-5,1,2,3\n0,1,2,3\n", false, 0, 0, 0},
        RowsCase{"falling_wavelengths", "400,1,2,3\n395,1,2,3\n", true, 1, 400, 0},
        RowsCase{"repeated_wavelength", "400,1,2,3\n400,1,2,3\n", true, 1, 400, 0},
        RowsCase{"back_below_start", "400,1,2,3\n410,1,2,3\n390,1,2,3\n", true, 2, 400, 10},
        RowsCase{"no_final_line_break", "380,1,2,3\n381,1,2,3", true, 2, 380, 1},
        RowsCase{"half_nanometre_steps", "360.5,1,2,3\n361,1,2,3\n361.5,1,2,3\n362,1,2,3\n", true, 4, 360.5, 0.5},
        RowsCase{"nan_wavelength", "nan,1,2,3\n380,1,2,3\n", false, 0, 0, 0},
        RowsCase{"infinite_wavelength", "inf,1,2,3\n", false, 0, 0, 0},
        RowsCase{"nan_after_start", "380,1,2,3\nnan,1,2,3\n", true, 1, 380, 0},
        // Out of single-precision range: the number does not parse.
        RowsCase{"value_overflows_float", "380,1,2,3\n385,1e39,2,3\n", true, 1, 380, 0},
        RowsCase{"trailing_text", "380,1,2,3\n385,1,2,3x\n", true, 1, 380, 0},
        RowsCase{"binary_garbage", bytesOf("\x01\xff\xfe\x00\x80,\x7f,\xc3,\x28\n"), false, 0, 0, 0},
        // A line is read whole or not at all: text after a NUL byte is not
        // dropped to leave a row, the line is no row.
        RowsCase{"nul_inside_a_row", bytesOf("380,1,2,3\n385,1,2,3\0,4\n390,1,2,3\n"), true, 1, 380, 0},
        RowsCase{"nul_ends_first_row", bytesOf("380,1,2,3\0\n385,1,2,3\n"), false, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ColorMatchingFunctionFile, HoldsValuesInSinglePrecision)
{
    bool ok = false;
    const ColorMatchingFunction cmf = read("555,0.1,1,1e-7\n", QLatin1Char(','), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cmf.X().at(0), 0.100000001490116119384765625); // float(0.1)
    EXPECT_NE(cmf.X().at(0), 0.1);
    EXPECT_EQ(cmf.Z().at(0), static_cast<double>(1e-7f));

    // Values are not judged: a NaN amplitude is held as read.
    const ColorMatchingFunction nan = read("555,nan,1,1\n556,1,1,1\n", QLatin1Char(','), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(std::isnan(nan.X().at(0)));
    EXPECT_EQ(nan.X().data().size(), 2);
}

TEST(ColorMatchingFunctionFile, StepsAreComparedExactlyInTheParsedPrecision)
{
    // 0.3 nm has no exact binary form: in single precision 400.6 - 400 is
    // 0.600006103515625 but twice 400.3 - 400 is 0.5999755859375, so the
    // third row ends the file.
    bool ok = false;
    const ColorMatchingFunction cmf = read("400,1,1,1\n400.3,1,1,1\n400.6,1,1,1\n", QLatin1Char(','), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cmf.X().data().size(), 2);
    EXPECT_EQ(cmf.X().delta(), static_cast<double>(400.3f) - 400.0);
    EXPECT_EQ(cmf.X().end(), static_cast<double>(400.3f));
}

TEST(ColorMatchingFunctionFile, DecimalCommaDoesNotParse)
{
    // The parser uses the C locale's point, whatever the separator.
    bool ok = true;
    EXPECT_TRUE(read("380;0,1;0,2;0,3\n", QLatin1Char(';'), &ok).isEmpty());
    EXPECT_FALSE(ok);
    const ColorMatchingFunction cut = read("380;0.1;0.2;0.3\n385;0,1;0,2;0,3\n", QLatin1Char(';'), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cut.Y().data().size(), 1);
}

TEST(ColorMatchingFunctionFile, LeavesTheDeviceClosed)
{
    QByteArray bytes = observerRows(",");
    QBuffer buffer(&bytes);
    bool ok = false;
    ColorMatchingFunction::fromFile(&buffer, QStringLiteral("a"), QLatin1Char(','), &ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(buffer.isOpen());

    // Opened by the caller, and already partly read: reading goes on from
    // the current position and the device is closed all the same.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.readLine();
    const ColorMatchingFunction rest = ColorMatchingFunction::fromFile(&buffer, QStringLiteral("b"), QLatin1Char(','),
                                                                       &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rest.X().start(), 385.0);
    EXPECT_EQ(rest.X().data().size(), 80);
    EXPECT_FALSE(buffer.isOpen());

    // A device that cannot be read gives nothing, and is closed too.
    QByteArray sink;
    QBuffer writeOnly(&sink);
    ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
    ok = true;
    EXPECT_TRUE(ColorMatchingFunction::fromFile(&writeOnly, QStringLiteral("c"), QLatin1Char(','), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(writeOnly.isOpen());
}

TEST(ColorMatchingFunctionFile, NullDeviceLeavesOkUntouched)
{
    bool ok = true;
    EXPECT_TRUE(ColorMatchingFunction::fromFile(nullptr, QStringLiteral("x"), QLatin1Char(','), &ok).isEmpty());
    EXPECT_TRUE(ok);
    ok = false;
    ColorMatchingFunction::fromFile(nullptr, QStringLiteral("x"), QLatin1Char(','), &ok);
    EXPECT_FALSE(ok);
    // And a null ok pointer is accepted by the reader.
    EXPECT_TRUE(read(observerRows(","), QLatin1Char(','), nullptr).isValid());
}

TEST(ColorMatchingFunctionFile, AnOverlongLineEndsTheFile)
{
    QByteArray bytes = "380,1,2,3\n385,1,2,";
    bytes += QByteArray(200 * 1024, ' ');
    bytes += "3\n390,1,2,3\n";
    bool ok = false;
    const ColorMatchingFunction cmf = read(bytes, QLatin1Char(','), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cmf.X().data().size(), 1);
}

// A pipe, a FIFO or a socket has no data when reading starts and reports
// atEnd() then; such a device was read as empty. It must read as the same
// bytes in a buffer do.
TEST(ColorMatchingFunctionFile, ReadsPipesFifosAndSocketLikeDevicesAsFiles)
{
    const QByteArray bytes = observerRows(",", "\r\n");
    bool ok = false;
    const ColorMatchingFunction expected = read(bytes, QLatin1Char(','), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(expected.X().data().size(), 81);
    {
        const sequential::PipeWriter writer(bytes);
        QFile pipe;
        ASSERT_TRUE(pipe.open(writer.readEnd(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        ok = false;
        EXPECT_EQ(ColorMatchingFunction::fromFile(&pipe, QStringLiteral("cmf"), QLatin1Char(','), &ok), expected);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(pipe.isOpen());
    }
    {
        const sequential::FifoWriter writer(bytes);
        ASSERT_FALSE(writer.path().isEmpty());
        ok = false;
        const ColorMatchingFunction fifo = ColorMatchingFunction::fromFile(writer.path(), QLatin1Char(','), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(fifo.X(), expected.X());
        EXPECT_EQ(fifo.Z(), expected.Z());
    }
    {
        sequential::TrickleDevice socket(bytes);
        ASSERT_TRUE(socket.open(QIODevice::ReadOnly));
        ok = false;
        EXPECT_EQ(ColorMatchingFunction::fromFile(&socket, QStringLiteral("cmf"), QLatin1Char(','), &ok), expected);
        EXPECT_TRUE(ok);
    }
}

// A huge file without a line break ends at its first, over-long line.
TEST(ColorMatchingFunctionFile, EndlessLineStopsReading)
{
    sequential::EndlessDevice device("380,1,2,3", false);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    bool ok = true;
    EXPECT_TRUE(ColorMatchingFunction::fromFile(&device, QStringLiteral("x"), QLatin1Char(','), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_LE(device.produced(), 1 << 20);
}

TEST(ColorMatchingFunction, ComparesNamesAndAllThreeSpectra)
{
    const Spectrum a(380, 390, 5, QVector<double>{1, 2, 3});
    const Spectrum b(380, 390, 5, QVector<double>{1, 2, 4});
    const ColorMatchingFunction cmf(QStringLiteral("n"), a, a, a);
    EXPECT_EQ(cmf, ColorMatchingFunction(QStringLiteral("n"), a, a, a));
    EXPECT_NE(cmf, ColorMatchingFunction(QStringLiteral("m"), a, a, a));
    EXPECT_NE(cmf, ColorMatchingFunction(QStringLiteral("n"), b, a, a));
    EXPECT_NE(cmf, ColorMatchingFunction(QStringLiteral("n"), a, b, a));
    EXPECT_NE(cmf, ColorMatchingFunction(QStringLiteral("n"), a, a, b));

    // Empty needs both no name and no spectra; valid needs any spectrum.
    EXPECT_TRUE(ColorMatchingFunction().isEmpty());
    EXPECT_FALSE(ColorMatchingFunction().isValid());
    const ColorMatchingFunction named(QStringLiteral("n"), Spectrum(), Spectrum(), Spectrum());
    EXPECT_FALSE(named.isEmpty());
    EXPECT_FALSE(named.isValid());
    const ColorMatchingFunction onlyZ(QString(), Spectrum(), Spectrum(), a);
    EXPECT_FALSE(onlyZ.isEmpty());
    EXPECT_TRUE(onlyZ.isValid());

    ColorMatchingFunction copy(cmf);
    copy.setName(QStringLiteral("other"));
    EXPECT_EQ(cmf.name(), QStringLiteral("n"));
    ColorMatchingFunction moved(std::move(copy));
    copy = cmf;
    EXPECT_EQ(copy, cmf);
    EXPECT_EQ(moved.name(), QStringLiteral("other"));
}

} // namespace
