// The text, JSON and CSV forms of the lumetra report, all written from the
// same InputReport records. JSON and CSV carry every number in the shortest
// form that reads back to the same double, so they equal the library's
// results; the text rounds for reading.

#include "Report.h"

#include <lumetra/LumetraVersion.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLabelWidth = 20;

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString textNumber(const QVariant &v, int decimals)
{
    if (v.userType() == QMetaType::Int || v.userType() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return QStringLiteral("none");
    // decimals >= 0: digits after the point; -1: six significant digits;
    // below -1: that many significant digits.
    if (decimals >= 0)
        return QString::number(d, 'f', decimals);
    return QString::number(d, 'g', decimals < -1 ? -decimals : 6);
}

QString textValue(const Figure &f)
{
    const QVariant &v = f.value;
    if (!v.isValid())
        return QStringLiteral("none");
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    if (v.userType() == QMetaType::QString)
        return v.toString();
    if (v.userType() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &item : v.toList())
            parts << textNumber(item, f.decimals);
        return parts.join(QStringLiteral(", "));
    }
    return textNumber(v, f.decimals);
}

QJsonValue jsonValue(const QVariant &v)
{
    if (!v.isValid())
        return QJsonValue(QJsonValue::Null);
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    if (v.userType() == QMetaType::QString)
        return v.toString();
    if (v.userType() == QMetaType::Int || v.userType() == QMetaType::LongLong)
        return static_cast<double>(v.toLongLong());
    if (v.userType() == QMetaType::QVariantList) {
        QJsonArray array;
        for (const QVariant &item : v.toList())
            array.append(jsonValue(item));
        return array;
    }
    const double d = v.toDouble();
    return std::isfinite(d) ? QJsonValue(d) : QJsonValue(QJsonValue::Null);
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvValue(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.userType() == QMetaType::QString)
        return v.toString();
    if (v.userType() == QMetaType::Int || v.userType() == QMetaType::LongLong)
        return QString::number(v.toLongLong());
    const double d = v.toDouble();
    return std::isfinite(d) ? shortest(d) : QString();
}

} // namespace

Figure &Section::add(const QString &key, const QString &label, const QVariant &value, const QString &unit, int decimals,
                     const QString &note)
{
    Figure f;
    f.key = key;
    f.label = label;
    f.unit = unit;
    f.decimals = decimals;
    f.note = note;
    // A figure that is not a finite number has no value.
    if (value.userType() == QMetaType::Double && !std::isfinite(value.toDouble())) {
        if (f.note.isEmpty())
            f.note = QStringLiteral("not a finite number");
    } else {
        f.value = value;
    }
    figures.append(f);
    return figures.last();
}

void Section::alias(const QString &oldKey, const QString &key)
{
    for (const Figure &f : figures) {
        if (f.key == key && f.aliasOf.isEmpty()) {
            Figure copy = f;
            copy.key = oldKey;
            copy.aliasOf = key;
            figures.append(copy);
            return;
        }
    }
}

void Section::none(const QString &key, const QString &label, const QString &reason, const QString &unit)
{
    add(key, label, QVariant(), unit, -1, reason);
}

