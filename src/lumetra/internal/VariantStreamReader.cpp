#include "lumetra/internal/VariantStreamReader_p.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMetaType>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace Lumetra {

namespace {

// Length prefix of a null string or byte array.
constexpr quint32 kNullLength = 0xffffffffu;
// Type and zone names are read whole to check them: at most this many
// characters (Qt's own names are far shorter).
constexpr quint32 kMaximumNameLength = 256;
// Longer strings and byte arrays than Qt's containers hold (their size is an
// int with a header beside it) are refused before Qt sizes one.
constexpr quint32 kMaximumLength = 0x7fffffe0u;

// Type numbers of Qt 4 streams that differ from Qt 5 (QVariant::load).
constexpr quint32 kQt4UserType = 127;
constexpr quint32 kQt4FirstExtCoreType = 128;
constexpr quint32 kQt4ExtCoreShift = 97;
constexpr quint32 kQt4SizePolicy = 75;
constexpr quint32 kQt4LastShiftedGuiType = 86;

// QDateTime's time specs in the Qt 5.2 layout (Qt::TimeSpec).
constexpr qint8 kOffsetFromUtc = 2;
constexpr qint8 kTimeZone = 3;

// QJsonValue::Type as QJsonValue's stream operator writes it.
enum JsonType : quint8 {
    JsonNull = 0,
    JsonBool = 1,
    JsonDouble = 2,
    JsonString = 3,
    JsonArray = 4,
    JsonObject = 5,
    JsonUndefined = 0x80
};

// A sequential device inside the caller's transaction is walked on a copy of
// the bytes it has buffered, first this many, doubled while the walk runs out.
constexpr qint64 kFirstPeekSize = 64 * 1024;

enum class Scan { Ok, Truncated, Refused };

// What the elements of an open container are.
enum class Element { Variant, StringAndVariant };

struct Frame {
    Element element;
    quint32 remaining;
};

// The bytes a walk reads: a stream's device through the stream, or bytes in
// memory (a QBuffer's array, a peeked copy), which is several times faster.
class StreamBytes
{
public:
    explicit StreamBytes(QDataStream &stream)
        : s(stream)
    {
    }
    bool read(char *data, int count) { return s.readRawData(data, count) == count; }
    bool skip(qint64 count)
    {
        while (count > 0) {
            const int chunk = static_cast<int>(std::min<qint64>(count, 1 << 20));
            if (s.skipRawData(chunk) != chunk)
                return false;
            count -= chunk;
        }
        return true;
    }

private:
    QDataStream &s;
};

class MemoryBytes
{
public:
    MemoryBytes(const char *data, qint64 size)
        : begin(data)
        , left(size)
    {
    }
    bool read(char *data, int count)
    {
        if (count > left)
            return false;
        std::copy(begin, begin + count, data);
        begin += count;
        left -= count;
        return true;
    }
    bool skip(qint64 count)
    {
        if (count > left)
            return false;
        begin += count;
        left -= count;
        return true;
    }

private:
    const char *begin;
    qint64 left;
};

template <typename Bytes>
class Walker
{
public:
    Walker(Bytes &source, const QDataStream &stream)
        : bytes(source)
        , littleEndian(stream.byteOrder() == QDataStream::LittleEndian)
        , version(stream.version())
    {
        // QDataStream's float and double operators honour the precision
        // setting from Qt_4_6 on; before, a float is 4 bytes, a double 8.
        const bool precisionApplies = version >= QDataStream::Qt_4_6;
        const bool single = stream.floatingPointPrecision() == QDataStream::SinglePrecision;
        doubleSize = precisionApplies && single ? 4 : 8;
        floatSize = precisionApplies && !single ? 8 : 4;
    }

    Scan run()
    {
        if (version < QDataStream::Qt_4_0)
            return Scan::Refused;
        Scan result = variant();
        while (result == Scan::Ok && !frames.empty()) {
            Frame &frame = frames.back();
            if (frame.remaining == 0) {
                frames.pop_back();
                continue;
            }
            --frame.remaining;
            if (frame.element == Element::StringAndVariant) {
                result = string();
                if (result != Scan::Ok)
                    break;
            }
            result = variant();
        }
        return result;
    }

private:
    // An integer in the stream's byte order.
    template <typename T>
    Scan value(T &v)
    {
        char octets[sizeof(T)];
        if (!bytes.read(octets, sizeof(T)))
            return Scan::Truncated;
        v = littleEndian ? qFromLittleEndian<T>(octets) : qFromBigEndian<T>(octets);
        return Scan::Ok;
    }

