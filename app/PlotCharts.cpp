// The charts of the lumetra report, drawn with cairo: the spectrum coloured
// by wavelength, the CIE 1931 xy and CIE 1976 u'v' diagrams with the
// spectral and Planckian loci, isotemperature lines and the sample's point
// (with the 95 % coverage ellipse of its uncertainty, zoomed in an inset when
// it is too small to see),
// the R1-R14 bar chart, the TM-30 colour vector graphic, the α-opic daylight
// efficacy ratios of CIE S 026 as bars, and the flicker waveform with its
// amplitude spectrum, the IEEE 1789-2015 risk chart of its components, the
// response steps with their 10 %/90 % levels and edges, and the gray ramp
// with its fitted gamma curves, and a grating's wavelength and dispersion by
// pixel.

#include "PlotCharts.h"

#include "PlotCanvas.h"
#include "PlotLayout.h"

#ifdef LUMETRA_HAVE_CAIRO

#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/ColorSpectrum.h>
#include <lumetra/temporal/FlickerStandards.h>

#include <QSizeF>

#include <algorithm>
#include <cmath>

#include <cairo.h>

using namespace Lumetra;
using namespace Canvas;

namespace {

void drawSpectrum(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    const Spectrum &s = p.spectrum;
    const QVector<double> v = s.data().mid(0, s.length());
    double lo = 0.0;
    double hi = 0.0;
    for (double a : v) {
        if (std::isfinite(a)) {
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
    }
    const Frame f = frameFor(chart.width, chart.height, s.start(), s.end(), lo, hi + 0.05 * (hi / 2 - lo / 2) * 2);
    background(cr);
    axes(cr, f, chart.title, QStringLiteral("wavelength (nm)"),
         p.spectrumUnit.isEmpty() ? QStringLiteral("relative spectral value")
                                  : QStringLiteral("spectral value (%1)").arg(p.spectrumUnit));
    // The area under the curve, each sample interval in its wavelength's colour.
    for (int i = 0; i + 1 < v.size(); ++i) {
        const double w0 = s.start() + i * s.delta();
        const double w1 = w0 + s.delta();
        setWavelengthColour(cr, (w0 + w1) / 2);
        cairo_move_to(cr, f.px(w0), f.py(0));
        cairo_line_to(cr, f.px(w0), f.py(v[i]));
        cairo_line_to(cr, f.px(w1), f.py(v[i + 1]));
        cairo_line_to(cr, f.px(w1), f.py(0));
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1.4);
    for (int i = 0; i < v.size(); ++i) {
        const double x = f.px(s.start() + i * s.delta());
        if (i == 0)
            cairo_move_to(cr, x, f.py(v[i]));
        else
            cairo_line_to(cr, x, f.py(v[i]));
    }
    cairo_stroke(cr);
}

// CIE 1960 uv of a point at distance duv from the Planckian locus at T,
// along the isotemperature line (the normal to the locus).
QPointF isotemperaturePoint(double T, double duv)
{
    const QPointF a = CIE::CCT_to_uv(T * 0.999);
    const QPointF b = CIE::CCT_to_uv(T * 1.001);
    const QPointF c = CIE::CCT_to_uv(T);
    double dx = b.x() - a.x();
    double dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    return QPointF(c.x() - dy * duv, c.y() + dx * duv);
}

// The coverage ellipse's colour, used by nothing else on the diagrams.
constexpr double kEllipseColour[3] = {0.1, 0.35, 0.8};
// An ellipse whose bounding box is less than this many pixels across at the
// chart's scale is shown again in an inset that zooms onto it.
constexpr double kSmallEllipsePixels = 24.0;
constexpr double kInsetSize = 140.0;

void ellipsePath(cairo_t *cr, const Frame &f, const PlotData::Ellipse &e)
{
    const QVector<QPointF> points = PlotLayout::ellipsePoints(e.centre, e.major, e.minor, e.angle, 96);
    for (int i = 0; i < points.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr, f.px(points[i].x()), f.py(points[i].y()));
        else
            cairo_line_to(cr, f.px(points[i].x()), f.py(points[i].y()));
    }
    cairo_close_path(cr);
}

// The ellipse filled lightly and outlined in its colour.
void drawEllipse(cairo_t *cr, const Frame &f, const PlotData::Ellipse &e)
{
    ellipsePath(cr, f, e);
    cairo_set_source_rgba(cr, kEllipseColour[0], kEllipseColour[1], kEllipseColour[2], 0.15);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, kEllipseColour[0], kEllipseColour[1], kEllipseColour[2]);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The ellipse's bounding box at the chart's scale, in pixels.
QSizeF ellipsePixels(const Frame &f, const PlotData::Ellipse &e)
{
    const QPointF extent = PlotLayout::ellipseExtent(e.major, e.minor, e.angle);
    return QSizeF(2.0 * extent.x() * (f.right - f.left) / (f.x1 - f.x0),
                  2.0 * extent.y() * (f.bottom - f.top) / (f.y1 - f.y0));
}

// The place of the ellipse's legend: the plot area's top right corner.
constexpr double kLegendGlyph = 22.0;
QRectF ellipseLegendBox(cairo_t *cr, const Frame &f, const QString &legend, bool drawn)
{
    const double glyph = drawn ? kLegendGlyph : 0.0;
    const QRectF label = textBox(cr, 0, 0, legend, 10);
    return QRectF(f.right - label.width() - glyph - 14, f.top + 6, label.width() + glyph + 10, 20);
}

// The legend of the ellipse (the key only when one is drawn).
void drawEllipseLegend(cairo_t *cr, const QRectF &box, const QString &legend, bool drawn)
{
    const double glyph = drawn ? kLegendGlyph : 0.0;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    if (drawn) {
        // A small ellipse as the legend's key.
        cairo_save(cr);
        cairo_translate(cr, box.x() + 13, box.center().y());
        cairo_scale(cr, 8, 5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, kEllipseColour[0], kEllipseColour[1], kEllipseColour[2], 0.15);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, kEllipseColour[0], kEllipseColour[1], kEllipseColour[2]);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, box.x() + 5 + glyph, box.center().y(), legend, 10, 0.0, 0.5);
}

