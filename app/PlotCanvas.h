#ifndef LUMETRA_APP_PLOTCANVAS_H
#define LUMETRA_APP_PLOTCANVAS_H

// The drawing steps the charts share (PlotCanvas.cpp): the plot area, the
// axes with their ticks and labels, text, a line series and the colour of a
// wavelength.

#ifdef LUMETRA_HAVE_CAIRO

#include <QRectF>
#include <QString>
#include <QVector>

#include <cmath>

#include <cairo.h>

namespace Canvas {

// Plot area inside a chart: margins for the axes' labels. A logarithmic
// axis maps the logarithms of its range (which must then be positive).
struct Frame {
    double left, top, right, bottom; // pixels
    double x0, x1, y0, y1;           // data range
    bool logX = false;
    bool logY = false;
    double px(double x) const
    {
        return logX ? left + std::log10(x / x0) / std::log10(x1 / x0) * (right - left)
                    : left + (x - x0) / (x1 - x0) * (right - left);
    }
    double py(double y) const
    {
        return logY ? bottom - std::log10(y / y0) / std::log10(y1 / y0) * (bottom - top)
                    : bottom - (y - y0) / (y1 - y0) * (bottom - top);
    }
};

// The frame of a chart's plot area for data from x0 to x1 and y0 to y1; a
// range that is empty, not finite or too narrow for the doubles is widened
// (PlotLayout::paddedRange).
Frame frameFor(int width, int height, double x0, double x1, double y0, double y1);

// Text at (x, y); alignX and alignY place it by fractions of its extent.
void text(cairo_t *cr, double x, double y, const QString &s, double size, double alignX = 0.0, double alignY = 0.0);

// The rectangle that text() with these arguments covers.
QRectF textBox(cairo_t *cr, double x, double y, const QString &s, double size, double alignX = 0.0,
               double alignY = 0.0);

void background(cairo_t *cr);

// The frame, its ticks (engineering notation, PlotLayout::linearTicks, or
// decades on a logarithmic axis) and its titles.
void axes(cairo_t *cr, const Frame &f, const QString &title, const QString &xLabel, const QString &yLabel,
          bool grid = true, bool xTicks = true);

// The source colour of a wavelength, grey outside the visible range.
void setWavelengthColour(cairo_t *cr, double wavelength);

// The series (x ascending, y) as one line in the current colour; a series
// of more points than the frame has pixel columns as its envelope, the
// lowest and highest value of each column.
void drawSeries(cairo_t *cr, const Frame &f, const QVector<double> &x, const QVector<double> &y);

} // namespace Canvas

#endif // LUMETRA_HAVE_CAIRO

#endif // LUMETRA_APP_PLOTCANVAS_H
