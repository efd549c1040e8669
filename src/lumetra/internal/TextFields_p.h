#ifndef LUMETRA_INTERNAL_TEXTFIELDS_P_H
#define LUMETRA_INTERNAL_TEXTFIELDS_P_H

// Private to Lumetra1 (and compiled into the lumetra program): not installed.
//
// The fields and numbers of a text line, for every text reader of the library
// and the program, on the lines of TextLineSource. A field is a range of the
// line's bytes; nothing is copied until a caller asks for text.

#include <QString>

#include <cstddef>
#include <vector>

namespace Lumetra {

namespace TextFields {

// The field separators of delimited text, in the order (and with the
// values) of SpectrumReader::Separator.
enum class Separator { Automatic, Comma, Tab, Semicolon, WhiteSpace };

// The decimal mark a reader accepts.
enum class Mark { Point, Comma, Either };

// What a number's text says about the decimal mark: none, a point, a comma,
// or a comma with three digits after it ("1,250": a decimal comma or a
// thousands separator).
enum class MarkSeen { None, Point, Comma, CommaThree };

struct Field {
    const char *begin;
    const char *end;
    bool empty() const { return begin == end; }
    // The bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252.
    QString text() const;
};

bool isBlank(char c);

// The field without surrounding blanks and one pair of enclosing quotes.
Field trimmed(const char *b, const char *e);

// Splits a line of delimited text: fields trimmed and unquoted; under
// WhiteSpace runs of blanks separate, and a quoted field may hold blanks; a
// single empty field after a last separator (a trailing comma, as some
// exports write) is dropped.
void split(const char *b, const char *e, Separator s, std::vector<Field> &fields);

// Splits at every occurrence of the separator bytes, untrimmed: with
// keepEmpty every part, else only the non-empty ones (QString::split with
// Qt::KeepEmptyParts or Qt::SkipEmptyParts, on bytes).
void splitAt(const char *b, const char *e, const QByteArray &separator, bool keepEmpty, std::vector<Field> &fields);

// The whole field as a double written with the given decimal mark (no
// blanks, no thousands separators); seen tells which mark it used. A number
// beyond the range of a double reads as infinity, one below its subnormals
// as 0.
bool parseNumber(const Field &f, Mark mark, double &value, MarkSeen &seen);

// parseNumber, or a number followed by a unit ("380nm", "380 nm", "12.5 %",
// "0.25 W/m2/nm", "3 µW/cm²/nm"): nm, µm, %, or a unit with a '/'.
bool parseNumberWithUnit(const Field &f, Mark mark, double &value, MarkSeen &seen);

// A double narrowed to single precision as QString::toFloat narrows it:
// false beyond the range of a float, or for a non-zero value that becomes 0.
bool narrowToFloat(double value, float &result);

// The field read as the described single-precision readers read a number:
// QString::toFloat of its text (C locale, surrounding white space ignored).
bool describedFloat(const Field &f, float &value);

// The rows of numbers a line reads as: one reading per separator (the wanted
// one, or each of tab, semicolon, comma and white space) under which it has
// at least minimumFields fields, every one a number with the wanted mark (a
// comma separator takes the point only); with distinct, readings with the
// same numbers count once (the first separator kept); with units, cells may
// carry a unit (parseNumberWithUnit).
struct Reading {
    Separator separator;
    std::vector<double> values;
};
std::vector<Reading> rowReadings(const char *b, const char *e, Separator wanted, Mark mark, size_t minimumFields = 2,
                                 bool distinct = true, bool units = false);

bool hasDigit(const char *b, const char *e);

// Control characters other than white space and ^Z (a binary file).
bool isBinary(const char *b, const char *e);

// A blank line or one starting with '#'.
bool isComment(const char *b, const char *e);

// The start of a line, quoted, for a message.
QString quoted(const char *b, const char *e);

// The name of a separator for messages: "comma", "tab", "semicolon", "white space".
QString separatorName(Separator s);

} // namespace TextFields

} // namespace Lumetra

#endif // LUMETRA_INTERNAL_TEXTFIELDS_P_H
