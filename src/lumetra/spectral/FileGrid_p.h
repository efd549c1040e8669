#ifndef LUMETRA_SPECTRAL_FILEGRID_P_H
#define LUMETRA_SPECTRAL_FILEGRID_P_H

// Private to Lumetra1: not installed.
//
// The one rule for the grid a spectrum file states as start, end and step,
// shared by Spectrum::fromFile and SpectrumReader.
//
// A spectrum counts its points by truncating (end - start) / step + 1
// (Spectrum::length). A file's end and step written in decimals can leave
// that quotient a rounding error short of the whole number the file means:
// 0, 0.3, 0.1 in double precision gives 3.9999999999999996, and 380, 780,
// 0.1 read in single precision (as the library's format is read) gives
// 4000.99994; truncated, each drops the last point. A file's grid therefore
// has the next whole number n of points when the quotient falls short of it
// by no more than kRoundingError of itself (a few units of single
// precision), and its end is raised to the last point, start + (n - 1) step,
// or the few units in the last place above it that make the truncating count
// reach n. Any other end keeps its value (380, 781, 5 has 81 points and
// keeps the end 781).

#include <cmath>

namespace Lumetra {

namespace FileGrid {

constexpr double kRoundingError = 1e-6;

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
    const double whole = std::floor(exact * (1.0 + kRoundingError));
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

#endif // LUMETRA_SPECTRAL_FILEGRID_P_H