    Scan skip(qint64 count) { return bytes.skip(count) ? Scan::Ok : Scan::Truncated; }

    Scan raw(QByteArray &data) { return bytes.read(data.data(), data.size()) ? Scan::Ok : Scan::Truncated; }

    Scan lengthPrefixed(bool utf16)
    {
        quint32 length = 0;
        if (value(length) != Scan::Ok)
            return Scan::Truncated;
        if (length == kNullLength)
            return Scan::Ok;
        if (length > kMaximumLength)
            return Scan::Refused;
        // Qt refuses a string of an odd byte count (ReadCorruptData).
        if (utf16 && (length & 1u))
            return Scan::Refused;
        return skip(length);
    }

    Scan string() { return lengthPrefixed(true); }
    Scan byteArray() { return lengthPrefixed(false); }

    // A count followed by that many strings or byte arrays. Each one is at
    // least its 4-byte length, so a huge count ends at the stream's end.
    Scan lengthPrefixedList(bool utf16)
    {
        quint32 count = 0;
        if (value(count) != Scan::Ok)
            return Scan::Truncated;
        for (quint32 i = 0; i < count; ++i) {
            const Scan result = lengthPrefixed(utf16);
            if (result != Scan::Ok)
                return result;
        }
        return Scan::Ok;
    }

    Scan bitArray()
    {
        quint32 bits = 0;
        if (value(bits) != Scan::Ok)
            return Scan::Truncated;
        if (bits == 0)
            return Scan::Ok;
        // Qt computes the byte count as (bits + 7) / 8 in 32 bits.
        if (bits > 0xffffffffu - 7u)
            return Scan::Refused;
        const quint32 bytes = (bits + 7u) / 8u;
        if (skip(bytes - 1) != Scan::Ok)
            return Scan::Truncated;
        quint8 last = 0;
        if (value(last) != Scan::Ok)
            return Scan::Truncated;
        // Bits past the length must be clear, or Qt marks the stream corrupt.
        const unsigned used = bits & 7u;
        if (used != 0 && (last >> used) != 0)
            return Scan::Refused;
        return Scan::Ok;
    }

    Scan date() { return skip(version < QDataStream::Qt_5_0 ? 4 : 8); }

    // The names Qt's time-zone backend may be handed: IANA names, sections of
    // letters, digits and "._+-:" of at most 16 characters, none "." or ".."
    // and none starting with "-" (the empty id means the system zone).
    static bool plainZoneId(const QByteArray &id)
    {
        if (id.isEmpty())
            return true;
        for (const QByteArray &section : id.split('/')) {
            if (section.isEmpty() || section.size() > 16 || section == "." || section == ".."
                || section.startsWith('-'))
                return false;
            for (const char c : section) {
                const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '.' || c == '+' || c == '-' || c == ':';
                if (!plain)
                    return false;
            }
        }
        return true;
    }

    // A string short enough to be read whole for a check (the walk's only
    // allocations, bounded by kMaximumNameLength).
    Scan shortString(QString &text)
    {
        quint32 length = 0;
        if (value(length) != Scan::Ok)
            return Scan::Truncated;
        if (length == kNullLength)
            return Scan::Ok;
        if (length > 2 * kMaximumNameLength || (length & 1u))
            return Scan::Refused;
        QByteArray units(static_cast<int>(length), Qt::Uninitialized);
        if (raw(units) != Scan::Ok)
            return Scan::Truncated;
        text.resize(units.size() / 2);
        for (int i = 0; i < text.size(); ++i) {
            const char *unit = units.constData() + 2 * i;
            text[i] = QChar(littleEndian ? qFromLittleEndian<quint16>(unit) : qFromBigEndian<quint16>(unit));
        }
        return Scan::Ok;
    }

    Scan zoneId()
    {
        QString id;
        const Scan result = shortString(id);
        if (result != Scan::Ok)
            return result;
        return plainZoneId(id.toUtf8()) ? Scan::Ok : Scan::Refused;
    }

    // QTimeZone's stream form: its IANA id, or for a zone at a fixed offset
    // from UTC the marker "OffsetFromUtc", the id, the offset, name,
    // abbreviation, country and comment.
    Scan timeZone()
    {
        QString id;
        Scan result = shortString(id);
        if (result != Scan::Ok)
            return result;
        if (id != QLatin1String("OffsetFromUtc"))
            return plainZoneId(id.toUtf8()) ? Scan::Ok : Scan::Refused;
        result = zoneId();
        if (result == Scan::Ok)
            result = skip(4); // offset
        for (int i = 0; i < 2 && result == Scan::Ok; ++i)
            result = string(); // name, abbreviation
        if (result == Scan::Ok)
            result = skip(4); // country
        if (result == Scan::Ok)
            result = string(); // comment
        return result;
    }

