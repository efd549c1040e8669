// The stream guard that every data-stream reader of the library goes through,
// seen through the readers of Spectrum and Tristimulus: legal streams of
// every built-in Qt Core type read in every modelled stream version and byte
// order; hostile streams are refused without recursion, exceptions or reads
// past what was checked.

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <QBitArray>
#include <QBuffer>
#include <QByteArray>
#include <QByteArrayList>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDataStream>
#include <QDateTime>
#include <QEasingCurve>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLine>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QRegExp>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QSize>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

using Lumetra::Spectrum;
using Lumetra::Tristimulus;

namespace {

constexpr qint32 kMarker = 0x5a5a1234;

Spectrum sampleSpectrum()
{
    return Spectrum(400.0, 420.0, 5.0, QVector<double>{1.0, 2.5, 3.0, 0.5, 4.0});
}

// One built-in type as Qt 5 Core writes it into a variant.
struct LegalValue {
    const char *name;
    std::function<QVariant()> make;
};

QVariant nestedVariant()
{
    const QVariant inner(2.5);
    return QVariant(QMetaType::QVariant, &inner);
}

const std::vector<LegalValue> &legalValues()
{
    static const std::vector<LegalValue> values = {
        {"Invalid", [] { return QVariant(); }},
        {"Bool", [] { return QVariant(true); }},
        {"Int", [] { return QVariant(-7); }},
        {"UInt", [] { return QVariant(7u); }},
        {"LongLong", [] { return QVariant(-Q_INT64_C(1099511627776)); }},
        {"ULongLong", [] { return QVariant(Q_UINT64_C(1) << 50); }},
        {"Double", [] { return QVariant(0.1); }},
        {"Float", [] { return QVariant::fromValue(1.5f); }},
        {"Long", [] { return QVariant::fromValue(-5L); }},
        {"ULong", [] { return QVariant::fromValue(5UL); }},
        {"Short", [] { return QVariant::fromValue(short(-3)); }},
        {"UShort", [] { return QVariant::fromValue(static_cast<unsigned short>(3)); }},
        {"Char", [] { return QVariant::fromValue('x'); }},
        {"SChar", [] { return QVariant::fromValue(static_cast<signed char>(-2)); }},
        {"UChar", [] { return QVariant::fromValue(static_cast<unsigned char>(200)); }},
        {"Nullptr", [] { return QVariant::fromValue(nullptr); }},
        {"QChar", [] { return QVariant(QChar(0x706f)); }},
        {"QString", [] { return QVariant(QStringLiteral("LED 4000K")); }},
        {"NullQString", [] { return QVariant(QString()); }},
        {"QStringList",
         [] {
             return QVariant(QStringList{QStringLiteral("a"), QString(), QStringLiteral("bc")});
         }},
        {"QByteArray", [] { return QVariant(QByteArray("\x00\x01payload", 9)); }},
        {"NullQByteArray", [] { return QVariant(QByteArray()); }},
        {"QByteArrayList",
         [] {
             return QVariant::fromValue(QByteArrayList{"one", QByteArray(), "three"});
         }},
        {"QBitArray",
         [] {
             QBitArray bits(13);
             bits.setBit(0);
             bits.setBit(12);
             return QVariant(bits);
         }},
        {"QDate", [] { return QVariant(QDate(2024, 2, 29)); }},
        {"QTime", [] { return QVariant(QTime(13, 14, 15, 16)); }},
        {"QDateTimeLocal", [] { return QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::LocalTime)); }},
        {"QDateTimeUtc", [] { return QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC)); }},
        {"QDateTimeOffset",
         [] { return QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 3600)); }},
        {"QDateTimeZone",
         [] {
             return QVariant(
                 QDateTime(QDate(2020, 7, 2), QTime(3, 4, 5), QTimeZone(QByteArrayLiteral("Europe/Berlin"))));
         }},
        {"QDateTimeFixedZone", [] { return QVariant(QDateTime(QDate(2020, 7, 2), QTime(3, 4, 5), QTimeZone(-5400))); }},
        {"QDateTimeCustomZone",
         [] {
             return QVariant(QDateTime(QDate(2020, 7, 2), QTime(3, 4, 5),
                                       QTimeZone("Lab/Site", 7200, QStringLiteral("Lab time"), QStringLiteral("LT"),
                                                 QLocale::Norway, QStringLiteral("bench"))));
         }},
        {"QUrl", [] { return QVariant(QUrl(QStringLiteral("https://example.org/a b?q=1#f"))); }},
        {"QLocale", [] { return QVariant(QLocale(QLocale::German, QLocale::Switzerland)); }},
        {"QUuid", [] { return QVariant(QUuid(QStringLiteral("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"))); }},
        {"QRect", [] { return QVariant(QRect(1, -2, 30, 40)); }},
        {"QRectF", [] { return QVariant(QRectF(0.5, -1.5, 2.25, 3.0)); }},
        {"QSize", [] { return QVariant(QSize(640, 480)); }},
        {"QSizeF", [] { return QVariant(QSizeF(6.4, 4.8)); }},
        {"QLine", [] { return QVariant(QLine(1, 2, 3, 4)); }},
        {"QLineF", [] { return QVariant(QLineF(0.1, 0.2, 0.3, 0.4)); }},
        {"QPoint", [] { return QVariant(QPoint(-9, 9)); }},
        {"QPointF", [] { return QVariant(QPointF(0.3127, 0.3290)); }},
        {"QRegExp", [] { return QVariant(QRegExp(QStringLiteral("a+b"), Qt::CaseInsensitive, QRegExp::Wildcard)); }},
        {"QRegularExpression",
         [] {
             return QVariant(
                 QRegularExpression(QStringLiteral("^(\\d+)nm$"), QRegularExpression::CaseInsensitiveOption));
         }},
        {"QVariantList",
         [] {
             return QVariant(QVariantList{1, QStringLiteral("two"), QVariantList{3.0, QVariant()}});
         }},
        {"QVariantMap",
         [] {
             QVariantMap inner;
             inner.insert(QStringLiteral("Point"), QPointF(1, 2));
             inner.insert(QStringLiteral("Empty"), QVariant());
             return QVariant(inner);
         }},
        {"QVariantHash",
         [] {
             QVariantHash hash;
             hash.insert(QStringLiteral("Size"), QSize(1, 2));
             hash.insert(QStringLiteral("Text"), QStringLiteral("t"));
             return QVariant(hash);
         }},
        {"QVariantInQVariant", nestedVariant},
        {"QJsonValueNull", [] { return QVariant(QJsonValue(QJsonValue::Null)); }},
        {"QJsonValueUndefined", [] { return QVariant(QJsonValue(QJsonValue::Undefined)); }},
        {"QJsonValueBool", [] { return QVariant(QJsonValue(true)); }},
        {"QJsonValueDouble", [] { return QVariant(QJsonValue(2.75)); }},
        {"QJsonValueString", [] { return QVariant(QJsonValue(QStringLiteral("s"))); }},
        {"QJsonValueArray",
         [] {
             return QVariant(QJsonValue(QJsonArray{1, QStringLiteral("x")}));
         }},
        {"QJsonValueObject",
         [] {
             return QVariant(QJsonValue(QJsonObject{{QStringLiteral("k"), 1}}));
         }},
        {"QJsonObject",
         [] {
             return QVariant(QJsonObject{{QStringLiteral("a"), QJsonArray{1, 2}}});
         }},
        {"QJsonArray",
         [] {
             return QVariant(QJsonArray{true, 3.5, QJsonObject{}});
         }},
        {"QJsonDocument",
         [] {
             return QVariant(QJsonDocument(QJsonObject{{QStringLiteral("n"), QJsonValue(4)}}));
         }},
        {"QCborSimpleType", [] { return QVariant::fromValue(QCborSimpleType(42)); }},
        {"QCborValue", [] { return QVariant::fromValue(QCborValue(QByteArray("cbor"))); }},
        {"QCborArray",
         [] {
             return QVariant::fromValue(QCborArray{1, QStringLiteral("two"), QCborArray{3}});
         }},
        {"QCborMap",
         [] {
             return QVariant::fromValue(QCborMap{{1, QStringLiteral("one")}, {QStringLiteral("two"), 2.0}});
         }},
    };
    return values;
}