// An inset that zooms onto an ellipse too small to see at the chart's
// scale: a square about the estimate, a nice half-width (1, 2 or 5 times a
// power of ten) a little wider than the ellipse, the same scale on both
// axes, with its zoom factor and a scale bar; placed in a corner of the
// plot area that none of the obstacles (the loci, the labels, the points)
// takes, and tied to the sample's point by a thin line.
void drawEllipseInset(cairo_t *cr, const Frame &f, const PlotData::Ellipse &e, const QPointF &sample,
                      const QVector<QRectF> &obstacles, double top)
{
    const QPointF extent = PlotLayout::ellipseExtent(e.major, e.minor, e.angle);
    const double half = PlotLayout::tickStep(1.3 * std::max(extent.x(), extent.y()), 1);
    if (!(half > 0.0))
        return;
    const double margin = 6.0;
    const QVector<QRectF> corners{
        QRectF(f.right - kInsetSize - margin, top + margin, kInsetSize, kInsetSize),
        QRectF(f.right - kInsetSize - margin, f.bottom - kInsetSize - margin, kInsetSize, kInsetSize),
        QRectF(f.left + margin, f.bottom - kInsetSize - margin, kInsetSize, kInsetSize),
        QRectF(f.left + margin, top + margin, kInsetSize, kInsetSize)};
    const QRectF box = corners[std::max(0, PlotLayout::placeLabel(corners, obstacles))];
    // The line from the point to the inset's nearest corner.
    const QPointF ends[4] = {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()};
    QPointF nearest = ends[0];
    for (const QPointF &c : ends)
        if (std::hypot(c.x() - sample.x(), c.y() - sample.y())
            < std::hypot(nearest.x() - sample.x(), nearest.y() - sample.y()))
            nearest = c;
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, sample.x(), sample.y());
    cairo_line_to(cr, nearest.x(), nearest.y());
    cairo_stroke(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    cairo_stroke(cr);
    const Frame zoom{box.left(),          box.top(),           box.right(),         box.bottom(),
                     e.centre.x() - half, e.centre.x() + half, e.centre.y() - half, e.centre.y() + half};
    cairo_save(cr);
    cairo_rectangle(cr, box.x(), box.y(), box.width(), box.height());
    cairo_clip(cr);
    // Cross hairs through the estimate.
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, box.left(), zoom.py(e.centre.y()));
    cairo_line_to(cr, box.right(), zoom.py(e.centre.y()));
    cairo_move_to(cr, zoom.px(e.centre.x()), box.top());
    cairo_line_to(cr, zoom.px(e.centre.x()), box.bottom());
    cairo_stroke(cr);
    drawEllipse(cr, zoom, e);
    cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
    cairo_arc(cr, zoom.px(e.centre.x()), zoom.py(e.centre.y()), 2.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    // The zoom against the chart's horizontal scale, and a bar of a nice
    // length in the diagram's units.
    const double factor = (box.width() / (2.0 * half)) / ((f.right - f.left) / (f.x1 - f.x0));
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, box.left() + 5, box.top() + 13,
         QStringLiteral("zoom ×%1")
             .arg(factor >= 10.0 ? QString::number(std::round(factor), 'f', 0) : QString::number(factor, 'f', 1)),
         9);
    const double bar = PlotLayout::tickStep(2.0 * half, 4);
    const double barPixels = bar * box.width() / (2.0 * half);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, box.left() + 6, box.bottom() - 8);
    cairo_line_to(cr, box.left() + 6 + barPixels, box.bottom() - 8);
    cairo_stroke(cr);
    text(cr, box.left() + 6, box.bottom() - 12, PlotLayout::tickLabel(bar, bar, bar), 9);
}

