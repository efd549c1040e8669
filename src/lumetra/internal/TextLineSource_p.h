#ifndef LUMETRA_INTERNAL_TEXTLINESOURCE_P_H
#define LUMETRA_INTERNAL_TEXTLINESOURCE_P_H

// Private to Lumetra1 (and compiled into the lumetra program): not installed.

#include <QByteArray>

#include <memory>

class QIODevice;
class QTextDecoder;

namespace Lumetra {

// The lines of a text device, for every text reader of the library and the
// program (spectrum files, colour-matching-function files, waveform and
// ramp files), in memory bounded by one line of at most maximumLength bytes.
//
// The device is read in chunks until it gives no more data, never by asking
// atEnd(): a pipe, a FIFO or standard input reports atEnd() before its first
// data has arrived, and a socket or a process hands out a line in the pieces
// it received; a device that can wait (waitForReadyRead) is waited for until
// it closes. A line longer than maximumLength is handed out in parts of that
// length (the reader refuses it or goes on with the rest), never buffered
// whole.
class TextLineSource
{
public:
    enum Result {
        Line, // a whole line, or the last part of a long one, without its line feed and a CR before it
        Part, // the next maximumLength bytes of a longer line; the rest follows
        End,  // no more data
    };
    enum Option {
        NoOptions = 0,
        SkipByteOrderMark = 1, // a UTF-8 byte order mark before the first line is dropped
        DecodeUtf16 = 2,       // text starting with a UTF-16 byte order mark is handed out as UTF-8
    };

    // The device must be open for reading; it stays open.
    TextLineSource(QIODevice *device, int maximumLength, int options = NoOptions);
    ~TextLineSource();
    TextLineSource(const TextLineSource &) = delete;
    TextLineSource &operator=(const TextLineSource &) = delete;

    Result next(const char *&begin, const char *&end);

    // The 1-based number of the line of the last Line or Part (0 before any).
    int line() const { return m_line; }
    // Gives the last whole Line again on the next call (once, before any other).
    void unread();
    // True when the text was UTF-16 and is handed out as UTF-8.
    bool decodedUtf16() const { return m_decoder != nullptr; }

private:
    bool fill();

    QIODevice *m_device;
    int m_maximum;
    int m_options;
    QByteArray m_buffer;
    int m_pos = 0;
    int m_lastPos = 0;
    bool m_eof = false;
    bool m_started = false; // the first bytes were looked at (byte order marks)
    bool m_inLine = false;  // the last result was a Part
    int m_line = 0;
    std::unique_ptr<QTextDecoder> m_decoder;
};

} // namespace Lumetra

#endif // LUMETRA_INTERNAL_TEXTLINESOURCE_P_H