struct StreamFormat {
    const char *name;
    int version;
    QDataStream::ByteOrder byteOrder;
    QDataStream::FloatingPointPrecision precision;
};

// The versions where Qt's variant layout changes (null flag from 4.2,
// precision from 4.6, Qt 5 numbering and 64-bit dates from 5.0, time specs
// from 5.2), the newest, and one above it, in both byte orders.
const std::vector<StreamFormat> &streamFormats()
{
    static const std::vector<StreamFormat> formats = {
        {"Qt40Big", QDataStream::Qt_4_0, QDataStream::BigEndian, QDataStream::DoublePrecision},
        {"Qt41Little", QDataStream::Qt_4_1, QDataStream::LittleEndian, QDataStream::SinglePrecision},
        {"Qt42Big", QDataStream::Qt_4_2, QDataStream::BigEndian, QDataStream::SinglePrecision},
        {"Qt45Little", QDataStream::Qt_4_5, QDataStream::LittleEndian, QDataStream::DoublePrecision},
        {"Qt46BigSingle", QDataStream::Qt_4_6, QDataStream::BigEndian, QDataStream::SinglePrecision},
        {"Qt48Little", QDataStream::Qt_4_8, QDataStream::LittleEndian, QDataStream::DoublePrecision},
        {"Qt50Big", QDataStream::Qt_5_0, QDataStream::BigEndian, QDataStream::DoublePrecision},
        {"Qt51LittleSingle", QDataStream::Qt_5_1, QDataStream::LittleEndian, QDataStream::SinglePrecision},
        {"Qt52Big", QDataStream::Qt_5_2, QDataStream::BigEndian, QDataStream::DoublePrecision},
        {"Qt515Big", QDataStream::Qt_5_15, QDataStream::BigEndian, QDataStream::DoublePrecision},
        {"Qt515Little", QDataStream::Qt_5_15, QDataStream::LittleEndian, QDataStream::DoublePrecision},
        {"Qt515LittleSingle", QDataStream::Qt_5_15, QDataStream::LittleEndian, QDataStream::SinglePrecision},
        {"AboveQt515Big", QDataStream::Qt_5_15 + 1, QDataStream::BigEndian, QDataStream::DoublePrecision},
    };
    return formats;
}