    Scan dateTime()
    {
        // date, time (milliseconds since midnight), time spec byte
        if (date() != Scan::Ok || skip(4) != Scan::Ok)
            return Scan::Truncated;
        qint8 spec = 0;
        if (value(spec) != Scan::Ok)
            return Scan::Truncated;
        // Qt 5.0 streams convert from UTC to the spec read; Qt 5.15 crashes
        // there on a value that is no Qt::TimeSpec.
        if (version == QDataStream::Qt_5_0)
            return spec >= 0 && spec <= kTimeZone ? Scan::Ok : Scan::Refused;
        if (version < QDataStream::Qt_5_2)
            return Scan::Ok;
        if (spec == kOffsetFromUtc)
            return skip(4);
        if (spec == kTimeZone)
            return timeZone();
        return Scan::Ok;
    }

    Scan jsonValue()
    {
        quint8 type = 0;
        if (value(type) != Scan::Ok)
            return Scan::Truncated;
        switch (type) {
        case JsonNull:
        case JsonUndefined:
            return Scan::Ok;
        case JsonBool:
            return skip(1);
        case JsonDouble:
            return skip(doubleSize);
        case JsonString:
            return string();
        case JsonArray:
        case JsonObject:
            return byteArray(); // a QJsonDocument: its compact JSON text
        default:
            return Scan::Refused; // Qt marks the stream corrupt
        }
    }

    Scan open(Element element, quint32 count)
    {
        if (static_cast<int>(frames.size()) >= VariantStreamReader::maximumDepth)
            return Scan::Refused;
        frames.push_back(Frame{element, count});
        return Scan::Ok;
    }

    Scan container(Element element)
    {
        quint32 count = 0;
        if (value(count) != Scan::Ok)
            return Scan::Truncated;
        return open(element, count);
    }

    // Qt 4 streams number some types differently (QVariant::load).
    quint32 currentType(quint32 type) const
    {
        if (version >= QDataStream::Qt_5_0)
            return type;
        if (type == kQt4UserType)
            return QMetaType::User;
        if (type >= kQt4FirstExtCoreType && type != QMetaType::User)
            return type - kQt4ExtCoreShift;
        if (type == kQt4SizePolicy)
            return QMetaType::QSizePolicy;
        if (type > kQt4SizePolicy && type <= kQt4LastShiftedGuiType)
            return type - 1;
        return type;
    }

    // Reads the header of one variant and either walks its value or opens a
    // container frame for its elements.
    Scan variant()
    {
        quint32 type = 0;
        if (value(type) != Scan::Ok)
            return Scan::Truncated;
        if (version >= QDataStream::Qt_4_2) {
            qint8 isNull = 0;
            if (value(isNull) != Scan::Ok)
                return Scan::Truncated;
        }
        type = currentType(type);
        if (type == QMetaType::User) {
            // A type named in the stream: the built-in types of the Qt 4
            // streams that had none of their own (QUuid, QPolygonF, ...),
            // otherwise a type the writing program registered.
            const Scan result = namedType(type);
            if (result != Scan::Ok)
                return result;
        }
        return payload(type);
    }

    // Qt looks the name up (QMetaType::type), so the same lookup here finds
    // the type it will read; a name that is not a built-in type is refused.
    Scan namedType(quint32 &type)
    {
        quint32 length = 0;
        if (value(length) != Scan::Ok)
            return Scan::Truncated;
        if (length == kNullLength || length == 0 || length > kMaximumNameLength)
            return Scan::Refused;
        QByteArray name(static_cast<int>(length), Qt::Uninitialized);
        if (raw(name) != Scan::Ok)
            return Scan::Truncated;
        const int id = QMetaType::type(name.constData()); // up to the first NUL, as Qt reads it
        if (id <= QMetaType::UnknownType || id >= QMetaType::User)
            return Scan::Refused;
        type = static_cast<quint32>(id);
        return Scan::Ok;
    }

