// Pictures of the lumetra report as SVG and PNG files (the charts of
// PlotCharts.cpp), and the self-contained HTML page of --html.
//
// Cairo is linked into the program only: the libraries draw nothing.

#include "PlotCharts.h"
#include "Report.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef LUMETRA_HAVE_CAIRO
#include <cairo-svg.h>
#include <cairo.h>
#endif

using namespace Lumetra;

namespace {

#ifdef LUMETRA_HAVE_CAIRO

cairo_status_t appendToByteArray(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<QByteArray *>(closure)->append(reinterpret_cast<const char *>(data), static_cast<int>(length));
    return CAIRO_STATUS_SUCCESS;
}

QByteArray renderSvg(const Chart &chart)
{
    QByteArray svg;
    cairo_surface_t *surface = cairo_svg_surface_create_for_stream(appendToByteArray, &svg, chart.width, chart.height);
    cairo_t *cr = cairo_create(surface);
    chart.draw(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return svg;
}

bool renderPng(const Chart &chart, const QString &path)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, chart.width, chart.height);
    cairo_t *cr = cairo_create(surface);
    chart.draw(cr);
    cairo_destroy(cr);
    QByteArray png;
    const bool ok = cairo_surface_write_to_png_stream(surface, appendToByteArray, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    QFile file(path);
    return ok && file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

// A file name part from a report's name: letters, digits, '-' and '_'.
QString slug(const QString &name)
{
    QString s;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            s += c.toLower();
        else if (!s.endsWith(QLatin1Char('-')))
            s += QLatin1Char('-');
    }
    while (s.endsWith(QLatin1Char('-')))
        s.chop(1);
    return s.left(60);
}

// Eight hex digits that tell inputs apart whose names make the same slug:
// a hash of the input's absolute path, its name and its place in its file.
// Runs into one folder on files of one name in different folders (a/lamp.csv,
// b/lamp.csv) wrote the same file names, the second over the first; a run
// on the same input again replaces its own pictures.
QString inputTag(const InputReport &r)
{
    const QString path = r.path == QStringLiteral("-") ? r.path : QFileInfo(r.path).absoluteFilePath();
    const QByteArray key = (path + QLatin1Char('\n') + r.name + QLatin1Char('\n') + QString::number(r.index)).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(8));
}

#endif // LUMETRA_HAVE_CAIRO

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString htmlValue(const Figure &f)
{
    QString value;
    if (!f.value.isValid())
        value = QStringLiteral("none");
    else if (f.value.userType() == QMetaType::Bool)
        value = f.value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    else if (f.value.userType() == QMetaType::QString)
        value = f.value.toString();
    else if (f.value.userType() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &v : f.value.toList())
            parts << QString::number(v.toDouble(), 'f', std::max(f.decimals, 0));
        value = parts.join(QStringLiteral(", "));
    } else if (f.value.userType() == QMetaType::Double) {
        const double d = f.value.toDouble();
        value = f.decimals >= 0 ? QString::number(d, 'f', f.decimals)
                                : QString::number(d, 'g', f.decimals < -1 ? -f.decimals : 6);
    } else {
        value = f.value.toString();
    }
    return value;
}

} // namespace

bool plotsAvailable()
{
#ifdef LUMETRA_HAVE_CAIRO
    return true;
#else
    return false;
#endif
}

