#ifndef LUMETRA_INTERNAL_VARIANTSTREAMREADER_P_H
#define LUMETRA_INTERNAL_VARIANTSTREAMREADER_P_H

// Private to Lumetra1: not installed.

#include <QDataStream>
#include <QVariant>

namespace Lumetra {

// Reads the one QVariant that the data-stream form of a value type consists
// of, safely on any input. Every data-stream reader of the library goes
// through it:
//
//     QDataStream &operator>>(QDataStream &stream, Foo &foo)
//     {
//         return VariantStreamReader::readInto(stream, foo);
//     }
//
// Qt's own QVariant reader trusts the stream: it recurses into nested lists
// and maps without limit (a few hundred kilobytes of nesting overflow the
// stack) and reserves memory for any element count it is told. So the
// variant is first walked without recursion and without allocating, byte for
// byte as Qt 5.15 reads it, and handed to Qt only when the walk found it
// complete, nested at most maximumDepth deep, and made of types that can be
// walked. Exceptions from Qt (std::bad_alloc) are caught.
//
// Stream versions: Qt_4_0 (7) and later, in either byte order and either
// floating-point precision; a version above Qt_5_15 reads as Qt 5.15 reads
// it. The Qt 4 versions are walked with their type numbering, without the
// null flag before Qt_4_2, with the empty string that follows an invalid
// variant, and with the precision setting ignored before Qt_4_6. Streams of
// the Qt 1-3 versions (1-6) are refused.
//
// Types walked: every type that Qt 5 Core reads from a variant stream: bool,
// the integer types, float, double, std::nullptr_t, QChar, QString,
// QStringList, QByteArray, QByteArrayList, QBitArray, QDate, QTime, QDateTime
// (every time spec), QUrl, QLocale, QUuid, QRect, QRectF, QSize, QSizeF,
// QLine, QLineF, QPoint, QPointF, QRegExp, QRegularExpression, QVariantList,
// QVariantMap, QVariantHash, a QVariant inside a QVariant, QJsonValue,
// QJsonObject, QJsonArray, QJsonDocument, QCborSimpleType, QCborValue,
// QCborArray and QCborMap (JSON and CBOR text is checked by Qt's own parsers,
// which limit their nesting).
//
// Refused (the stream marked ReadCorruptData, nothing consumed):
// - user types (type 1024 and above, and Qt 4's 127): their layout is
//   whatever the writing program registered;
// - the Qt GUI and Widgets types (QColor, QFont, QImage, QPolygonF,
//   QSizePolicy, ...), which a Core-only library cannot read;
// - types that Qt cannot read from a stream at all (void, pointers,
//   QModelIndex, QPersistentModelIndex) and unassigned type numbers;
// - QEasingCurve: its stream form holds the address of the writing process's
//   easing function, which Qt would install and later call;
// - a QDateTime whose time-zone id is not a plain IANA name (Qt opens the
//   zone file named by the id, so "../" or a path to a FIFO must not reach it);
// - a Qt_5_0 QDateTime whose time spec is no Qt::TimeSpec (Qt 5.15 crashes
//   converting it);
// - a QString with an odd byte count, a QBitArray with a length Qt cannot
//   hold or with set padding bits (Qt marks both corrupt itself).
class VariantStreamReader
{
public:
    static constexpr int maximumDepth = 32;

    // Returns true with the variant read, or false with the stream's status
    // set (ReadPastEnd for a truncated stream, ReadCorruptData otherwise) and
    // the device where it was. Works on random-access and sequential devices,
    // also inside a read transaction the caller started.
    static bool read(QDataStream &stream, QVariant &variant);

    // Reads the variant and applies the value type's variant reader to it; a
    // truncated or corrupt stream leaves the value as it was.
    template <typename T>
    static QDataStream &readInto(QDataStream &stream, T &value)
    {
        QVariant variant;
        if (read(stream, variant))
            variant >> value;
        return stream;
    }

    // The data-stream form of a value type: its variant form written with
    // Qt's QVariant stream operator (no header of the library's own).
    template <typename T>
    static QDataStream &writeFrom(QDataStream &stream, const T &value)
    {
        // No memory for the variant form (which every type writes as a map,
        // and an invalid variant when the memory for it cannot be had) or
        // for the written bytes (Qt throws std::bad_alloc): the stream says
        // WriteFailed.
        try {
            QVariant variant;
            variant << value;
            if (!variant.isValid()) {
                stream.setStatus(QDataStream::WriteFailed);
                return stream;
            }
            stream << variant;
        } catch (...) {
            stream.setStatus(QDataStream::WriteFailed);
        }
        return stream;
    }
};

} // namespace Lumetra

#endif // LUMETRA_INTERNAL_VARIANTSTREAMREADER_P_H
