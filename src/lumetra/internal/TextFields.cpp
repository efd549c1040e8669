#include "lumetra/internal/TextFields_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Lumetra {

namespace TextFields {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

Field trimmed(const char *b, const char *e)
{
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    if (e - b >= 2 && *b == '"' && e[-1] == '"') {
        ++b;
        --e;
    }
    return {b, e};
}

namespace {

char separatorChar(Separator s)
{
    switch (s) {
    case Separator::Comma:
        return ',';
    case Separator::Tab:
        return '\t';
    case Separator::Semicolon:
        return ';';
    default:
        return 0;
    }
}

// True when the bytes are valid UTF-8.
bool isUtf8(const char *bytes, const char *stop)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    const auto *e = reinterpret_cast<const unsigned char *>(stop);
    while (b < e) {
        const unsigned char lead = *b;
        if (lead < 0x80) {
            ++b;
            continue;
        }
        int continuation = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            continuation = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            continuation = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;  // overlong
            high = lead == 0xed ? 0x9f : 0xbf; // surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            continuation = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;  // overlong
            high = lead == 0xf4 ? 0x8f : 0xbf; // beyond U+10FFFF
        } else {
            return false;
        }
        if (e - b <= continuation || b[1] < low || b[1] > high)
            return false;
        for (int k = 2; k <= continuation; ++k)
            if (b[k] < 0x80 || b[k] > 0xbf)
                return false;
        b += continuation + 1;
    }
    return true;
}

// Windows-1252 at 0x80-0x9F (the five unassigned bytes as Latin-1); Latin-1
// above.
constexpr char16_t kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

void split(const char *b, const char *e, Separator s, std::vector<Field> &fields)
{
    fields.clear();
    const char c = separatorChar(s);
    if (c == 0) {
        const char *p = b;
        while (p < e) {
            while (p < e && isBlank(*p))
                ++p;
            if (p == e)
                break;
            const char *q = p;
            if (*p == '"') {
                const char *close = static_cast<const char *>(std::memchr(p + 1, '"', e - p - 1));
                q = close ? close + 1 : e;
            }
            while (q < e && !isBlank(*q))
                ++q;
            fields.push_back(trimmed(p, q));
            p = q;
        }
        return;
    }
    const char *p = b;
    for (;;) {
        const char *q = static_cast<const char *>(std::memchr(p, c, e - p));
        if (!q) {
            fields.push_back(trimmed(p, e));
            break;
        }
        fields.push_back(trimmed(p, q));
        p = q + 1;
    }
    if (fields.size() > 1 && fields.back().empty())
        fields.pop_back();
}

bool parseNumber(const Field &f, Mark mark, double &value, MarkSeen &seen)
{
    const char *b = f.begin;
    const char *e = f.end;
    seen = MarkSeen::None;
    if (b < e && *b == '+')
        ++b;
    if (b == e)
        return false;
    const char *comma = nullptr;
    const char *point = nullptr;
    for (const char *p = b; p < e; ++p) {
        if (*p == ',') {
            if (comma)
                return false;
            comma = p;
        } else if (*p == '.') {
            point = p;
        }
    }
    if (comma) {
        if (mark == Mark::Point || point)
            return false;
        char buffer[128];
        const size_t n = static_cast<size_t>(e - b);
        if (n >= sizeof buffer)
            return false;
        std::memcpy(buffer, b, n);
        buffer[comma - b] = '.';
        const auto r = std::from_chars(buffer, buffer + n, value);
        if (r.ec != std::errc() || r.ptr != buffer + n)
            return false;
        int digits = 0;
        const char *p = comma + 1;
        while (p < e && *p >= '0' && *p <= '9') {
            ++p;
            ++digits;
        }
        // "1,250" could be a thousands separator: one to three digits, the
        // first not 0, before the comma and three after it.
        const char *integer = (*b == '-') ? b + 1 : b;
        bool group = digits == 3 && p == e && comma - integer >= 1 && comma - integer <= 3 && *integer != '0';
        for (const char *q = integer; group && q < comma; ++q)
            group = *q >= '0' && *q <= '9';
        seen = group ? MarkSeen::CommaThree : MarkSeen::Comma;
        return true;
    }
    if (point && mark == Mark::Comma)
        return false;
    const auto r = std::from_chars(b, e, value);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond double's range or below its subnormals: the sign tells.
        value = (*b == '-') ? -HUGE_VAL : HUGE_VAL;
        for (const char *p = b; p < e; ++p) {
            if (*p == 'e' || *p == 'E') {
                if (p + 1 < e && p[1] == '-')
                    value = 0.0;
                break;
            }
        }
        seen = point ? MarkSeen::Point : MarkSeen::None;
        return r.ptr == e;
    }
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    seen = point ? MarkSeen::Point : MarkSeen::None;
    return true;
}

bool hasDigit(const char *b, const char *e)
{
    for (; b < e; ++b)
        if (*b >= '0' && *b <= '9')
            return true;
    return false;
}

bool isBinary(const char *b, const char *e)
{
    for (; b < e; ++b) {
        const unsigned char c = static_cast<unsigned char>(*b);
        if (c < 0x09 || (c > 0x0D && c < 0x20 && c != 0x1A))
            return true;
    }
    return false;
}

