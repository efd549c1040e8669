#ifndef LUMETRA_INTERNAL_HALFAREA_P_H
#define LUMETRA_INTERNAL_HALFAREA_P_H

// Private to Lumetra1: not installed.

namespace Lumetra {
namespace Internal {

// How the last step before the half area is walked in tenths: each tenth
// is the sample over 1000 (Spectrum::centroid), or the step over 10 (the
// flicker frequency estimate). The two round differently; each keeps its own.
enum class HalfAreaTenth { SampleOverThousand, StepOverTen };

// The half-area position of values[first ... last] (clamped to the values)
// with sub-sample resolution, in index units: the window of halfWidth
// samples either side of the first maximum, walked in hundredths of a
// sample and the crossing hundredth in tenths, gives
// i - 0.5 + ((j - 1) * 10 + (k - 1)) / 1000 where the running sum first
// reaches half the window's sum. 0 when the bounds hold no sample, halfWidth
// is negative, or the half is never reached (negative values); *found
// (when given) tells a position from that 0.
double halfAreaPosition(const double *values, int size, int first, int last, int halfWidth, HalfAreaTenth tenth,
                        bool *found = nullptr);

// The two stages of halfAreaPosition, for a caller that walks the same
// window twice (the flicker analysis: its peak refinement and its frequency
// estimate often land on the same bins), and may reuse the walk.
//
// The window: values[lo ... hi], halfWidth either side of the first maximum
// of values[first ... last] (clamped to the values); false when the bounds
// hold no sample or halfWidth is negative.
bool halfAreaWindow(const double *values, int size, int first, int last, int halfWidth, int *lo, int *hi);

// The walk over values[lo ... hi]: where the running sum first reaches half
// the window's sum, as the bin i, the hundredth j and the tenth k of the
// position i - 0.5 + ((j - 1) * 10 + (k - 1)) / 1000. found is false when
// half the sum is never reached.
struct HalfAreaCrossing {
    bool found = false;
    int bin = 0;
    int hundredth = 0;
    int tenth = 0;
    // The position, with bin counted from origin.
    double position(int origin = 0) const
    {
        return (bin - origin) - 0.5 + ((hundredth - 1) * 10 + (tenth - 1)) / 1000.0;
    }
};
HalfAreaCrossing halfAreaCrossing(const double *values, int lo, int hi, HalfAreaTenth tenth);

} // namespace Internal
} // namespace Lumetra

#endif // LUMETRA_INTERNAL_HALFAREA_P_H