void configure(QDataStream &stream, const StreamFormat &format)
{
    stream.setVersion(format.version);
    stream.setByteOrder(format.byteOrder);
    stream.setFloatingPointPrecision(format.precision);
}

// A spectrum's variant map with the caller's own key beside its own ones,
// written as one variant and followed by a marker.
QByteArray spectrumStreamWith(const QVariant &callerValue, const StreamFormat &format)
{
    QVariant form;
    form << sampleSpectrum();
    QVariantMap map = form.toMap();
    map.insert(QStringLiteral("CallerKey"), callerValue);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    configure(out, format);
    out << QVariant(map) << kMarker;
    return bytes;
}

class LegalMaps : public testing::TestWithParam<LegalValue>
{};

// Before, the guard accepted a short list of types only and refused the rest
// with ReadCorruptData; it also read doubles with the precision setting in
// Qt 4 versions before 4.6, where Qt ignores it. Each value is checked in
// every stream format of the table (one test program run per value keeps the
// sanitizer runs short).
TEST_P(LegalMaps, ReadWithTheCallersOwnKeyInEveryVersionAndByteOrder)
{
    for (const StreamFormat &format : streamFormats()) {
        SCOPED_TRACE(format.name);
        const QByteArray bytes = spectrumStreamWith(GetParam().make(), format);

        QDataStream in(bytes);
        configure(in, format);
        Spectrum read;
        qint32 marker = 0;
        in >> read >> marker;
        ASSERT_EQ(in.status(), QDataStream::Ok);
        EXPECT_TRUE(read == sampleSpectrum());
        EXPECT_EQ(read.data(), sampleSpectrum().data());
        EXPECT_EQ(marker, kMarker) << "the guard and Qt consumed the same bytes";
        EXPECT_TRUE(in.atEnd());
    }
}