void drawDiagram(cairo_t *cr, const Chart &chart, const PlotData &p, bool upvp)
{
    const Frame f = upvp ? frameFor(chart.width, chart.height, 0.0, 0.65, 0.0, 0.6)
                         : frameFor(chart.width, chart.height, 0.0, 0.8, 0.0, 0.9);
    background(cr);
    axes(cr, f, chart.title, upvp ? QStringLiteral("u'") : QStringLiteral("x"),
         upvp ? QStringLiteral("v'") : QStringLiteral("y"));
    const auto map = [upvp](const QPointF &uv) { return upvp ? CIE::uv_to_upvp(uv) : CIE::uv_to_xy(uv); };
    // Spectral locus 380-700 nm closed by the purple line, coloured by wavelength.
    const QVector<QPointF> locus = CIE::CIEPoints(upvp ? CIE1976upvp : CIE1931xy);
    const int first = 380 - 360;
    const int last = 700 - 360;
    cairo_set_line_width(cr, 2.5);
    for (int i = first; i < last && i + 1 < locus.size(); ++i) {
        setWavelengthColour(cr, 360 + i + 0.5);
        cairo_move_to(cr, f.px(locus[i].x()), f.py(locus[i].y()));
        cairo_line_to(cr, f.px(locus[i + 1].x()), f.py(locus[i + 1].y()));
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.6, 0.2, 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, f.px(locus[last].x()), f.py(locus[last].y()));
    cairo_line_to(cr, f.px(locus[first].x()), f.py(locus[first].y()));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    for (int w : {460, 480, 500, 520, 540, 560, 580, 600, 620}) {
        const QPointF q = locus[w - 360];
        text(cr, f.px(q.x()) + 5, f.py(q.y()), QString::number(w), 9, 0.0, 0.5);
    }
    // Planckian locus 1000-25000 K, and isotemperature lines at Duv ±0.02.
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1.2);
    for (int k = 0; k <= 200; ++k) {
        const double T = 1000.0 * std::pow(25.0, k / 200.0);
        const QPointF q = map(CIE::CCT_to_uv(T));
        if (k == 0)
            cairo_move_to(cr, f.px(q.x()), f.py(q.y()));
        else
            cairo_line_to(cr, f.px(q.x()), f.py(q.y()));
    }
    cairo_stroke(cr);
    // The sample's point and its label come first: the isotemperature labels
    // make way for them (a sample near 5000 K used to sit under "5000 K").
    QVector<QRectF> taken;
    QPointF sample;
    QString sampleText;
    QPointF sampleAnchor;
    double sampleAlign = 0.0;
    if (p.chromaticity) {
        const QPointF s = upvp ? p.upvp : p.xy;
        sample = QPointF(f.px(s.x()), f.py(s.y()));
        taken << QRectF(sample.x() - 6, sample.y() - 6, 12, 12);
        sampleText = upvp ? QStringLiteral("u' %1, v' %2").arg(s.x(), 0, 'f', 4).arg(s.y(), 0, 'f', 4)
                          : QStringLiteral("x %1, y %2").arg(s.x(), 0, 'f', 4).arg(s.y(), 0, 'f', 4);
        // Right of the point, above right, left, below left.
        const QVector<QPointF> anchors{sample + QPointF(8, 4), sample + QPointF(8, -10), sample + QPointF(-8, 4),
                                       sample + QPointF(-8, 18)};
        QVector<QRectF> places;
        for (int i = 0; i < anchors.size(); ++i)
            places << textBox(cr, anchors[i].x(), anchors[i].y(), sampleText, 10, i < 2 ? 0.0 : 1.0);
        const int place = std::max(0, PlotLayout::placeLabel(places, taken));
        sampleAnchor = anchors[place];
        sampleAlign = place < 2 ? 0.0 : 1.0;
        taken << places[place].adjusted(-2, -2, 2, 2);
    }
    if (p.whiteXy.x() > 0.0) {
        const QPointF w = upvp ? CIE::xy_to_upvp(p.whiteXy) : p.whiteXy;
        taken << QRectF(f.px(w.x()) - 4, f.py(w.y()) - 4, 8, 8);
    }
    // An ellipse that is a point to rounding (a common factor moves no
    // chromaticity) is said so in the legend, not zoomed into.
    const PlotData::Ellipse &ellipse = upvp ? p.upvpEllipse : p.xyEllipse;
    const bool spread = ellipse.valid
        && ellipse.major > 1e-9 * (std::fabs(ellipse.centre.x()) + std::fabs(ellipse.centre.y()));
    const bool legend = p.chromaticity && !p.ellipseLegend.isEmpty();
    const QString legendText = ellipse.valid && !spread ? p.ellipseLegend + QStringLiteral(": a point, no spread")
                                                        : p.ellipseLegend;
    const QRectF legendBox = legend ? ellipseLegendBox(cr, f, legendText, spread) : QRectF();
    if (legend)
        taken << legendBox;
    cairo_set_line_width(cr, 0.8);
    for (double T : {1500.0, 2000.0, 2500.0, 3000.0, 4000.0, 5000.0, 6500.0, 10000.0}) {
        const QPointF a = map(isotemperaturePoint(T, -0.02));
        const QPointF b = map(isotemperaturePoint(T, 0.02));
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, f.px(a.x()), f.py(a.y()));
        cairo_line_to(cr, f.px(b.x()), f.py(b.y()));
        cairo_stroke(cr);
        if (!(T <= 2000.0 || T == 3000.0 || T == 5000.0 || T == 10000.0))
            continue;
        // Beside the line's upper end, else beside its lower end, else none.
        const QString label = QStringLiteral("%1 K").arg(T);
        const QVector<QPointF> anchors{QPointF(f.px(b.x()) + 2, f.py(b.y()) - 2),
                                       QPointF(f.px(a.x()) + 2, f.py(a.y()) + 8)};
        const QVector<QRectF> places{textBox(cr, anchors[0].x(), anchors[0].y(), label, 8),
                                     textBox(cr, anchors[1].x(), anchors[1].y(), label, 8)};
        const int place = PlotLayout::placeLabel(places, taken);
        if (place < 0)
            continue;
        text(cr, anchors[place].x(), anchors[place].y(), label, 8);
        taken << places[place];
    }
    // The white point of the dominant wavelength and the sample.
    if (p.whiteXy.x() > 0.0) {
        const QPointF w = upvp ? CIE::xy_to_upvp(p.whiteXy) : p.whiteXy;
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        cairo_rectangle(cr, f.px(w.x()) - 3, f.py(w.y()) - 3, 6, 6);
        cairo_stroke(cr);
    }
    if (p.chromaticity && spread)
        drawEllipse(cr, f, ellipse);
    if (p.chromaticity) {
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        cairo_arc(cr, sample.x(), sample.y(), 5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, sampleAnchor.x(), sampleAnchor.y(), sampleText, 10, sampleAlign);
    }
    if (!legend)
        return;
    // The legend, and the inset where the ellipse is too small to see; the
    // inset makes way for the loci, the labels and the points.
    drawEllipseLegend(cr, legendBox, legendText, spread);
    const QSizeF size = spread ? ellipsePixels(f, ellipse) : QSizeF();
    if (spread && std::max(size.width(), size.height()) < kSmallEllipsePixels) {
        QVector<QRectF> obstacles = taken;
        for (int i = first; i <= last && i < locus.size(); ++i)
            obstacles << QRectF(f.px(locus[i].x()) - 1, f.py(locus[i].y()) - 1, 2, 2);
        for (int k = 0; k <= 20; ++k) {
            const QPointF q = locus[first] + (locus[last] - locus[first]) * (k / 20.0);
            obstacles << QRectF(f.px(q.x()) - 1, f.py(q.y()) - 1, 2, 2);
        }
        drawEllipseInset(cr, f, ellipse, sample, obstacles, legendBox.bottom());
    }
}

