#ifndef LUMETRA_INSTRUMENT_LINEPEAKFINDER_H
#define LUMETRA_INSTRUMENT_LINEPEAKFINDER_H

#include <lumetra/LumetraExport.h>

#include <QVector>

namespace Lumetra {

/// One emission line found in a detector signal.
struct LinePeak {
    double centre = 0.0;    ///< sub-pixel centre, fractional pixel index
    double height = 0.0;    ///< signal at the largest sample, above the baseline
    double width = 0.0;     ///< full width at half maximum, pixels
    bool saturated = false; ///< a pixel of the line reached saturation: its centre is not used for calibration
};

/// Finds emission lines in the signal of an array detector (a line lamp's
/// dark-corrected counts) and locates their centres to a fraction of a pixel.
///
/// A line is a local maximum that stands above the baseline (the signal's
/// minimum) by at least minimumRelativeHeight times the largest such height
/// and is the largest sample within ±minimumSeparation pixels. Its centre is
/// the vertex of the least-squares parabola through the logarithm of the
/// samples above half of the line's height, weighted by the squared signal:
/// a Gaussian fit above half maximum, exact for a Gaussian line profile. A
/// line of fewer than three samples above half maximum is fitted on the
/// largest sample and its two neighbours. Static members only.
/// \ingroup instrument
class LUMETRA_EXPORT LinePeakFinder
{
public:
    /// The lines in signal, ascending in pixel. saturated, when not empty,
    /// has one flag per pixel; a line with a flagged pixel above its half
    /// maximum is reported with saturated set. Non-finite samples end no
    /// line and are never part of one.
    static QVector<LinePeak> find(const QVector<double> &signal, double minimumRelativeHeight = 0.01,
                                  int minimumSeparation = 3, const QVector<bool> &saturated = QVector<bool>());
};

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_LINEPEAKFINDER_H
