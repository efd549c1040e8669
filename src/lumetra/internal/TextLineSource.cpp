#include "lumetra/internal/TextLineSource_p.h"

#include <QIODevice>
#include <QTextCodec>
#include <QTextDecoder>

#include <cstring>

namespace Lumetra {

namespace {

constexpr int kChunk = 1 << 16;

} // namespace

TextLineSource::TextLineSource(QIODevice *device, int maximumLength, int options)
    : m_device(device)
    , m_maximum(maximumLength > 0 ? maximumLength : 1)
    , m_options(options)
{
}

TextLineSource::~TextLineSource() = default;

bool TextLineSource::fill()
{
    if (m_eof)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_lastPos -= m_pos;
        m_pos = 0;
    }
    if (!m_device || !m_device->isReadable()) {
        m_eof = true;
        return false;
    }
    for (;;) {
        // UTF-16 text grows by half at most as UTF-8: read half a chunk.
        char raw[kChunk];
        const qint64 want = m_decoder ? kChunk / 2 : kChunk;
        const qint64 got = m_device->read(raw, want);
        if (got > 0) {
            int skip = 0;
            if (!m_started) {
                m_started = true;
                const auto *u = reinterpret_cast<const unsigned char *>(raw);
                const bool le = got >= 2 && u[0] == 0xFF && u[1] == 0xFE;
                const bool be = got >= 2 && u[0] == 0xFE && u[1] == 0xFF;
                if ((m_options & DecodeUtf16) && (le || be)) {
                    QTextCodec *codec = QTextCodec::codecForName(le ? "UTF-16LE" : "UTF-16BE");
                    if (codec) {
                        m_decoder.reset(codec->makeDecoder(QTextCodec::IgnoreHeader));
                        skip = 2;
                    }
                }
                if ((m_options & SkipByteOrderMark) && !m_decoder && got >= 3 && u[0] == 0xEF && u[1] == 0xBB
                    && u[2] == 0xBF)
                    skip = 3;
            }
            if (m_decoder)
                m_buffer += m_decoder->toUnicode(raw + skip, static_cast<int>(got) - skip).toUtf8();
            else
                m_buffer.append(raw + skip, static_cast<int>(got) - skip);
            return true;
        }
        // Nothing came. A file or buffer is at its end (they cannot wait);
        // a device that can wait may still receive more.
        if (got < 0 || !m_device->waitForReadyRead(-1)) {
            m_eof = true;
            return false;
        }
    }
}

TextLineSource::Result TextLineSource::next(const char *&begin, const char *&end)
{
    for (;;) {
        const char *start = m_buffer.constData() + m_pos;
        const int available = m_buffer.size() - m_pos;
        const char *newline = static_cast<const char *>(std::memchr(start, '\n', static_cast<size_t>(available)));
        const int length = newline ? static_cast<int>(newline - start) : available;
        if (length > m_maximum) {
            // A part of a long line; at least one byte of it follows.
            if (!m_inLine)
                ++m_line;
            m_inLine = true;
            m_lastPos = m_pos;
            m_pos += m_maximum;
            begin = start;
            end = start + m_maximum;
            return Part;
        }
        if (newline || (m_eof && available > 0)) {
            if (!m_inLine)
                ++m_line;
            m_inLine = false;
            m_lastPos = m_pos;
            m_pos += newline ? length + 1 : length;
            const char *stop = start + length;
            if (stop > start && stop[-1] == '\r')
                --stop;
            begin = start;
            end = stop;
            return Line;
        }
        if (m_eof)
            return End;
        fill();
    }
}

void TextLineSource::unread()
{
    m_pos = m_lastPos;
    --m_line;
}

} // namespace Lumetra
