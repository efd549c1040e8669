#ifndef LUMETRA_APP_PLOTLAYOUT_H
#define LUMETRA_APP_PLOTLAYOUT_H

// The arithmetic of the charts' layout, apart from the drawing (so that it
// builds and is tested without cairo): the range an axis shows, its ticks
// with their labels in engineering notation, and where a label goes so that
// it does not cover a point or another label.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

namespace PlotLayout {

// The range an axis shows for data from lo to hi with a margin (a fraction
// of the span) on either side: finite, and wide enough to be divided into
// ticks, also for one value, for no finite value (0 ... 1) and for values
// near the ends of the double range.
struct Range {
    double lo = 0.0;
    double hi = 1.0;
};
Range paddedRange(double lo, double hi, double margin = 0.0);

// A "nice" tick step for a span: 1, 2 or 5 times a power of ten, about n
// ticks; 0 for a span that is not a positive finite number.
double tickStep(double span, int n);

struct Tick {
    double value;
    QString label;
};

// Ticks at the multiples of the nice step inside lo ... hi (about n of
// them, never more than 100). Their labels share one form: plain decimals
// for magnitudes from 0.001 to below 10 000, else engineering notation, the
// mantissa times a power of ten that is a multiple of three ("250×10⁻⁹",
// "1.5×10¹²"), with as many digits as the step needs.
QVector<Tick> linearTicks(double lo, double hi, int n);

// Ticks at the powers of ten inside lo ... hi (both > 0), labelled as
// linearTicks labels them.
QVector<Tick> decadeTicks(double lo, double hi);

// The label of value v among ticks step apart whose largest magnitude is
// largest.
QString tickLabel(double v, double step, double largest);

// The first of the candidate rectangles (in order of preference) that meets
// none of the obstacles; -1 when every candidate meets one.
int placeLabel(const QVector<QRectF> &candidates, const QVector<QRectF> &obstacles);

// A long series drawn one value per pixel column would be a solid block:
// the lowest and highest value of each of `columns` columns that x0 ... x1
// is divided into (x ascending), for the series' envelope. A column without
// a finite sample holds NaN.
struct Envelope {
    QVector<double> x; // the column's centre
    QVector<double> low;
    QVector<double> high;
};
Envelope envelope(const QVector<double> &x, const QVector<double> &y, double x0, double x1, int columns);

// An ellipse about centre with semi-axes major and minor, the major axis at
// angleDegrees from the first axis towards the second: n points round it,
// the first repeated at the end (a closed line); none for n < 3 or an axis
// that is negative or not finite.
QVector<QPointF> ellipsePoints(const QPointF &centre, double major, double minor, double angleDegrees, int n);

// The half-width (x) and half-height (y) of that ellipse's bounding box.
QPointF ellipseExtent(double major, double minor, double angleDegrees);

} // namespace PlotLayout

#endif // LUMETRA_APP_PLOTLAYOUT_H