INSTANTIATE_TEST_SUITE_P(VariantStreamReader, LegalMaps, testing::ValuesIn(legalValues()),
                         [](const testing::TestParamInfo<LegalValue> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Hostile and unmodelled streams: refused, value and device position kept.

QByteArray be32(quint32 v)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << v;
    return bytes;
}

// A Qt_4_6 list of two: an invalid variant, then (for Qt) the empty string
// Qt 4 streams put after it. A walk that misses the string reads it as the
// header of a byte array, whose body hides the second element from the walk:
// a deeply nested list that Qt then reads.
QByteArray qt4HiddenNesting()
{
    const QByteArray nested = LumetraTest::nestedListStream(30000);
    QByteArray bytes = be32(9) + QByteArray(1, '\0') + be32(2); // list of 2
    bytes += be32(0) + QByteArray(1, '\0');                     // invalid variant
    // Qt: a string of 12 bytes. Walk before: a byte array (type 12), null
    // flag, then a length covering 7 filler bytes and the nested list.
    bytes += be32(12) + QByteArray(1, '\0') + be32(7 + nested.size()) + QByteArray(7, 'x');
    bytes += nested; // Qt: the list's second element
    return bytes;
}

// A Qt_4_5 list of two with single precision set: Qt reads the double as 8
// bytes (the setting applies from 4.6); a walk that reads 4 takes the last 4
// as the header of a byte array that hides a deeply nested list from it.
QByteArray qt45DoubleHidesNesting()
{
    QByteArray bytes = be32(9) + QByteArray(1, '\0') + be32(2);
    bytes += be32(6) + QByteArray(1, '\0') + QByteArray(4, '\0') + be32(12);
    bytes += LumetraTest::nestedListStream(30000);
    return bytes;
}

// A variant stream written by Qt with these settings.
QByteArray written(const QVariant &value, int version = QDataStream::Qt_5_15)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out << value;
    return bytes;
}

// A QDateTime in the Qt 5.2 layout with the time spec Qt::TimeZone and this
// zone id.
QByteArray dateTimeWithZoneId(const QString &id)
{
    QByteArray bytes = be32(QMetaType::QDateTime) + QByteArray(1, '\0');
    QDataStream out(&bytes, QIODevice::Append);
    out << qint64(2458850) << quint32(0) << qint8(3) << id;
    return bytes;
}

struct Refused {
    const char *name;
    std::function<QByteArray()> bytes;
    int version;
    QDataStream::FloatingPointPrecision precision;
    QDataStream::Status status;
};

class RefusedStreams : public testing::TestWithParam<Refused>
{};

TEST_P(RefusedStreams, LeaveTheValueAndTheDevicePosition)
{
    const Refused &c = GetParam();
    QByteArray bytes = c.bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(c.version);
    in.setFloatingPointPrecision(c.precision);

    Spectrum spectrum = sampleSpectrum();
    in >> spectrum;
    EXPECT_EQ(in.status(), c.status);
    EXPECT_TRUE(spectrum == sampleSpectrum());
    EXPECT_EQ(spectrum.data(), sampleSpectrum().data());
    EXPECT_EQ(buffer.pos(), 0);

    buffer.seek(0);
    in.resetStatus();
    Tristimulus tristimulus(1.0, 2.0, 3.0);
    in >> tristimulus;
    EXPECT_EQ(in.status(), c.status);
    EXPECT_DOUBLE_EQ(tristimulus.Y(), 2.0);
}

