#include <lumetra/colorimetry/DominantWavelength.h>

#include <lumetra/colorimetry/CIE.h>

#include <QVector>

#include <cmath>
#include <limits>

namespace Lumetra {

namespace {

// The spectral locus is the CIE 1931 2° one at 1 nm: point i is 360 + i nm.
constexpr double kLocusFirstWavelength = 360.0;

// Sample and white point closer than this in both x and y (squared
// difference below 1e-8) coincide.
constexpr double kCoincidenceSquared = 1e-8;

constexpr double kPercent = 100.0;

// Rounding residue allowed above a purity of 100, in units of the last place.
constexpr double kPurityUlps = 8.0;

// The locus is the same for every object; it is derived once from the
// immutable standard tables (thread-safe initialisation).
const QVector<QPointF> &spectralLocus()
{
    static const QVector<QPointF> locus = CIE::CIEPoints(CIE1931xy);
    return locus;
}

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double length(const QPointF &a)
{
    // hypot does not overflow for coordinates above 1e154.
    return std::hypot(a.x(), a.y());
}

// A crossing of the line through the white point with a locus segment.
struct Crossing {
    QPointF point;
    int segment = 0;       // the segment runs from locus point segment to segment + 1
    double fraction = 0.0; // position of the crossing along the segment, 0 … 1
};

} // namespace

class DominantWavelengthPrivate
{
public:
    double whiteX = 0.0;
    double whiteY = 0.0;
    double x = 0.0;
    double y = 0.0;
    QPointF first;
    QPointF second;
    double purity = 0.0;
    double dominantWavelength = 0.0;
    bool complementary = false;
    ColorMatchingFunctionType type = CIE1931;
    // The defaults are the results for all-zero input (white point and
    // sample coincide), which a moved-from object reports.
    DominantWavelength::Error error = DominantWavelength::CoincidentPoints;

    void compute();

private:
    void clearResults(DominantWavelength::Error outcome)
    {
        first = QPointF();
        second = QPointF();
        purity = 0.0;
        dominantWavelength = 0.0;
        complementary = false;
        error = outcome;
    }
};

// The line from the white point W along d = S - W is intersected with the
// spectral locus, a polyline of 421 points, by the side test: the signed
// area c(P) = cross(d, P - W) changes sign between two neighbouring points
// where the line passes between them. The crossing is placed on the segment
// by the ratio of the two areas, which is exact for any direction: a
// vertical line (d.x = 0) or a vertical segment needs no slope. Zero counts
// as a positive side, so a line through a locus point is found once there,
// not missed.
//
// Of two crossings the dominant one lies on the sample's side of the white
// point; with one crossing the line leaves the locus through the purple
// line on the other side, and a sample on that side is complementary: its
// wavelength is that of the spectral crossing and its purity is measured to
// the purple line. For the usual white points (D65, E, A and the like) this
// is the same as taking the crossing of longer wavelength for a sample right
// of the white point and calling a sample below the white point
// complementary. It differs, soundly, where that shortcut would pick the
// crossing behind the sample: steep lines from white points of small x, and
// white points below the top of the purple line (y < 0.2653).
void DominantWavelengthPrivate::compute()
{
    const QPointF W(whiteX, whiteY);
    const QPointF S(x, y);
    const QPointF d = S - W;

    if (d.x() * d.x() < kCoincidenceSquared && d.y() * d.y() < kCoincidenceSquared) {
        clearResults(DominantWavelength::CoincidentPoints);
        return;
    }
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || !std::isfinite(W.x()) || !std::isfinite(W.y())) {
        clearResults(DominantWavelength::NoLocusCrossing);
        return;
    }

    const QVector<QPointF> &locus = spectralLocus();
    const QPointF *L = locus.constData();
    const int count = locus.size();

