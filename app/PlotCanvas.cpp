#include "PlotCanvas.h"

#include "PlotLayout.h"

#ifdef LUMETRA_HAVE_CAIRO

#include <lumetra/colorimetry/ColorSpectrum.h>

#include <algorithm>
#include <cmath>

using Lumetra::ColorSpectrum;

namespace Canvas {

Frame frameFor(int width, int height, double x0, double x1, double y0, double y1)
{
    const PlotLayout::Range x = PlotLayout::paddedRange(x0, x1);
    const PlotLayout::Range y = PlotLayout::paddedRange(y0, y1);
    return Frame{74.0, 34.0, width - 18.0, height - 46.0, x.lo, x.hi, y.lo, y.hi};
}

void text(cairo_t *cr, double x, double y, const QString &s, double size, double alignX, double alignY)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    const QByteArray utf8 = s.toUtf8();
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.constData(), &e);
    cairo_move_to(cr, x - alignX * e.width - e.x_bearing, y + alignY * e.height);
    cairo_show_text(cr, utf8.constData());
}

QRectF textBox(cairo_t *cr, double x, double y, const QString &s, double size, double alignX, double alignY)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    const QByteArray utf8 = s.toUtf8();
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.constData(), &e);
    // text() puts the baseline at y + alignY * height.
    const double left = x - alignX * e.width;
    const double baseline = y + alignY * e.height;
    return QRectF(left, baseline + e.y_bearing, e.width, e.height);
}

void background(cairo_t *cr)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
}

void axes(cairo_t *cr, const Frame &f, const QString &title, const QString &xLabel, const QString &yLabel, bool grid,
          bool xTicks)
{
    cairo_set_line_width(cr, 1.0);
    const QVector<PlotLayout::Tick> xs = f.logX ? PlotLayout::decadeTicks(f.x0, f.x1)
                                                : PlotLayout::linearTicks(f.x0, f.x1, 8);
    const QVector<PlotLayout::Tick> ys = f.logY ? PlotLayout::decadeTicks(f.y0, f.y1)
                                                : PlotLayout::linearTicks(f.y0, f.y1, 6);
    for (const PlotLayout::Tick &t : xs) {
        if (!xTicks)
            break;
        if (grid) {
            cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
            cairo_move_to(cr, f.px(t.value), f.top);
            cairo_line_to(cr, f.px(t.value), f.bottom);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, f.px(t.value), f.bottom + 14, t.label, 10, 0.5, 0.0);
    }
    for (const PlotLayout::Tick &t : ys) {
        if (grid) {
            cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
            cairo_move_to(cr, f.left, f.py(t.value));
            cairo_line_to(cr, f.right, f.py(t.value));
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, f.left - 5, f.py(t.value), t.label, 9.5, 1.0, 0.5);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_rectangle(cr, f.left, f.top, f.right - f.left, f.bottom - f.top);
    cairo_stroke(cr);
    text(cr, (f.left + f.right) / 2, f.bottom + 34, xLabel, 11, 0.5, 0.0);
    cairo_save(cr);
    cairo_translate(cr, 12, (f.top + f.bottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, 0, 0, yLabel, 11, 0.5, 0.5);
    cairo_restore(cr);
    text(cr, f.left, 20, title, 13, 0.0, 0.0);
}

void setWavelengthColour(cairo_t *cr, double wavelength)
{
    int r = 0, g = 0, b = 0;
    ColorSpectrum::wavelengthToRGB(wavelength, &r, &g, &b);
    if (r == 0 && g == 0 && b == 0)
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75); // outside the visible range
    else
        cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

void drawSeries(cairo_t *cr, const Frame &f, const QVector<double> &x, const QVector<double> &y)
{
    cairo_set_line_width(cr, 1.0);
    const int columns = static_cast<int>(std::ceil(f.right - f.left));
    const int n = std::min(x.size(), y.size());
    if (n > 2 * columns && columns > 0) {
        // The envelope: one vertical stroke per pixel column from its lowest
        // to its highest value, joined to the next column.
        const PlotLayout::Envelope e = PlotLayout::envelope(x, y, f.x0, f.x1, columns);
        bool open = false;
        for (int c = 0; c < e.x.size(); ++c) {
            if (!std::isfinite(e.low[c])) {
                open = false;
                continue;
            }
            if (open)
                cairo_line_to(cr, f.px(e.x[c]), f.py(e.low[c]));
            else
                cairo_move_to(cr, f.px(e.x[c]), f.py(e.low[c]));
            cairo_line_to(cr, f.px(e.x[c]), f.py(e.high[c]));
            open = true;
        }
        cairo_stroke(cr);
        return;
    }
    bool open = false;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(y[i])) {
            open = false;
            continue;
        }
        if (open)
            cairo_line_to(cr, f.px(x[i]), f.py(y[i]));
        else
            cairo_move_to(cr, f.px(x[i]), f.py(y[i]));
        open = true;
    }
    cairo_stroke(cr);
}

} // namespace Canvas

#endif // LUMETRA_HAVE_CAIRO