bool isComment(const char *b, const char *e)
{
    while (b < e && isBlank(*b))
        ++b;
    return b == e || *b == '#';
}

QString quoted(const char *b, const char *e)
{
    int shown = static_cast<int>(std::min<ptrdiff_t>(e - b, 40));
    // Not in the middle of a UTF-8 sequence.
    while (shown > 0 && shown < e - b && (static_cast<unsigned char>(b[shown]) & 0xC0) == 0x80)
        --shown;
    QString text = Field{b, b + shown}.text();
    if (e - b > shown)
        text += QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString Field::text() const
{
    if (isUtf8(begin, end))
        return QString::fromUtf8(begin, static_cast<int>(end - begin));
    QString text;
    text.reserve(static_cast<int>(end - begin));
    for (const char *p = begin; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        text += c >= 0x80 && c < 0xA0 ? QChar(kWindows1252[c - 0x80]) : QChar(static_cast<ushort>(c));
    }
    return text;
}

void splitAt(const char *b, const char *e, const QByteArray &separator, bool keepEmpty, std::vector<Field> &fields)
{
    fields.clear();
    const size_t n = static_cast<size_t>(separator.size());
    const char *p = b;
    for (;;) {
        const char *q = n == 0 ? nullptr : std::search(p, e, separator.constData(), separator.constData() + n);
        if (q == e)
            q = nullptr;
        const char *stop = q ? q : e;
        if (keepEmpty || stop > p)
            fields.push_back({p, stop});
        if (!q)
            break;
        p = q + n;
    }
}

bool narrowToFloat(double value, float &result)
{
    // As Qt 5 narrows in QString::toFloat.
    if (std::isinf(value)) {
        result = static_cast<float>(value);
        return true;
    }
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    result = static_cast<float>(value);
    return !(value != 0.0 && result == 0.0f);
}

bool describedFloat(const Field &f, float &value)
{
    bool ok = false;
    value = QString::fromUtf8(f.begin, static_cast<int>(f.end - f.begin)).toFloat(&ok);
    return ok;
}

bool parseNumberWithUnit(const Field &f, Mark mark, double &value, MarkSeen &seen)
{
    if (parseNumber(f, mark, value, seen))
        return true;
    // The unit: the last run of letters, bytes of UTF-8 sequences, '%', '/',
    // '^', '(', ')', '.' and digits after '^' or within it, after the number.
    const char *p = f.begin;
    while (p < f.end
           && ((*p >= '0' && *p <= '9') || *p == '.' || *p == ',' || *p == '-' || *p == '+'
               || ((*p == 'e' || *p == 'E') && p + 1 < f.end
                   && ((p[1] >= '0' && p[1] <= '9') || p[1] == '-' || p[1] == '+'))))
        ++p;
    if (p == f.begin || p == f.end)
        return false;
    const Field number = trimmed(f.begin, p);
    Field unit = trimmed(p, f.end);
    if (unit.empty())
        return false;
    const QString u = unit.text();
    static const QString nm = QStringLiteral("nm");
    const bool known = u == nm || u == QStringLiteral("um") || u == QString(QChar(0x00B5)) + QLatin1Char('m')
        || u == QStringLiteral("%") || (u.contains(QLatin1Char('/')) && u.at(0).isLetter());
    if (!known)
        return false;
    for (const QChar c : u)
        if (!(c.isLetter() || c.isDigit() || c.unicode() == 0x00B2 || c.unicode() == 0x00B7
              || QStringLiteral("%/^()*.").contains(c)))
            return false;
    return parseNumber(number, mark, value, seen);
}

std::vector<Reading> rowReadings(const char *b, const char *e, Separator wanted, Mark mark, size_t minimumFields,
                                 bool distinct, bool units)
{
    std::vector<Reading> readings;
    std::vector<Field> fields;
    for (Separator s : {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::WhiteSpace}) {
        if (wanted != Separator::Automatic && s != wanted)
            continue;
        if (s == Separator::Comma && mark == Mark::Comma)
            continue;
        split(b, e, s, fields);
        if (fields.size() < minimumFields || fields.empty())
            continue;
        Reading reading{s, {}};
        bool all = true;
        for (const Field &f : fields) {
            double v;
            MarkSeen seen;
            const Mark m = s == Separator::Comma ? Mark::Point : mark;
            if (!(units ? parseNumberWithUnit(f, m, v, seen) : parseNumber(f, m, v, seen))) {
                all = false;
                break;
            }
            reading.values.push_back(v);
        }
        if (!all)
            continue;
        bool same = false;
        for (const Reading &r : readings)
            same = same || (distinct && r.values == reading.values);
        if (!same)
            readings.push_back(std::move(reading));
    }
    return readings;
}

QString separatorName(Separator s)
{
    switch (s) {
    case Separator::Automatic:
        return QStringLiteral("automatic");
    case Separator::Comma:
        return QStringLiteral("comma");
    case Separator::Tab:
        return QStringLiteral("tab");
    case Separator::Semicolon:
        return QStringLiteral("semicolon");
    case Separator::WhiteSpace:
        return QStringLiteral("white space");
    }
    return QString();
}

} // namespace TextFields

} // namespace Lumetra
