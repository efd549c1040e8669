// Spectrum text files and the variant and data-stream forms of a spectrum.

#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include "SequentialDevices.h"
#include "temporal/AddressSpaceLimit.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <ostream>

using Lumetra::Spectrum;

namespace {

Spectrum readText(const QByteArray &text, QString &name)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    return Spectrum::fromFile(&buffer, name);
}

Spectrum readText(const QByteArray &text)
{
    QString name = QStringLiteral("unchanged");
    return readText(text, name);
}

QByteArray writeText(const Spectrum &spectrum, const QString &name)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(Spectrum::toFile(spectrum, &buffer, name));
    return bytes;
}

QByteArray oneAmplitudePerLine(double start, double end, double delta, int count)
{
    QByteArray text = QByteArray::number(start) + ',' + QByteArray::number(end) + ',' + QByteArray::number(delta)
        + '\n';
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(0.5 + i) + '\n';
    return text;
}

} // namespace

TEST(SpectrumFile, ReadsHeaderAndOneAmplitudePerLine)
{
    QString name;
    const Spectrum s = readText("lamp\n" + oneAmplitudePerLine(380, 780, 5, 81), name);
    EXPECT_TRUE(s.isValid());
    EXPECT_EQ(s.length(), 81);
    EXPECT_EQ(s.delta(), 5.0);
    EXPECT_EQ(s.at(80), 80.5);
    EXPECT_EQ(name, QStringLiteral("lamp"));
}

struct ParseCase {
    const char *name;
    const char *text;
    bool empty;
    double delta;
    int stored;
};

class SpectrumFileParse : public testing::TestWithParam<ParseCase>
{};