void writeText(QTextStream &out, const QList<InputReport> &reports)
{
    for (const InputReport &report : reports) {
        out << "== " << (report.name.isEmpty() ? report.path : report.name);
        if (!report.path.isEmpty() && report.path != report.name)
            out << " (" << report.path << ')';
        out << '\n';
        if (!report.error.isEmpty() && report.sections.isEmpty()) {
            // The reason goes to standard error with the other errors.
            out << "  not read (see standard error)\n\n";
            continue;
        }
        if (!report.source.isEmpty() && report.source.value(QStringLiteral("resampled")).toBool())
            out << QStringLiteral("  %1%2\n")
                       .arg(QStringLiteral("read as"), -kLabelWidth)
                       .arg(report.source.value(QStringLiteral("description")).toString());
        if (report.source.contains(QStringLiteral("unit_description")))
            out << QStringLiteral("  %1%2\n")
                       .arg(QStringLiteral("amplitudes"), -kLabelWidth)
                       .arg(report.source.value(QStringLiteral("unit_description")).toString());
        for (const Section &section : report.sections) {
            if (!section.title.isEmpty())
                out << "  -- " << section.title
                    << (section.description.isEmpty() ? QString() : QStringLiteral(": ") + section.description) << '\n';
            for (const Figure &f : section.figures) {
                if (!f.aliasOf.isEmpty())
                    continue;
                QString line = textValue(f);
                if (f.value.isValid() && !f.unit.isEmpty())
                    line += QLatin1Char(' ') + f.unit;
                if (!f.note.isEmpty())
                    line += QStringLiteral(" (%1)").arg(f.note);
                // Labels in one column; a longer one is followed by a space.
                const int width = std::max(kLabelWidth, static_cast<int>(f.label.size()) + 1);
                out << QStringLiteral("  %1%2\n").arg(f.label, -width).arg(line);
            }
            if (!section.columns.isEmpty() && !section.rows.isEmpty()) {
                QStringList head;
                for (int c = 0; c < section.columns.size(); ++c)
                    head << (section.columnUnits.value(c).isEmpty()
                                 ? section.columns.at(c)
                                 : QStringLiteral("%1 %2").arg(section.columns.at(c), section.columnUnits.at(c)));
                out << "  " << head.join(QStringLiteral(" | ")) << '\n';
                for (const QVariantList &row : section.rows) {
                    QStringList cells;
                    // Times to the microsecond, levels to six digits.
                    for (int c = 0; c < row.size(); ++c)
                        cells << (row.at(c).isValid() ? textNumber(
                                      row.at(c), section.columnUnits.value(c) == QStringLiteral("ms") ? 3 : -1)
                                                      : QStringLiteral("-"));
                    out << "  " << cells.join(QStringLiteral(" | ")) << '\n';
                }
            }
        }
        if (!report.error.isEmpty())
            out << "  not analysed (see standard error)\n";
        out << '\n';
    }
}

