#include "LinearResampler_p.h"

#include <lumetra/spectral/Spectrum.h>

#include <cmath>

namespace Lumetra {

namespace {

// The kernel on plain values and kept out of line, so that the compiler
// holds the running sums in registers: inlined beside the vector's
// allocation calls they were spilled to the stack on every target.
[[gnu::noinline]] void resampleInto(const double *s, int lastNode, double sourceStart, double sourceEnd,
                                    double sourceDelta, double start, double delta, int count, double *out)
{
    // On a grid of whole nanometres (the standard tables) every running sum
    // of node wavelengths is exact, so start + l * delta is the same number
    // and a far segment can be reached by a jump instead of node by node.
    const bool exactNodes = sourceStart == std::trunc(sourceStart) && sourceDelta == std::trunc(sourceDelta)
        && std::fabs(sourceStart) + std::fabs(sourceDelta) * (lastNode + 1.0) < 0x1p52;
    double w = start;
    double f = sourceStart;
    int l = 0;
    for (int i = 0; i < count; ++i, w += delta) {
        if (w < sourceStart || w > sourceEnd) {
            out[i] = 0.0;
            continue;
        }
        if (lastNode == 0) {
            // A one-point grid has no segment: the single sample holds.
            out[i] = s[0];
            continue;
        }
        // A target on a node takes the lower segment. Targets past the last
        // node (an end off the grid, or drift of the running sums) extend the
        // last segment instead of reading beyond the stored samples.
        if (exactNodes && w > f + 2.0 * sourceDelta) {
            // One node short of the segment at most; the steps below settle
            // it. w lies inside the source here, so the quotient is at least
            // 0 and truncation is the floor.
            const double q = (w - sourceStart) / sourceDelta;
            const int guess = q < lastNode ? static_cast<int>(q) - 1 : lastNode - 1;
            if (guess > l) {
                l = guess;
                f = sourceStart + l * sourceDelta;
            }
        }
        while (w > f + sourceDelta && l + 1 < lastNode) {
            ++l;
            f += sourceDelta;
        }
        out[i] = s[l] + (w - f) / sourceDelta * (s[l + 1] - s[l]);
    }
}

} // namespace

QVector<double> LinearResampler::resample(const Spectrum &source, double start, double delta, int count)
{
    if (count <= 0)
        return QVector<double>();

    // Last grid node of the source; a valid source stores at least this many
    // samples, so s[lastNode] is the last value that may be read.
    const int lastNode = source.length() - 1;
    QVector<double> values(count);
    // A grid without points (a negative or NaN step) has no samples to read.
    if (lastNode < 0)
        return values;
    resampleInto(&source.at(0), lastNode, source.start(), source.end(), source.delta(), start, delta, count,
                 values.data());
    return values;
}

} // namespace Lumetra