void drawCri(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    double lo = 0.0;
    for (double r : p.cri)
        lo = std::min(lo, std::floor(r / 20.0) * 20.0);
    const Frame f = frameFor(chart.width, chart.height, 0.0, p.cri.size(), lo, 100.0);
    background(cr);
    axes(cr, f, chart.title, QStringLiteral("test colour sample"), QStringLiteral("special index Ri"), false, false);
    // CIE 13.3 test colour samples, roughly as they look under daylight.
    static const double colours[14][3] = {
        {0.77, 0.55, 0.53}, {0.69, 0.63, 0.40}, {0.53, 0.65, 0.33}, {0.38, 0.65, 0.51}, {0.42, 0.63, 0.69},
        {0.45, 0.53, 0.78}, {0.63, 0.50, 0.75}, {0.75, 0.51, 0.67}, {0.78, 0.10, 0.15}, {0.95, 0.82, 0.10},
        {0.20, 0.50, 0.30}, {0.10, 0.25, 0.60}, {0.95, 0.80, 0.70}, {0.35, 0.40, 0.20}};
    for (int i = 0; i < p.cri.size(); ++i) {
        const double x0 = f.px(i + 0.15);
        const double x1 = f.px(i + 0.85);
        const double y0 = f.py(0.0);
        const double y1 = f.py(p.cri[i]);
        cairo_set_source_rgb(cr, colours[i % 14][0], colours[i % 14][1], colours[i % 14][2]);
        cairo_rectangle(cr, x0, std::min(y0, y1), x1 - x0, std::fabs(y1 - y0));
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, (x0 + x1) / 2, f.bottom + 14, QStringLiteral("R%1").arg(i + 1), 9, 0.5, 0.0);
        text(cr, (x0 + x1) / 2, std::min(y0, y1) - 4, QString::number(p.cri[i], 'f', 0), 9, 0.5, 0.0);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, f.left, f.py(0.0));
    cairo_line_to(cr, f.right, f.py(0.0));
    cairo_stroke(cr);
    text(cr, f.right, 20, QStringLiteral("Ra %1").arg(p.ra, 0, 'f', 1), 12, 1.0, 0.0);
}