void writeJson(QTextStream &out, const QList<InputReport> &reports, const QVariantMap &settings)
{
    QJsonArray inputs;
    for (const InputReport &report : reports) {
        QJsonObject input;
        input.insert(QStringLiteral("kind"), report.kind);
        input.insert(QStringLiteral("name"), report.name);
        input.insert(QStringLiteral("path"), report.path);
        input.insert(QStringLiteral("index"), report.index);
        input.insert(QStringLiteral("status"), report.error.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error"));
        if (!report.error.isEmpty())
            input.insert(QStringLiteral("error"), report.error);
        input.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(report.warnings));
        if (!report.source.isEmpty())
            input.insert(QStringLiteral("source"), QJsonObject::fromVariantMap(report.source));
        QJsonObject sections;
        for (const Section &section : report.sections) {
            QJsonObject s;
            s.insert(QStringLiteral("title"), section.title);
            if (!section.description.isEmpty())
                s.insert(QStringLiteral("description"), section.description);
            QJsonObject figures;
            for (const Figure &f : section.figures) {
                QJsonObject figure;
                figure.insert(QStringLiteral("value"), jsonValue(f.value));
                figure.insert(QStringLiteral("unit"), f.unit);
                figure.insert(QStringLiteral("label"), f.label);
                if (!f.aliasOf.isEmpty())
                    figure.insert(QStringLiteral("alias_of"), f.aliasOf);
                if (!f.note.isEmpty())
                    figure.insert(QStringLiteral("note"), f.note);
                figures.insert(f.key, figure);
            }
            s.insert(QStringLiteral("figures"), figures);
            if (!section.columns.isEmpty()) {
                QJsonArray rows;
                for (const QVariantList &row : section.rows) {
                    QJsonObject r;
                    for (int c = 0; c < section.columns.size() && c < row.size(); ++c)
                        r.insert(section.columns.at(c), jsonValue(row.at(c)));
                    rows.append(r);
                }
                QJsonObject units;
                for (int c = 0; c < section.columns.size(); ++c)
                    units.insert(section.columns.at(c), section.columnUnits.value(c));
                s.insert(QStringLiteral("rows"), rows);
                s.insert(QStringLiteral("row_units"), units);
            }
            sections.insert(section.key, s);
        }
        input.insert(QStringLiteral("sections"), sections);
        inputs.append(input);
    }
    QJsonObject root;
    root.insert(QStringLiteral("program"), QStringLiteral("lumetra"));
    root.insert(QStringLiteral("version"), QStringLiteral(LUMETRA_VERSION_STRING));
    root.insert(QStringLiteral("settings"), QJsonObject::fromVariantMap(settings));
    root.insert(QStringLiteral("inputs"), inputs);
    out << QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

void writeCsv(QTextStream &out, const QList<InputReport> &reports)
{
    // The first seven columns are those of earlier releases; the spectrum's
    // name and its place in the file, and the figure's label, follow them.
    out << "input,kind,section,figure,value,unit,note,name,index,label\n";
    for (int i = 0; i < reports.size(); ++i) {
        const InputReport &report = reports.at(i);
        const QString head = QStringLiteral("%1,%2,").arg(csvField(report.path), report.kind);
        const QString tail = QStringLiteral(",%1,%2,").arg(csvField(report.name)).arg(report.index);
        if (!report.error.isEmpty())
            out << head << ",error," << csvField(report.error) << ",," << tail << '\n';
        for (const QString &warning : report.warnings)
            out << head << ",warning," << csvField(warning) << ",," << tail << '\n';
        for (const Section &section : report.sections) {
            for (const Figure &f : section.figures) {
                if (f.value.userType() == QMetaType::QVariantList) {
                    const QVariantList items = f.value.toList();
                    for (int k = 0; k < items.size(); ++k)
                        out << head << section.key << ',' << f.key << '[' << k + 1 << "]," << csvValue(items.at(k))
                            << ',' << csvField(f.unit) << ',' << csvField(f.note) << tail << csvField(f.label) << '\n';
                    continue;
                }
                out << head << section.key << ',' << f.key << ',' << csvField(csvValue(f.value)) << ','
                    << csvField(f.unit) << ',' << csvField(f.note) << tail << csvField(f.label) << '\n';
            }
            for (int r = 0; r < section.rows.size(); ++r)
                for (int c = 0; c < section.columns.size() && c < section.rows.at(r).size(); ++c)
                    out << head << section.key << ',' << section.columns.at(c) << '[' << r + 1 << "],"
                        << csvValue(section.rows.at(r).at(c)) << ',' << csvField(section.columnUnits.value(c)) << ','
                        << tail << csvField(section.columns.at(c)) << '\n';
        }
    }
}

void writeWideCsv(QTextStream &out, const QList<InputReport> &reports)
{
    // The columns in the order they first appear: "section.figure (unit)",
    // a list's items as "cri.R[1]", a table's cells as "response.rise[1] (ms)".
    QStringList columns;
    QHash<QString, int> columnOf;
    QList<QHash<int, QString>> cells;
    const auto put = [&](QHash<int, QString> &row, const QString &name, const QString &unit, const QString &value) {
        const QString column = unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, unit);
        auto at = columnOf.constFind(column);
        if (at == columnOf.constEnd()) {
            at = columnOf.insert(column, columns.size());
            columns << column;
        }
        row.insert(at.value(), value);
    };
    for (const InputReport &report : reports) {
        QHash<int, QString> row;
        for (const Section &section : report.sections) {
            for (const Figure &f : section.figures) {
                if (!f.aliasOf.isEmpty())
                    continue;
                const QString name = section.key + QLatin1Char('.') + f.key;
                if (f.value.userType() == QMetaType::QVariantList) {
                    const QVariantList items = f.value.toList();
                    for (int k = 0; k < items.size(); ++k)
                        put(row, QStringLiteral("%1[%2]").arg(name).arg(k + 1), f.unit, csvValue(items.at(k)));
                    continue;
                }
                put(row, name, f.unit, csvValue(f.value));
            }
            for (int r = 0; r < section.rows.size(); ++r)
                for (int c = 0; c < section.columns.size() && c < section.rows.at(r).size(); ++c)
                    put(row, QStringLiteral("%1.%2[%3]").arg(section.key, section.columns.at(c)).arg(r + 1),
                        section.columnUnits.value(c), csvValue(section.rows.at(r).at(c)));
        }
        cells << row;
    }
    QStringList head{QStringLiteral("input"),   QStringLiteral("name"),   QStringLiteral("index"),
                     QStringLiteral("kind"),    QStringLiteral("status"), QStringLiteral("error"),
                     QStringLiteral("warnings")};
    for (const QString &column : columns)
        head << csvField(column);
    out << head.join(QLatin1Char(',')) << '\n';
    for (int i = 0; i < reports.size(); ++i) {
        const InputReport &report = reports.at(i);
        QStringList fields{csvField(report.path),
                           csvField(report.name),
                           QString::number(report.index),
                           report.kind,
                           report.error.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error"),
                           csvField(report.error),
                           csvField(report.warnings.join(QStringLiteral("; ")))};
        for (int c = 0; c < columns.size(); ++c)
            fields << csvField(cells.at(i).value(c));
        out << fields.join(QLatin1Char(',')) << '\n';
    }
}