    // The value of a variant of a known type.
    Scan payload(quint32 type)
    {
        switch (type) {
        case QMetaType::UnknownType:
            // Qt 4 streams write an empty string after an invalid variant.
            return version < QDataStream::Qt_5_0 ? string() : Scan::Ok;
        case QMetaType::Nullptr:
            return Scan::Ok;
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::QCborSimpleType:
            return skip(1);
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::QChar:
            return skip(2);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::QTime:
            return skip(4);
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::QSize:
        case QMetaType::QPoint:
            return skip(8);
        case QMetaType::QRect:
        case QMetaType::QLine:
        case QMetaType::QUuid:
            return skip(16);
        case QMetaType::Float:
            return skip(floatSize);
        case QMetaType::Double:
            return skip(doubleSize);
        case QMetaType::QSizeF:
        case QMetaType::QPointF:
            return skip(2 * doubleSize);
        case QMetaType::QRectF:
        case QMetaType::QLineF:
            return skip(4 * doubleSize);
        case QMetaType::QDate:
            return date();
        case QMetaType::QDateTime:
            return dateTime();
        case QMetaType::QString:
        case QMetaType::QLocale: // its name
            return string();
        case QMetaType::QByteArray:
        case QMetaType::QUrl: // its encoded form
        case QMetaType::QJsonObject:
        case QMetaType::QJsonArray:
        case QMetaType::QJsonDocument:
        case QMetaType::QCborValue:
        case QMetaType::QCborArray:
        case QMetaType::QCborMap:
            return byteArray();
        case QMetaType::QBitArray:
            return bitArray();
        case QMetaType::QRegExp: {
            // pattern, case sensitivity, syntax, minimal flag
            const Scan result = string();
            return result == Scan::Ok ? skip(3) : result;
        }
        case QMetaType::QRegularExpression: {
            // pattern, options
            const Scan result = string();
            return result == Scan::Ok ? skip(4) : result;
        }
        case QMetaType::QJsonValue:
            return jsonValue();
        case QMetaType::QStringList:
            return lengthPrefixedList(true);
        case QMetaType::QByteArrayList:
            return lengthPrefixedList(false);
        case QMetaType::QVariantList:
            return container(Element::Variant);
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return container(Element::StringAndVariant);
        case QMetaType::QVariant:
            return open(Element::Variant, 1);
        default:
            // User, GUI and Widgets types, QEasingCurve, types without a
            // stream form, unassigned numbers.
            return Scan::Refused;
        }
    }

    Bytes &bytes;
    const bool littleEndian;
    const int version;
    int doubleSize = 8;
    int floatSize = 4;
    std::vector<Frame> frames;
};

// Walks the variant at the device's position on a copy of the bytes that a
// sequential device in the caller's read transaction has (peeking keeps them
// for the real read), asking for more while they run out.
Scan scanPeeked(const QDataStream &stream, QIODevice &device)
{
    for (qint64 size = kFirstPeekSize;; size *= 2) {
        const QByteArray peeked = device.peek(size);
        MemoryBytes bytes(peeked.constData(), peeked.size());
        const Scan result = Walker<MemoryBytes>(bytes, stream).run();
        if (result != Scan::Truncated || peeked.size() < size || size > (qint64(1) << 40))
            return result;
    }
}

// Walks the variant at the stream's position through the stream itself.
Scan scanStream(QDataStream &stream)
{
    StreamBytes bytes(stream);
    return Walker<StreamBytes>(bytes, stream).run();
}

} // namespace

bool VariantStreamReader::read(QDataStream &stream, QVariant &variant)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    QIODevice *device = stream.device();
    if (!device)
        return false;

    try {
        // Walk the variant, then go back to where it started: by seeking on a
        // random-access device, through a read transaction on a sequential
        // one. A transaction of the caller's cannot be nested (QDataStream
        // would not rewind the inner one), so then the walk runs on a peeked
        // copy.
        // A QBuffer (also the one of a QDataStream made on a QByteArray) is
        // walked in its array, where it stands, without moving it.
        Scan result;
        const QBuffer *buffer = qobject_cast<const QBuffer *>(device);
        if (buffer && device->isReadable() && device->pos() <= buffer->data().size()) {
            const QByteArray &data = buffer->data();
            MemoryBytes bytes(data.constData() + device->pos(), data.size() - device->pos());
            result = Walker<MemoryBytes>(bytes, stream).run();
        } else if (!device->isSequential()) {
            const qint64 start = device->pos();
            result = scanStream(stream);
            device->seek(start);
        } else if (!device->isTransactionStarted()) {
            stream.startTransaction();
            result = scanStream(stream);
            stream.rollbackTransaction();
        } else {
            result = scanPeeked(stream, *device);
        }
        stream.resetStatus();
        if (result != Scan::Ok) {
            stream.setStatus(result == Scan::Truncated ? QDataStream::ReadPastEnd : QDataStream::ReadCorruptData);
            return false;
        }
        stream >> variant;
    } catch (...) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return stream.status() == QDataStream::Ok;
}

} // namespace Lumetra