// The TM-30-20 colour vector graphic: the reference's 16 bin averages put
// on the unit circle at each bin's centre angle, each test average moved
// from there by its shift over the reference chroma (the normalisation of
// TM-30-20), with the arrows of the shifts.
void drawTm30(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    background(cr);
    const double cx = chart.width / 2.0, cy = chart.height / 2.0 + 10.0;
    const double radius = std::min(chart.width, chart.height) * 0.34;
    const int bins = p.tm30Reference.size();
    const double step = 2.0 * M_PI / bins;
    // The hue bins as coloured sectors, the unit circle as the reference.
    for (int j = 0; j < bins; ++j) {
        const double h = (j + 0.5) * step;
        cairo_set_source_rgba(cr, 0.5 + 0.4 * std::cos(h), 0.5 + 0.4 * std::cos(h - 2.1), 0.5 + 0.4 * std::cos(h + 2.1),
                              0.25);
        cairo_move_to(cr, cx, cy);
        cairo_arc_negative(cr, cx, cy, 1.3 * radius, -j * step, -(j + 1) * step);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1.5);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_stroke(cr);
    QVector<QPointF> test;
    for (int j = 0; j < bins; ++j) {
        const QPointF r = p.tm30Reference[j];
        const QPointF t = p.tm30Test.value(j);
        const double cr0 = std::hypot(r.x(), r.y());
        const double h = (j + 0.5) * step;
        const QPointF onCircle(std::cos(h), std::sin(h));
        const QPointF shifted = onCircle + (t - r) / (cr0 > 0 ? cr0 : 1.0);
        test << shifted;
        // b' points up: the picture's y runs down.
        cairo_set_source_rgb(cr, 0.6, 0.1, 0.1);
        cairo_move_to(cr, cx + radius * onCircle.x(), cy - radius * onCircle.y());
        cairo_line_to(cr, cx + radius * shifted.x(), cy - radius * shifted.y());
        cairo_stroke(cr);
        cairo_arc(cr, cx + radius * shifted.x(), cy - radius * shifted.y(), 3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    for (int j = 0; j <= bins; ++j) {
        const QPointF &q = test[j % bins];
        if (j == 0)
            cairo_move_to(cr, cx + radius * q.x(), cy - radius * q.y());
        else
            cairo_line_to(cr, cx + radius * q.x(), cy - radius * q.y());
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, 18, 24, chart.title, 13, 0.0, 0.0);
    text(cr, chart.width - 18, 24, QStringLiteral("Rf %1  Rg %2").arg(p.rf, 0, 'f', 1).arg(p.rg, 0, 'f', 1), 12, 1.0,
         0.0);
}

// The five α-opic daylight efficacy ratios, beside the ratio 1 of CIE D65.
void drawAlphaOpic(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    double hi = 1.2;
    double lo = 0.0;
    for (double r : p.alphaOpicRatios) {
        hi = std::max(hi, std::ceil(r * 5.0 + 0.5) / 5.0);
        lo = std::min(lo, std::floor(r * 5.0) / 5.0);
    }
    const Frame f = frameFor(chart.width, chart.height, 0.0, p.alphaOpicRatios.size(), lo, hi);
    background(cr);
    axes(cr, f, chart.title, QStringLiteral("α-opic quantity"), QStringLiteral("daylight efficacy ratio DER"), false,
         false);
    // Roughly the colour of each photoreceptor's peak sensitivity.
    static const double colours[5][3] = {
        {0.45, 0.35, 0.85}, {0.30, 0.70, 0.35}, {0.85, 0.40, 0.25}, {0.45, 0.55, 0.60}, {0.20, 0.65, 0.80}};
    static const char *const labels[5] = {"s-cone", "m-cone", "l-cone", "rhodopic", "melanopic"};
    for (int i = 0; i < p.alphaOpicRatios.size() && i < 5; ++i) {
        const double x0 = f.px(i + 0.2);
        const double x1 = f.px(i + 0.8);
        const double y0 = f.py(0.0);
        const double y1 = f.py(p.alphaOpicRatios[i]);
        cairo_set_source_rgb(cr, colours[i][0], colours[i][1], colours[i][2]);
        cairo_rectangle(cr, x0, std::min(y0, y1), x1 - x0, std::fabs(y1 - y0));
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, (x0 + x1) / 2, f.bottom + 14, QString::fromLatin1(labels[i]), 10, 0.5, 0.0);
        text(cr, (x0 + x1) / 2, std::min(y0, y1) - 4, QString::number(p.alphaOpicRatios[i], 'f', 3), 10, 0.5, 0.0);
    }
    const double dashes[] = {4.0, 3.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_move_to(cr, f.left, f.py(1.0));
    cairo_line_to(cr, f.right, f.py(1.0));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    text(cr, f.right - 4, f.py(1.0) - 4, QStringLiteral("D65"), 10, 1.0, 0.0);
}

// The range of a waveform's finite levels with a margin of 5 %.
PlotLayout::Range levelRange(const QVector<double> &values)
{
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    for (double v : values) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    return PlotLayout::paddedRange(lo, hi, 0.05);
}

void drawFlicker(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    const int n = p.waveform.size();
    QVector<double> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = i / p.rate;
    const PlotLayout::Range level = levelRange(p.waveform);
    // Two panels: the waveform above, the amplitude spectrum below.
    const int half = chart.height / 2;
    background(cr);
    cairo_save(cr);
    Frame top = frameFor(chart.width, half, 0.0, t.value(n - 1), level.lo, level.hi);
    axes(cr, top, chart.title, QStringLiteral("time (s)"), QStringLiteral("level"));
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.7);
    drawSeries(cr, top, t, p.waveform);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, half);
    // Bins 1 ... up to ten flicker frequencies, the mean (bin 0) left out.
    const double fMax = p.flickerFrequency > 0
        ? std::min(p.frequencies.value(p.frequencies.size() - 1), 10.0 * p.flickerFrequency)
        : p.frequencies.value(p.frequencies.size() - 1);
    QVector<double> fx;
    QVector<double> fy;
    double aMax = 0.0;
    for (int i = 1; i < p.frequencies.size() && p.frequencies[i] <= fMax; ++i) {
        fx << p.frequencies[i];
        fy << p.amplitudes.value(i);
        aMax = std::max(aMax, p.amplitudes.value(i));
    }
    Frame bottom = frameFor(chart.width, chart.height - half, 0.0, fMax, 0.0, aMax > 0 ? 1.05 * aMax : 1.0);
    axes(cr, bottom,
         p.flickerFrequency > 0
             ? QStringLiteral("amplitude spectrum (flicker frequency %1 Hz)").arg(p.flickerFrequency, 0, 'f', 2)
             : QStringLiteral("amplitude spectrum (no modulation)"),
         QStringLiteral("frequency (Hz)"), QStringLiteral("amplitude"));
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.7);
    drawSeries(cr, bottom, fx, fy);
    cairo_restore(cr);
}