bool writePlots(const QList<InputReport> &reports, const QString &folder, QString &problem)
{
#ifdef LUMETRA_HAVE_CAIRO
    QDir dir;
    if (!dir.mkpath(folder)) {
        problem = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    for (int i = 0; i < reports.size(); ++i) {
        const QString base = QStringLiteral("%1-%2-%3")
                                 .arg(i + 1, 2, 10, QLatin1Char('0'))
                                 .arg(slug(reports[i].name), inputTag(reports[i]));
        for (const Chart &chart : chartsOf(reports[i])) {
            const QString stem = QDir(folder).filePath(base + QLatin1Char('-') + chart.key);
            QFile svg(stem + QStringLiteral(".svg"));
            const QByteArray bytes = renderSvg(chart);
            if (!svg.open(QIODevice::WriteOnly) || svg.write(bytes) != bytes.size()
                || !renderPng(chart, stem + QStringLiteral(".png"))) {
                problem = QStringLiteral("cannot write %1").arg(stem);
                return false;
            }
        }
    }
    return true;
#else
    Q_UNUSED(reports);
    Q_UNUSED(folder);
    problem = QStringLiteral("this lumetra was built without cairo: no pictures");
    return false;
#endif
}

bool writeHtml(const QList<InputReport> &reports, const QVariantMap &settings, const QString &path, QString &problem)
{
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>lumetra report</title>\n"
           "<style>\nbody{font-family:sans-serif;margin:16px;color:#222}\n"
           "h1{font-size:20px;margin:0 0 8px}h2{font-size:17px;margin:24px 0 8px;border-bottom:1px solid #ccc}\n"
           "table{border-collapse:collapse;margin:6px 0 12px}td,th{padding:2px 10px;text-align:left;"
           "border-bottom:1px solid #eee;font-size:13px}\nth{background:#f4f4f4}.note{color:#666}\n"
           ".charts{display:flex;flex-wrap:wrap;gap:12px}.chart{margin:0}.chart svg{display:block}\n"
           ".warning{color:#a40}.error{color:#b00}\n</style></head><body>\n";
    out << "<h1>lumetra report</h1>\n<p>observer "
        << escaped(settings.value(QStringLiteral("observer_name")).toString()) << ", quantity "
        << escaped(settings.value(QStringLiteral("quantity")).toString()) << "</p>\n";
    int chartNumber = 0;
    for (const InputReport &r : reports) {
        out << "<section class=\"input\"><h2>" << escaped(r.name) << "</h2>\n";
        if (!r.path.isEmpty())
            out << "<p class=\"note\">" << escaped(r.path) << "</p>\n";
        for (const QString &w : r.warnings)
            out << "<p class=\"warning\">warning: " << escaped(w) << "</p>\n";
        if (!r.error.isEmpty())
            out << "<p class=\"error\">" << escaped(r.error) << "</p>\n";
#ifdef LUMETRA_HAVE_CAIRO
        const QList<Chart> charts = chartsOf(r);
        if (!charts.isEmpty()) {
            out << "<div class=\"charts\">\n";
            for (const Chart &chart : charts) {
                // Cairo sizes its SVG in points; the page shows it at its
                // pixel size, as the PNG.
                QByteArray svg = renderSvg(chart);
                const int start = svg.indexOf("<svg");
                if (start >= 0)
                    svg = svg.mid(start).replace(0, 4,
                                                 QStringLiteral("<svg style=\"width:%1px;height:%2px\"")
                                                     .arg(chart.width)
                                                     .arg(chart.height)
                                                     .toUtf8());
                // Cairo names its glyphs and clips glyph0-1, clip1, ... in every
                // drawing; inline on one page they must not meet.
                const QByteArray prefix = "c" + QByteArray::number(++chartNumber) + "-";
                svg.replace("id=\"", "id=\"" + prefix);
                svg.replace("href=\"#", "href=\"#" + prefix);
                svg.replace("url(#", "url(#" + prefix);
                out << "<figure class=\"chart\" data-chart=\"" << chart.key << "\">" << QString::fromUtf8(svg)
                    << "</figure>\n";
            }
            out << "</div>\n";
        }
#endif
        for (const Section &s : r.sections) {
            out << "<table><tr><th colspan=\"3\">" << escaped(s.title)
                << (s.description.isEmpty() ? QString() : QStringLiteral(": ") + escaped(s.description))
                << "</th></tr>\n";
            for (const Figure &f : s.figures) {
                // An older key kept for the JSON is no row of its own.
                if (!f.aliasOf.isEmpty())
                    continue;
                out << "<tr><td>" << escaped(f.label) << "</td><td>" << escaped(htmlValue(f))
                    << (f.value.isValid() && !f.unit.isEmpty() ? QStringLiteral(" ") + escaped(f.unit) : QString())
                    << "</td><td class=\"note\">" << escaped(f.note) << "</td></tr>\n";
            }
            out << "</table>\n";
            if (!s.columns.isEmpty() && !s.rows.isEmpty()) {
                out << "<table><tr>";
                for (int c = 0; c < s.columns.size(); ++c)
                    out << "<th>" << escaped(s.columns[c])
                        << (s.columnUnits.value(c).isEmpty() ? QString()
                                                             : QStringLiteral(" (%1)").arg(s.columnUnits[c]))
                        << "</th>";
                out << "</tr>\n";
                for (const QVariantList &row : s.rows) {
                    out << "<tr>";
                    for (const QVariant &cell : row)
                        out << "<td>"
                            << (cell.isValid() ? QString::number(cell.toDouble(), 'g', 6) : QStringLiteral("-"))
                            << "</td>";
                    out << "</tr>\n";
                }
                out << "</table>\n";
            }
        }
        out << "</section>\n";
    }
    out << "</body></html>\n";
    out.flush();
    QFile file(path);
    const QByteArray bytes = html.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        problem = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