const QDataStream::Status kCorrupt = QDataStream::ReadCorruptData;

INSTANTIATE_TEST_SUITE_P(
    VariantStreamReader, RefusedStreams,
    testing::Values(
        // Each of these overflowed the stack or read unchecked bytes before.
        Refused{"Qt4StringAfterInvalidVariant", qt4HiddenNesting, QDataStream::Qt_4_6, QDataStream::DoublePrecision,
                kCorrupt},
        Refused{"Qt45DoubleIgnoresPrecision", qt45DoubleHidesNesting, QDataStream::Qt_4_5, QDataStream::SinglePrecision,
                kCorrupt},
        Refused{"DeepNesting", [] { return LumetraTest::nestedListStream(30000); }, QDataStream::Qt_5_15,
                QDataStream::DoublePrecision, kCorrupt},
        Refused{"HugeCount", LumetraTest::hugeCountListStream, QDataStream::Qt_5_15, QDataStream::DoublePrecision,
                QDataStream::ReadPastEnd},
        // Qt 3 layouts are not modelled (before, they were walked as Qt 4's).
        Refused{"Qt33Stream", [] { return written(QVariant(QVariantMap()), QDataStream::Qt_4_0); }, QDataStream::Qt_3_3,
                QDataStream::DoublePrecision, kCorrupt},
        // Types that cannot be modelled or must not reach Qt.
        Refused{"UserType", [] { return be32(QMetaType::User) + QByteArray(1, '\0') + be32(3) + QByteArray("Foo"); },
                QDataStream::Qt_5_15, QDataStream::DoublePrecision, kCorrupt},
        Refused{"Qt4UserType", [] { return be32(127) + QByteArray(1, '\0') + be32(3) + QByteArray("Foo"); },
                QDataStream::Qt_4_8, QDataStream::DoublePrecision, kCorrupt},
        Refused{"GuiType", [] { return be32(QMetaType::QColor) + QByteArray(12, '\0'); }, QDataStream::Qt_5_15,
                QDataStream::DoublePrecision, kCorrupt},
        Refused{"EasingCurveWithFunctionAddress", [] { return written(QVariant(QEasingCurve(QEasingCurve::InQuad))); },
                QDataStream::Qt_5_15, QDataStream::DoublePrecision, kCorrupt},
        Refused{"ZoneIdWithPath", [] { return dateTimeWithZoneId(QStringLiteral("../../../../dev/zero")); },
                QDataStream::Qt_5_15, QDataStream::DoublePrecision, kCorrupt},
        Refused{"FixedZoneIdWithPath",
                [] {
                    QByteArray bytes = dateTimeWithZoneId(QStringLiteral("OffsetFromUtc"));
                    QDataStream out(&bytes, QIODevice::Append);
                    out << QStringLiteral("/tmp/fifo") << qint32(0) << QString() << QString() << qint32(0) << QString();
                    return bytes;
                },
                QDataStream::Qt_5_15, QDataStream::DoublePrecision, kCorrupt},
        Refused{"Qt50DateTimeSpecOutOfRange",
                [] {
                    QByteArray bytes = be32(QMetaType::QDateTime) + QByteArray(1, '\0');
                    QDataStream out(&bytes, QIODevice::Append);
                    out << qint64(2458850) << quint32(1000) << qint8(6);
                    return bytes;
                },
                QDataStream::Qt_5_0, QDataStream::DoublePrecision, kCorrupt},
        Refused{"OddStringLength", [] { return be32(QMetaType::QString) + QByteArray(1, '\0') + be32(3) + "abc"; },
                QDataStream::Qt_5_15, QDataStream::DoublePrecision, kCorrupt},
        Refused{"BitArrayPadding", [] { return be32(QMetaType::QBitArray) + QByteArray(1, '\0') + be32(3) + "\xff"; },
                QDataStream::Qt_5_15, QDataStream::DoublePrecision, kCorrupt},
        Refused{"BitArrayLengthOverflow",
                [] { return be32(QMetaType::QBitArray) + QByteArray(1, '\0') + be32(0xfffffffau); },
                QDataStream::Qt_5_15, QDataStream::DoublePrecision, kCorrupt},
        Refused{"TruncatedMap",
                [] { return spectrumStreamWith(QVariant(QPointF(1, 2)), streamFormats().at(9)).left(40); },
                QDataStream::Qt_5_15, QDataStream::DoublePrecision, QDataStream::ReadPastEnd}),
    [](const testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Sequential devices

// The usual socket pattern: read inside a transaction, commit when the whole
// value was there, else roll back and wait for more. Before, the guard nested
// its own transaction inside the caller's, which does not rewind, so Qt read
// from the end of the walked variant.
TEST(VariantStreamReader, ReadsInsideTheCallersTransactionOnASequentialDevice)
{
    const Spectrum second(500.0, 510.0, 5.0, QVector<double>{7.0, 8.0, 9.0});
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << sampleSpectrum() << second << kMarker;
    }

    LumetraTest::SequentialBytes device;
    QDataStream in(&device);
    device.feed(bytes.left(bytes.size() / 2));

    Spectrum a, b;
    qint32 marker = 0;
    in.startTransaction();
    in >> a >> b >> marker;
    EXPECT_FALSE(in.commitTransaction()) << "half of the data is there";

    device.feed(bytes.mid(bytes.size() / 2));
    in.startTransaction();
    in >> a >> b >> marker;
    ASSERT_TRUE(in.commitTransaction());
    EXPECT_TRUE(a == sampleSpectrum());
    EXPECT_EQ(a.data(), sampleSpectrum().data());
    EXPECT_TRUE(b == second);
    EXPECT_EQ(b.data(), second.data());
    EXPECT_EQ(marker, kMarker);
}

TEST(VariantStreamReader, ReadsASequentialDeviceWithoutTransaction)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << sampleSpectrum() << kMarker;
    }
    LumetraTest::SequentialBytes device;
    device.feed(bytes);
    QDataStream in(&device);
    Spectrum read;
    qint32 marker = 0;
    in >> read >> marker;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(read.data(), sampleSpectrum().data());
    EXPECT_EQ(marker, kMarker);

    // Refused on a sequential device: the bytes stay for the next reader.
    LumetraTest::SequentialBytes hostile;
    hostile.feed(LumetraTest::nestedListStream(30000));
    QDataStream h(&hostile);
    Spectrum kept = sampleSpectrum();
    h >> kept;
    EXPECT_EQ(h.status(), QDataStream::ReadCorruptData);
    EXPECT_EQ(kept.data(), sampleSpectrum().data());
    EXPECT_EQ(hostile.bytesAvailable(), LumetraTest::nestedListStream(30000).size());
}

// A random-access device other than a buffer: walked through the stream and
// rewound by seeking.
TEST(VariantStreamReader, ReadsAndRefusesOnAFile)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    {
        QDataStream out(&file);
        out.setByteOrder(QDataStream::LittleEndian);
        out << QVariant(QPointF(1, 2)) << sampleSpectrum() << kMarker;
    }
    const qint64 hostileAt = file.pos();
    file.write(LumetraTest::nestedListStream(30000));
    file.seek(0);

    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    QVariant first;
    Spectrum read;
    qint32 marker = 0;
    in >> first >> read >> marker;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(read.data(), sampleSpectrum().data());
    EXPECT_EQ(marker, kMarker);

    ASSERT_EQ(file.pos(), hostileAt);
    Spectrum kept = sampleSpectrum();
    in >> kept;
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    EXPECT_EQ(kept.data(), sampleSpectrum().data());
    EXPECT_EQ(file.pos(), hostileAt);
}

} // namespace