// A dashed horizontal line from x0 to x1 at level y.
void dashedLevel(cairo_t *cr, const Frame &f, double x0, double x1, double y)
{
    const double dashes[] = {5.0, 3.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_move_to(cr, f.px(x0), f.py(y));
    cairo_line_to(cr, f.px(x1), f.py(y));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
}

// A vertical mark at time t between the levels y0 and y1.
void timeMark(cairo_t *cr, const Frame &f, double t, double y0, double y1)
{
    cairo_move_to(cr, f.px(t), f.py(y0));
    cairo_line_to(cr, f.px(t), f.py(y1));
    cairo_stroke(cr);
}

// The response waveform with each step's 10 % and 90 % levels (dashed, over
// the step's zone) and the crossings that start and end its rise (green)
// and its fall (red), each edge's time written beside it.
void drawResponse(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    const int n = p.response.size();
    QVector<double> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = i / p.rate;
    const PlotLayout::Range level = levelRange(p.response);
    const Frame f = frameFor(chart.width, chart.height, 0.0, t.value(n - 1), level.lo, level.hi);
    background(cr);
    axes(cr, f, chart.title, QStringLiteral("time (s)"), QStringLiteral("level"));
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.7);
    drawSeries(cr, f, t, p.response);
    cairo_set_line_width(cr, 1.0);
    for (int k = 0; k < p.steps.size(); ++k) {
        const PlotData::Step &step = p.steps[k];
        const double x0 = std::max(step.startTime, f.x0);
        const double x1 = std::min(step.endTime > step.startTime ? step.endTime : f.x1, f.x1);
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        dashedLevel(cr, f, x0, x1, step.lowLevel);
        dashedLevel(cr, f, x0, x1, step.highLevel);
        text(cr, f.px(x1) - 2, f.py(step.lowLevel) - 3, QStringLiteral("10 %"), 8, 1.0, 0.0);
        text(cr, f.px(x1) - 2, f.py(step.highLevel) - 3, QStringLiteral("90 %"), 8, 1.0, 0.0);
        const double y0 = step.lowLevel - 0.04 * (f.y1 - f.y0);
        const double y1 = step.highLevel + 0.04 * (f.y1 - f.y0);
        if (step.riseLowTime >= 0 && step.riseHighTime >= 0) {
            cairo_set_source_rgb(cr, 0.1, 0.55, 0.2);
            timeMark(cr, f, step.riseLowTime, y0, y1);
            timeMark(cr, f, step.riseHighTime, y0, y1);
            text(cr, f.px(step.riseHighTime) + 4, f.py(y1) + 10,
                 QStringLiteral("rise %1 ms").arg((step.riseHighTime - step.riseLowTime) * 1e3, 0, 'f', 3), 9);
        }
        if (step.fallHighTime >= 0 && step.fallLowTime >= 0) {
            cairo_set_source_rgb(cr, 0.75, 0.15, 0.1);
            timeMark(cr, f, step.fallHighTime, y0, y1);
            timeMark(cr, f, step.fallLowTime, y0, y1);
            const QString fall =
                QStringLiteral("fall %1 ms").arg((step.fallLowTime - step.fallHighTime) * 1e3, 0, 'f', 3);
            const bool roomRight = textBox(cr, f.px(step.fallLowTime) + 4, 0, fall, 9).right() < f.right - 2;
            text(cr, roomRight ? f.px(step.fallLowTime) + 4 : f.px(step.fallHighTime) - 4, f.py(y0) - 4, fall, 9,
                 roomRight ? 0.0 : 1.0);
        }
    }
}