    Crossing crossings[2];
    int found = 0;
    if (count > 0) {
        double previous = cross(d, L[0] - W);
        for (int l = 1; l < count && found < 2; ++l) {
            const double current = cross(d, L[l] - W);
            if ((current < 0.0) != (previous < 0.0)) {
                // previous and current have opposite signs (one may be 0),
                // so the denominator is not 0 and s lies in [0, 1].
                const double s = previous / (previous - current);
                Crossing &crossing = crossings[found++];
                crossing.segment = l - 1;
                crossing.fraction = s;
                // A line through a locus point (current = 0, so s = 1) meets
                // it there exactly, not at a rounded neighbour of it.
                crossing.point = s == 1.0 ? L[l] : L[l - 1] + s * (L[l] - L[l - 1]);
            }
            previous = current;
        }
    }

    // The line misses the spectral locus altogether: the white point lies
    // outside it, and no wavelength belongs to the sample.
    if (found == 0) {
        clearResults(DominantWavelength::NoLocusCrossing);
        return;
    }

    const Crossing *chosen = &crossings[0];
    if (found == 2) {
        second = crossings[1].point;
        // The one farther along the direction from the white point to the sample.
        if (dot(crossings[1].point - crossings[0].point, d) > 0.0)
            chosen = &crossings[1];
    }
    first = chosen->point;
    dominantWavelength = kLocusFirstWavelength + chosen->segment + chosen->fraction;

    if (found == 1 && dot(chosen->point - W, d) < 0.0) {
        // The sample lies towards the purple line, between the two ends of
        // the locus: W + t d meets the straight line through L[0] and L[last].
        const QPointF purple = L[count - 1] - L[0];
        const double denominator = cross(d, purple);
        if (denominator == 0.0) {
            // Parallel to the purple line, which a line through a white
            // point inside the locus cannot be with one spectral crossing.
            clearResults(DominantWavelength::NoLocusCrossing);
            return;
        }
        const double t = cross(L[0] - W, purple) / denominator;
        complementary = true;
        first = W + t * d;
    }

    // The ratio of the lengths first: for a sample at the crossing itself it
    // is exactly 1, where 100 |d| / |d| may round to 100 + 1.4e-14.
    purity = kPercent * (length(d) / length(first - W));
    if (!std::isfinite(purity) || !std::isfinite(dominantWavelength)) {
        // Only absurd but finite coordinates get here; no wavelength holds.
        clearResults(DominantWavelength::NoLocusCrossing);
        return;
    }
    // A sample on the locus (or on the purple line) lies at the crossing
    // itself, but the crossing is interpolated along its segment and the two
    // lengths are rounded: the quotient may come out a few ulps above 100.
    // That residue is not a sample outside the locus.
    if (purity > kPercent && purity <= kPercent * (1.0 + kPurityUlps * std::numeric_limits<double>::epsilon()))
        purity = kPercent;
    error = purity > kPercent ? DominantWavelength::PurityAboveLimit : DominantWavelength::NoError;
}

DominantWavelength::DominantWavelength(ColorMatchingFunctionType type, double whiteX, double whiteY, double x, double y)
    : d()
{
    d->whiteX = whiteX;
    d->whiteY = whiteY;
    d->x = x;
    d->y = y;
    d->type = type;
    d->compute();
}

DominantWavelength::DominantWavelength(const DominantWavelength &other) = default;

DominantWavelength::DominantWavelength(DominantWavelength &&other) noexcept = default;

DominantWavelength &DominantWavelength::operator=(const DominantWavelength &other) = default;

DominantWavelength &DominantWavelength::operator=(DominantWavelength &&other) noexcept = default;

DominantWavelength::~DominantWavelength() = default;

double DominantWavelength::dominantWavelength() const
{
    return d->dominantWavelength;
}

double DominantWavelength::purity() const
{
    return d->purity;
}

bool DominantWavelength::isComplimentary() const
{
    return d->complementary;
}

DominantWavelength::Error DominantWavelength::error() const
{
    return d->error;
}

QPointF DominantWavelength::first() const
{
    return d->first;
}

QPointF DominantWavelength::second() const
{
    return d->second;
}

ColorMatchingFunctionType DominantWavelength::type() const
{
    return d->type;
}

QPointF DominantWavelength::whitePoint() const
{
    return QPointF(d->whiteX, d->whiteY);
}

QPointF DominantWavelength::sample() const
{
    return QPointF(d->x, d->y);
}

} // namespace Lumetra