TEST_P(SpectrumFileParse, FollowsFieldRules)
{
    const ParseCase c = GetParam();
    const Spectrum s = readText(c.text);
    EXPECT_EQ(s.isEmpty(), c.empty);
    if (!c.empty) {
        EXPECT_EQ(s.delta(), c.delta);
        EXPECT_EQ(s.data().size(), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpectrumFileParse,
                         testing::Values(ParseCase{"smallThirdIsFirstAmplitude", "380,780,0.5\n1\n2\n", false, 1.0, 3},
                                         ParseCase{"largeThirdIsFirstAmplitude", "380,382,25\n1\n2\n", false, 1.0, 3},
                                         ParseCase{"commasAndLinesAlike", "380\n390\n5,1,2,3", false, 5.0, 3},
                                         ParseCase{"crlfLineEnds", "380,390,5\r\n1\r\n2\r\n3\r\n", false, 5.0, 3},
                                         ParseCase{"emptyFieldsSkipped", "380,,390,5,1,,2,3", false, 5.0, 3},
                                         ParseCase{"textInsideIgnored", "380,390,5\nx\n1\n2\n3", false, 5.0, 3},
                                         ParseCase{"endNotAboveStart", "500,400,5\n1\n", true, 0, 0},
                                         ParseCase{"endEqualsStart", "500,500,5\n1\n", true, 0, 0},
                                         ParseCase{"trailingComma", "380,390,5\n1\n2\n3,", true, 0, 0},
                                         ParseCase{"blankLastLine", "380,390,5\n1\n2\n3\n\n", true, 0, 0},
                                         ParseCase{"nothing", "", true, 0, 0}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(SpectrumFile, ShortFileGivesInvalidSpectrum)
{
    const Spectrum s = readText("380,780,5\n1\n2\n");
    EXPECT_FALSE(s.isEmpty());
    EXPECT_FALSE(s.isValid());
}

TEST(SpectrumFile, NumbersAreSinglePrecision)
{
    const Spectrum s = readText("380,382,1\n0.1234567\n1\n2\n");
    EXPECT_EQ(s.at(0), static_cast<double>(0.1234567f));
}

TEST(SpectrumFile, NameOnlyFromVeryFirstField)
{
    QString name = QStringLiteral("kept");
    readText("380,390,5\nlamp\n1\n2\n3\n", name);
    EXPECT_EQ(name, QStringLiteral("kept"));
    readText(" lamp 2 ,380,390,5,1,2,3", name);
    EXPECT_EQ(name, QStringLiteral(" lamp 2 ")); // stored untrimmed
}

TEST(SpectrumFile, WritesNameGridAndWavelengthAmplitudePairs)
{
    const Spectrum s(380, 390, 5, QVector<double>{0.25, 0.5, 1});
    EXPECT_EQ(writeText(s, QStringLiteral("lamp")), QByteArray("lamp\n380,390,5\n380,0.25\n385,0.5\n390,1\n"));
}

struct RoundTripCase {
    const char *name;
    double start, end, delta;
};

class SpectrumFileRoundTrip : public testing::TestWithParam<RoundTripCase>
{};

TEST_P(SpectrumFileRoundTrip, WrittenFileReadsBackAsWritten)
{
    const RoundTripCase c = GetParam();
    QVector<double> values;
    for (int i = 0, n = Spectrum::length(c.start, c.end, c.delta); i < n; ++i)
        values.append(1.0 / (3.0 + i) + i);
    const Spectrum written(c.start, c.end, c.delta, values);
    QString name;
    const Spectrum read = readText(writeText(written, QStringLiteral("probe")), name);
    EXPECT_EQ(name, QStringLiteral("probe"));
    EXPECT_EQ(read.start(), static_cast<double>(static_cast<float>(c.start)));
    EXPECT_EQ(read.end(), static_cast<double>(static_cast<float>(c.end)));
    EXPECT_NEAR(read.delta(), c.delta, 1e-6 * c.delta);
    EXPECT_EQ(read.length(), written.length());
    ASSERT_EQ(read.data().size(), values.size());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(read.at(i), static_cast<double>(static_cast<float>(values.at(i)))) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, SpectrumFileRoundTrip,
    testing::Values(RoundTripCase{"visible5", 380, 780, 5}, RoundTripCase{"halfNanometre", 380, 400, 0.5},
                    RoundTripCase{"wideStep", 300, 1100, 25}, RoundTripCase{"oneNanometre", 360, 830, 1},
                    RoundTripCase{"fractional", 400.25, 410.75, 0.25},
                    // Steps that single precision cannot hold exactly.
                    RoundTripCase{"tenthNanometre", 380, 780, 0.1}, RoundTripCase{"fifthNanometre", 360, 830, 0.2},
                    RoundTripCase{"wideFine", 200, 1100, 1.2}, RoundTripCase{"offsetFine", 380.1, 780.1, 0.1}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectrumFile, PathFormsUseBaseNameAndReportUnwritableTarget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("led.spd"));
    const Spectrum s(400, 410, 5, QVector<double>{1, 2, 3});
    ASSERT_TRUE(Spectrum::toFile(s, path));
    QString name;
    const Spectrum read = Spectrum::fromFile(path, name);
    EXPECT_EQ(name, QStringLiteral("led"));
    EXPECT_EQ(read.data(), s.data());
    EXPECT_FALSE(Spectrum::toFile(s, dir.filePath(QStringLiteral("missing/dir/x.spd"))));
    EXPECT_FALSE(Spectrum::toFile(s, nullptr, QString()));
    EXPECT_TRUE(Spectrum::fromFile(dir.filePath(QStringLiteral("absent.spd")), name).isEmpty());
    EXPECT_TRUE(Spectrum::fromFile(static_cast<QIODevice *>(nullptr), name).isEmpty());
}

TEST(SpectrumFile, NumericNameReadsBackAsName)
{
    const Spectrum s(400, 410, 5, QVector<double>{1, 2, 3});
    for (const QString &written : {QStringLiteral("2700"), QStringLiteral("001"), QStringLiteral("1e3")}) {
        QString name;
        const Spectrum read = readText(writeText(s, written), name);
        EXPECT_EQ(name, written);
        EXPECT_EQ(read, s) << qPrintable(written);
    }
}

TEST(SpectrumFile, NameWithSeparatorsStaysOneField)
{
    QString name;
    readText(writeText(Spectrum(400, 410, 5, QVector<double>{1, 2, 3}), QStringLiteral("a,b\nc")), name);
    EXPECT_EQ(name, QStringLiteral("a b c"));
    // A NUL would make the written file one the reader refuses.
    const Spectrum s(400, 410, 5, QVector<double>{1, 2, 3});
    EXPECT_EQ(readText(writeText(s, QStringLiteral("a") + QChar(0) + QStringLiteral("b")), name), s);
    EXPECT_EQ(name, QStringLiteral("a b"));
}

TEST(SpectrumFile, BinaryGarbageReadsWithoutCrashing)
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(static_cast<char>((i * 7919) & 0xff));
    readText(bytes);
    readText(QByteArray(100000, '\0'));
    // Non-finite and out-of-range numbers never make a huge or broken grid.
    const Spectrum s = readText("380,nan,1e39,5\n1\n");
    EXPECT_LE(s.data().size(), 4);
}

// All N - 1 bytes of a literal, embedded NULs included.
template <size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    return QByteArray(literal, int(N - 1));
}

// Qt's conversion of a byte array to text stops at a NUL byte, which read
// "1,1,1\0,1,1" as three amplitudes. No text file holds a NUL: such a file is
// refused whole, and the name is left as it was.
TEST(SpectrumFile, NulByteRefusesTheFile)
{
    for (const QByteArray &text : {bytesOf("380,390,5\n1,1,1\0,1,1\n"), bytesOf("380,390,5,1,1,1\0"),
                                   bytesOf("lamp\0x\n380,390,5\n1\n2\n3\n"), bytesOf("380,390,5\n1\n2\n3\n\0")}) {
        QString name = QStringLiteral("unchanged");
        const Spectrum s = readText(text, name);
        EXPECT_TRUE(s.isEmpty()) << s.data().size();
        EXPECT_EQ(name, QStringLiteral("unchanged"));
    }
}

// Any name reads back as written; a name that fits Latin-1 is written in
// Latin-1 as it always was, other names in UTF-8.
struct NameCase {
    const char *name;
    QString written;
    QByteArray firstLine; // the bytes of the name line
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpectrumFileName : public testing::TestWithParam<NameCase>
{};

TEST_P(SpectrumFileName, ReadsBackAsWritten)
{
    const NameCase &c = GetParam();
    const Spectrum s(400, 410, 5, QVector<double>{1, 2, 3});
    const QByteArray bytes = writeText(s, c.written);
    EXPECT_EQ(bytes.left(bytes.indexOf('\n')), c.firstLine);
    QString name;
    EXPECT_EQ(readText(bytes, name), s);
    EXPECT_EQ(name, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SpectrumFileName,
    testing::Values(
        NameCase{"ascii", QStringLiteral("LED 4000K"), "LED 4000K"},
        NameCase{"latin1", QStringLiteral("Lampe f\u00fcr B\u00fchne \u00b5W"), "Lampe f\xfcr B\xfchne \xb5W"},
        NameCase{"cjk", QStringLiteral("LED \u706f 4000K"), "LED \xe7\x81\xaf 4000K"},
        NameCase{"greekAndLatin1", QStringLiteral("\u03bb-Lampe f\u00fcr"), "\xce\xbb-Lampe f\xc3\xbcr"},
        NameCase{"outsideTheBasicPlane", QString::fromUtf8("lamp \xf0\x9f\x92\xa1"), "lamp \xf0\x9f\x92\xa1"},
        // Latin-1 characters whose bytes would read as UTF-8 ("Ã©" as é) are
        // written in UTF-8 so that they read back.
        NameCase{"latin1ThatLooksLikeUtf8", QStringLiteral("caf\u00c3\u00a9"), "caf\xc3\x83\xc2\xa9"}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectrumFile, LineIsUtf8WhenValidWithMultiByteSequencesElseLatin1)
{
    struct {
        QByteArray line;
        QString name;
    } cases[] = {
        {"L\xc3\xa1mpara", QStringLiteral("L\u00e1mpara")},       // valid UTF-8
        {"L\xe1mpara", QStringLiteral("L\u00e1mpara")},           // not UTF-8: Latin-1
        {"\xc3\xa1 \xe1", QStringLiteral("\u00c3\u00a1 \u00e1")}, // one invalid byte: the whole line Latin-1
        {"\xed\xa0\x80", QStringLiteral("\u00ed\u00a0\u0080")},   // an encoded surrogate is not UTF-8
        {"\xc0\xaf", QStringLiteral("\u00c0\u00af")},             // nor is an overlong form
        {"\xef\xbb\xbfLamp", QStringLiteral("Lamp")},             // a UTF-8 byte-order mark is no text
    };
    for (const auto &c : cases) {
        QString name;
        const Spectrum s = readText(c.line + "\n380,390,5\n1\n2\n3\n", name);
        EXPECT_EQ(name, c.name) << c.line.toHex().constData();
        EXPECT_EQ(s.data().size(), 3);
    }
    // A UTF-8 line break-free space before a number still trims.
    EXPECT_EQ(readText("380,390,5\n1\xc2\xa0\n2\n3\n").data(), (QVector<double>{1, 2, 3}));
}

// Pipes, FIFOs and sockets have no data when reading starts and report
// atEnd() then; they were read as empty files. Every device must read as the
// same bytes in a buffer do.
enum class Sequential { Pipe, Fifo, Trickle };

struct SequentialCase {
    const char *name;
    Sequential device;
};

void PrintTo(const SequentialCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpectrumFileSequential : public testing::TestWithParam<SequentialCase>
{};

TEST_P(SpectrumFileSequential, ReadsAsTheSameBytesInABuffer)
{
    QVector<double> values;
    for (int i = 0; i < 81; ++i)
        values.append(0.5 + 0.01 * i);
    const QByteArray written = writeText(Spectrum(380, 780, 5, values), QStringLiteral("LED \u706f"));
    const QByteArray plain = "lamp\r\n" + oneAmplitudePerLine(380, 390, 5, 3).replace('\n', ",\n").chopped(2);
    for (const QByteArray &bytes : {written, plain}) {
        QString expectedName;
        const Spectrum expected = readText(bytes, expectedName);
        ASSERT_TRUE(expected.isValid());

        QString name;
        Spectrum read;
        switch (GetParam().device) {
        case Sequential::Pipe: {
            const sequential::PipeWriter writer(bytes);
            QFile file;
            ASSERT_TRUE(file.open(writer.readEnd(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
            read = Spectrum::fromFile(&file, name);
            EXPECT_FALSE(file.isOpen());
            break;
        }
        case Sequential::Fifo: {
            const sequential::FifoWriter writer(bytes);
            ASSERT_FALSE(writer.path().isEmpty());
            read = Spectrum::fromFile(writer.path(), name);
            break;
        }
        case Sequential::Trickle: {
            sequential::TrickleDevice device(bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            read = Spectrum::fromFile(&device, name);
            EXPECT_FALSE(device.isOpen());
            break;
        }
        }
        EXPECT_EQ(read, expected);
        EXPECT_EQ(name, expectedName);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, SpectrumFileSequential,
                         testing::Values(SequentialCase{"pipe", Sequential::Pipe},
                                         SequentialCase{"fifo", Sequential::Fifo},
                                         SequentialCase{"socketLike", Sequential::Trickle}),
                         [](const auto &i) { return std::string(i.param.name); });

// Lines are read in parts of bounded length: a line of many fields reads as
// the same fields on many lines, but a single field longer than any number
// or name (a file without a line break, say) refuses the file instead of
// being buffered whole.
TEST(SpectrumFile, LongLinesOfFieldsReadAndOverlongFieldsRefuse)
{
    QByteArray lines = "380,30379,1\n";
    for (int i = 0; i < 30000; ++i)
        lines += QByteArray::number(0.001 * i) + '\n';
    QByteArray oneLine = lines;
    oneLine.replace('\n', ',');
    oneLine.chop(1);
    ASSERT_GT(oneLine.size(), 2 * 64 * 1024);
    const Spectrum s = readText(oneLine);
    EXPECT_EQ(s, readText(lines));
    EXPECT_EQ(s.data().size(), 30000);

    QString name = QStringLiteral("unchanged");
    EXPECT_TRUE(readText(QByteArray(100 * 1024, 'x') + "\n380,390,5\n1\n2\n3\n", name).isEmpty());
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    EXPECT_TRUE(readText("380,390,5\n1\n2\n" + QByteArray(100 * 1024, ' ') + "3\n").isEmpty());
}

// A huge file without a line break (one of 1.2 GB let std::bad_alloc out of
// the reader): reading stops after the first over-long field, in bounded
// memory.
TEST(SpectrumFile, EndlessFieldStopsReading)
{
    sequential::EndlessDevice device("1234567890", false);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    Spectrum s(380, 390, 5, 1.0);
    bool threw = false;
    {
        const AddressSpaceLimit limit(64 << 20);
        try {
            QString name;
            s = Spectrum::fromFile(&device, name);
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_LE(device.produced(), 1 << 20);
    EXPECT_FALSE(device.isOpen());
}

// The reader keeps single-precision numbers and nothing of each field, so
// that a file of 2 Mi amplitudes (16 MiB of samples) reads in well under
// 48 MiB more memory; collecting the fields as text first took over 100 MiB.
TEST(SpectrumFile, MemoryStaysASmallMultipleOfTheSamples)
{
    if (!AddressSpaceLimit::available())
        GTEST_SKIP() << "no address space limit on this platform or build";
    constexpr int count = 2 << 20;
    QByteArray text = "380,780,5\n";
    text.reserve(text.size() + 2 * count);
    for (int i = 0; i < count; ++i)
        text += "1\n";
    QBuffer buffer(&text);
    Spectrum s;
    bool threw = false;
    {
        const AddressSpaceLimit limit(48 << 20);
        if (!limit.active())
            GTEST_SKIP() << "the address space limit could not be set";
        try {
            QString name;
            s = Spectrum::fromFile(&buffer, name);
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(s.data().size(), count);
}

// No spectrum holds more than Spectrum::maximumSampleCount samples: a huge
// file of numbers is refused once it has more than a file of the longest
// spectrum, instead of being collected until memory runs out.
TEST(SpectrumFile, StopsAtTheLargestSampleCount)
{
#ifdef LUMETRA_TEST_SANITIZED
    GTEST_SKIP() << "reads 16 Mi numbers: too slow with the sanitizers";
#endif
    QByteArray line;
    for (int i = 0; i < 1000; ++i)
        line += "1,";
    sequential::EndlessDevice device(line + "\n", false);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    Spectrum s(380, 390, 5, 1.0);
    bool threw = false;
    {
        const AddressSpaceLimit limit(512 << 20);
        try {
            QString name;
            s = Spectrum::fromFile(&device, name);
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_TRUE(s.isEmpty());
    const qint64 numbers = device.produced() / 2;
    EXPECT_GE(numbers, Spectrum::maximumSampleCount);
    EXPECT_LE(numbers, Spectrum::maximumSampleCount + 100000);
}

TEST(SpectrumVariant, MapFormAndReadBack)
{
    const Spectrum s(400, 410, 5, QVector<double>{1, 2, 3, 4});
    QVariant variant;
    variant << s;
    const QVariantMap map = variant.toMap();
    EXPECT_EQ(map.value(QStringLiteral("Start")).toDouble(), 400.0);
    EXPECT_EQ(map.value(QStringLiteral("End")).toDouble(), 410.0);
    EXPECT_EQ(map.value(QStringLiteral("Delta")).toDouble(), 5.0);
    EXPECT_EQ(map.value(QStringLiteral("Amplitudes")).toList().size(), 4);

    Spectrum read(380, 780, 1, 9.0);
    variant >> read;
    EXPECT_EQ(read, s);
    EXPECT_EQ(read.data().size(), 4);
    EXPECT_EQ(read.maximum(), 3.0); // statistics over the grid only
}

TEST(SpectrumVariant, MissingKeysAndWrongTypesReadAsZero)
{
    QVariantMap map;
    map.insert(QStringLiteral("Start"), QStringLiteral("400"));
    map.insert(QStringLiteral("End"), 410);
    map.insert(QStringLiteral("Amplitudes"), QVariantList{1.5, QStringLiteral("x"), 3});
    Spectrum read;
    QVariant(map) >> read;
    EXPECT_EQ(read.start(), 400.0);
    EXPECT_EQ(read.end(), 410.0);
    EXPECT_EQ(read.delta(), 0.0);
    EXPECT_EQ(read.data(), (QVector<double>{1.5, 0, 3}));

    Spectrum fromWrongType(400, 410, 5, 1.0);
    QVariant(42) >> fromWrongType;
    EXPECT_TRUE(fromWrongType.isEmpty());
}

TEST(SpectrumStream, RoundTripsAndIgnoresTruncatedInput)
{
    const Spectrum s(400, 410, 5, QVector<double>{1, 2, 3});
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << s;
    }
    Spectrum read;
    {
        QDataStream in(bytes);
        in >> read;
        EXPECT_EQ(in.status(), QDataStream::Ok);
    }
    EXPECT_EQ(read, s);

    for (int cut : {0, 1, 5, bytes.size() / 2, bytes.size() - 1}) {
        Spectrum target(380, 390, 5, 7.0);
        QDataStream in(bytes.left(cut));
        in >> target;
        EXPECT_NE(in.status(), QDataStream::Ok) << cut;
        EXPECT_EQ(target, Spectrum(380, 390, 5, 7.0)) << cut;
    }
}

// Qt's own variant reader recurses without limit; a deeply nested stream
// must be refused instead of overflowing the stack.
TEST(SpectrumStream, DeeplyNestedInputIsRefused)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (int i = 0; i < 100000; ++i)
            out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
        out << quint32(QMetaType::Double) << qint8(0) << 1.0;
    }
    Spectrum target(380, 390, 5, 7.0);
    QDataStream in(bytes);
    in >> target;
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    EXPECT_EQ(target, Spectrum(380, 390, 5, 7.0));
}

TEST(SpectrumStream, ReadsFromSequentialDevicesAndLeavesFollowingData)
{
    const Spectrum s(400, 410, 5, QVector<double>{1, 2, 3});
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << s << quint32(42);
    }
    QDataStream in(bytes);
    Spectrum read;
    quint32 after = 0;
    in >> read >> after;
    EXPECT_EQ(read, s);
    EXPECT_EQ(after, 42u);
}