// The gray ramp: each channel's output above black over its brightest, at
// each drive level, with the fitted power law (the least-squares line of
// the log-log fit, through the measured points) and its gamma.
void drawGamma(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    const Frame f = frameFor(chart.width, chart.height, 0.0, 1.0, 0.0, 1.0);
    background(cr);
    axes(cr, f, chart.title, QStringLiteral("drive level (fraction of 255)"),
         QStringLiteral("output above black (of the brightest)"));
    static const double colours[3][3] = {{0.8, 0.15, 0.1}, {0.1, 0.55, 0.2}, {0.15, 0.3, 0.8}};
    static const char *const names[3] = {"X", "Y", "Z"};
    for (int c = 0; c < 3; ++c) {
        const QVector<double> &out = p.rampOutputs[c];
        cairo_set_source_rgb(cr, colours[c][0], colours[c][1], colours[c][2]);
        for (int i = 0; i < out.size() && i < p.rampLevels.size(); ++i) {
            if (!std::isfinite(out[i]))
                continue;
            cairo_arc(cr, f.px(p.rampLevels[i]), f.py(out[i]), 3.0, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        const double g = p.rampGamma[c];
        QString legend = QStringLiteral("%1: no gamma").arg(QLatin1String(names[c]));
        if (std::isfinite(g) && g > 0) {
            // The intercept of the fit's line in log-log coordinates.
            double sum = 0.0;
            int count = 0;
            for (int i = 0; i < out.size() && i < p.rampLevels.size(); ++i) {
                if (out[i] > 0 && p.rampLevels[i] > 0) {
                    sum += std::log10(out[i]) - g * std::log10(p.rampLevels[i]);
                    ++count;
                }
            }
            const double scale = count > 0 ? std::pow(10.0, sum / count) : 1.0;
            cairo_set_line_width(cr, 1.4);
            for (int k = 0; k <= 100; ++k) {
                const double x = k / 100.0;
                const double y = std::min(scale * std::pow(x, g), 1.05);
                if (k == 0)
                    cairo_move_to(cr, f.px(x), f.py(y));
                else
                    cairo_line_to(cr, f.px(x), f.py(y));
            }
            cairo_stroke(cr);
            legend = QStringLiteral("%1: gamma %2").arg(QLatin1String(names[c])).arg(g, 0, 'f', 3);
        }
        cairo_rectangle(cr, f.left + 12, f.top + 12 + 16 * c, 10, 10);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, f.left + 28, f.top + 21 + 16 * c, legend, 10);
    }
}

// The IEEE 1789-2015 risk chart: modulation (percent) against frequency on
// logarithmic axes, the no-observable-effect region (Recommended Practice 2)
// green, the low-risk region (Recommended Practice 1) yellow, above it red;
// the waveform's fundamental and significant harmonics as points.
void drawIeee1789(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    double modLo = 0.01;
    double modHi = 100.0;
    for (const QPointF &c : p.ieee1789Components) {
        if (c.y() > 0) {
            modLo = std::min(modLo, std::pow(10.0, std::floor(std::log10(c.y()))));
            modHi = std::max(modHi, std::pow(10.0, std::ceil(std::log10(c.y()))));
        }
    }
    Frame f = frameFor(chart.width, chart.height, 1.0, 10000.0, modLo, modHi);
    f.x0 = 1.0;
    f.x1 = 10000.0;
    f.y0 = modLo;
    f.y1 = modHi;
    f.logX = true;
    f.logY = true;
    background(cr);
    // A region from the bottom (or from a lower limit) up to a limit; an
    // infinite limit is the top of the chart.
    const auto region = [&](double (*upper)(double), double (*lower)(double), double r, double g, double b) {
        cairo_set_source_rgb(cr, r, g, b);
        const int steps = 400;
        for (int k = 0; k <= steps; ++k) {
            const double freq = std::pow(10.0, 4.0 * k / steps);
            const double y = std::min(upper ? upper(freq) : HUGE_VAL, f.y1);
            if (k == 0)
                cairo_move_to(cr, f.px(freq), f.py(std::max(y, f.y0)));
            else
                cairo_line_to(cr, f.px(freq), f.py(std::max(y, f.y0)));
        }
        for (int k = steps; k >= 0; --k) {
            const double freq = std::pow(10.0, 4.0 * k / steps);
            const double y = lower ? std::min(lower(freq), f.y1) : f.y0;
            cairo_line_to(cr, f.px(freq), f.py(std::max(y, f.y0)));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    region(nullptr, &FlickerStandards::ieee1789LowRiskLimit, 0.98, 0.80, 0.78);
    region(&FlickerStandards::ieee1789LowRiskLimit, &FlickerStandards::ieee1789NoEffectLimit, 0.99, 0.93, 0.65);
    region(&FlickerStandards::ieee1789NoEffectLimit, nullptr, 0.78, 0.92, 0.78);
    axes(cr, f, chart.title, QStringLiteral("frequency (Hz)"), QStringLiteral("modulation Mod% (%)"));
    // The legend, in the corner the regions leave free of components (the
    // top left lies above every limit).
    static const struct {
        double r, g, b;
        const char *name;
    } legend[] = {{0.98, 0.80, 0.78, "above low risk"},
                  {0.99, 0.93, 0.65, "low risk (Recommended Practice 1)"},
                  {0.78, 0.92, 0.78, "no observable effect (Recommended Practice 2)"}};
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, f.left + 8, f.top + 8, 262, 58);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_set_source_rgb(cr, legend[i].r, legend[i].g, legend[i].b);
        cairo_rectangle(cr, f.left + 14, f.top + 14 + 16 * i, 12, 11);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, f.left + 32, f.top + 24 + 16 * i, QString::fromLatin1(legend[i].name), 10);
    }
    for (int i = 0; i < p.ieee1789Components.size(); ++i) {
        const QPointF &c = p.ieee1789Components[i];
        if (!(c.x() >= f.x0 && c.x() <= f.x1))
            continue;
        const double y = std::max(c.y(), f.y0);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_arc(cr, f.px(c.x()), f.py(y), i == 0 ? 5.0 : 3.5, 0, 2 * M_PI);
        cairo_fill(cr);
        if (i == 0)
            text(cr, f.px(c.x()) + 8, f.py(y) + 4,
                 QStringLiteral("%1 Hz, %2 %").arg(c.x(), 0, 'f', 1).arg(c.y(), 0, 'f', 2), 10);
    }
}

// The grating's first-order wavelength on each pixel above, its dispersion
// below; gaps where no first-order wavelength reaches a pixel.
void drawGrating(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    const QVector<double> &x = p.gratingPixels;
    const int half = chart.height / 2;
    background(cr);
    const PlotLayout::Range wavelengths = levelRange(p.gratingWavelengths);
    const Frame top = frameFor(chart.width, half, x.value(0), x.value(x.size() - 1), wavelengths.lo, wavelengths.hi);
    axes(cr, top, chart.title, QStringLiteral("pixel"), QStringLiteral("wavelength (nm)"));
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.7);
    drawSeries(cr, top, x, p.gratingWavelengths);
    cairo_save(cr);
    cairo_translate(cr, 0, half);
    const PlotLayout::Range dispersion = levelRange(p.gratingDispersions);
    const Frame bottom = frameFor(chart.width, chart.height - half, x.value(0), x.value(x.size() - 1), dispersion.lo,
                                  dispersion.hi);
    axes(cr, bottom, QStringLiteral("dispersion"), QStringLiteral("pixel"), QStringLiteral("dispersion (nm/pixel)"));
    cairo_set_source_rgb(cr, 0.7, 0.3, 0.1);
    drawSeries(cr, bottom, x, p.gratingDispersions);
    cairo_restore(cr);
}

