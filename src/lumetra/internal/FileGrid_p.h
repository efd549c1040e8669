#ifndef LUMETRA_INTERNAL_FILEGRID_P_H
#define LUMETRA_INTERNAL_FILEGRID_P_H

// Private to Lumetra1: not installed.
//
// The one rule for the grid a spectrum file states as start, end and step,
// shared by Spectrum::fromFile and SpectrumReader.
//
// A spectrum counts its points by truncating (end - start) / step + 1
// (Spectrum::length). A file's end written in decimals can fall a rounding
// error short of its last point: 0, 0.3, 0.1 gives 3.9999999999999996 and
// would drop the fourth point. A file's grid therefore has the next whole
// number of points when the quotient falls short of it by no more than
// kRoundingError, and its end is raised by the few units in the last place
// that make the truncating count reach it (to the last point, start + (n - 1) step,
// or just above it). Any other end keeps its value
// (380, 781, 5 has 81 points and keeps the end 781).

#include <cmath>

namespace Lumetra {

namespace FileGrid {

constexpr double kRoundingError = 1e-9;

// The truncation of Spectrum::length for start < end.
inline double truncatedCount(double start, double end, double step)
{
    return std::trunc((end - start) / step + 1.0);
}

// The end to store for the file's grid (the end as read unless it is a
// rounding error short of a grid point).
inline double end(double start, double end, double step)
{
    if (!(start < end) || !(step > 0.0) || !std::isfinite(end) || !std::isfinite(step))
        return end;
    const double exact = (end - start) / step + 1.0;
    const double whole = std::floor(exact + kRoundingError);
    if (!(whole > std::trunc(exact)))
        return end;
    double raised = std::fmax(end, start + (whole - 1.0) * step);
    for (int i = 0; i < 64 && truncatedCount(start, raised, step) < whole; ++i)
        raised = std::nextafter(raised, HUGE_VAL);
    return truncatedCount(start, raised, step) == whole ? raised : end;
}

// The number of points of the file's grid.
inline double points(double start, double endValue, double step)
{
    return truncatedCount(start, end(start, endValue, step), step);
}

} // namespace FileGrid

} // namespace Lumetra

#endif // LUMETRA_INTERNAL_FILEGRID_P_H