// The residual of every line of a wavelength fit (fitted minus reference
// wavelength) by its pixel, about the zero line.
void drawWavelengthFit(cairo_t *cr, const Chart &chart, const PlotData &p)
{
    const QVector<double> &x = p.wavelengthFitPixels;
    const QVector<double> &y = p.wavelengthFitResiduals;
    double lo = 0.0, hi = 0.0, left = x.value(0), right = x.value(0);
    for (int i = 0; i < x.size(); ++i) {
        lo = std::min(lo, y[i]);
        hi = std::max(hi, y[i]);
        left = std::min(left, x[i]);
        right = std::max(right, x[i]);
    }
    const double margin = std::max(1e-4, 0.15 * (hi - lo));
    const double span = std::max(1.0, 0.05 * (right - left));
    background(cr);
    const Frame f = frameFor(chart.width, chart.height, left - span, right + span, lo - margin, hi + margin);
    axes(cr, f, chart.title, QStringLiteral("pixel"), QStringLiteral("residual (nm)"));
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, f.px(f.x0), f.py(0.0));
    cairo_line_to(cr, f.px(f.x1), f.py(0.0));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.7);
    for (int i = 0; i < x.size(); ++i) {
        cairo_arc(cr, f.px(x[i]), f.py(y[i]), 4.0, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

} // namespace

QList<Chart> chartsOf(const InputReport &r)
{
    QList<Chart> charts;
    const PlotData *p = &r.plot;
    if (p->spectrum.isValid()) {
        Chart c;
        c.key = QStringLiteral("spectrum");
        c.title = QStringLiteral("spectrum: %1").arg(r.name);
        c.draw = [c, p](void *cr) { drawSpectrum(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (p->chromaticity) {
        for (bool upvp : {false, true}) {
            Chart c;
            c.key = upvp ? QStringLiteral("cie1976-upvp") : QStringLiteral("cie1931-xy");
            c.title = upvp ? QStringLiteral("CIE 1976 u'v' diagram") : QStringLiteral("CIE 1931 xy diagram");
            c.width = 520;
            c.height = 520;
            c.draw = [c, p, upvp](void *cr) { drawDiagram(static_cast<cairo_t *>(cr), c, *p, upvp); };
            charts << c;
        }
    }
    if (!p->cri.isEmpty()) {
        Chart c;
        c.key = QStringLiteral("cri");
        c.title = QStringLiteral("colour rendering: R1-R14");
        c.draw = [c, p](void *cr) { drawCri(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (p->tm30Reference.size() == 16 && p->tm30Test.size() == 16) {
        Chart c;
        c.key = QStringLiteral("tm30");
        c.title = QStringLiteral("TM-30 colour vector graphic");
        c.width = 520;
        c.height = 540;
        c.draw = [c, p](void *cr) { drawTm30(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (!p->alphaOpicRatios.isEmpty()) {
        Chart c;
        c.key = QStringLiteral("alpha-opic");
        c.title = QStringLiteral("α-opic daylight efficacy ratios (CIE S 026)");
        c.draw = [c, p](void *cr) { drawAlphaOpic(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (p->waveform.size() >= 2 && p->rate > 0) {
        Chart c;
        c.key = QStringLiteral("flicker");
        c.title = QStringLiteral("waveform: %1").arg(r.name);
        c.height = 560;
        c.draw = [c, p](void *cr) { drawFlicker(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (!p->ieee1789Components.isEmpty()) {
        Chart c;
        c.key = QStringLiteral("ieee1789");
        c.title = QStringLiteral("IEEE 1789-2015 flicker risk");
        c.height = 440;
        c.draw = [c, p](void *cr) { drawIeee1789(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (p->response.size() >= 2 && p->rate > 0) {
        Chart c;
        c.key = QStringLiteral("response");
        c.title = QStringLiteral("response: %1").arg(r.name);
        c.draw = [c, p](void *cr) { drawResponse(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (!p->rampLevels.isEmpty()) {
        Chart c;
        c.key = QStringLiteral("gamma");
        c.title = QStringLiteral("display gamma: gray ramp and fitted curves");
        c.width = 560;
        c.height = 480;
        c.draw = [c, p](void *cr) { drawGamma(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (!p->wavelengthFitPixels.isEmpty()) {
        Chart c;
        c.key = QStringLiteral("wavelength-fit");
        c.title = QStringLiteral("wavelength fit: residual of each lamp line");
        c.draw = [c, p](void *cr) { drawWavelengthFit(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    if (p->gratingPixels.size() >= 2) {
        Chart c;
        c.key = QStringLiteral("grating");
        c.title = QStringLiteral("grating: first-order wavelength by pixel");
        c.height = 560;
        c.draw = [c, p](void *cr) { drawGrating(static_cast<cairo_t *>(cr), c, *p); };
        charts << c;
    }
    return charts;
}

#endif // LUMETRA_HAVE_CAIRO
