#ifndef LUMETRA_SPECTRAL_INTERPOLATION_H
#define LUMETRA_SPECTRAL_INTERPOLATION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/spectral/SpectralRange.h>
#include <lumetra/spectral/Spectrum.h>

namespace Lumetra {

/// Resampling routines with the InterpolationFunction signature, so that any
/// of them can be handed to Spectrum::interpolate.
/// \ingroup spectral
class LUMETRA_EXPORT Interpolation
{
public:
    Interpolation() = default;
    /// Value semantics: copies are independent values.
    Interpolation &operator=(const Interpolation &) = default;

    /// Linear interpolation between neighbouring samples; 0 outside the
    /// source range (no extrapolation). An invalid source gives Spectrum().
    ///
    /// Every routine below refuses grids it cannot divide by: a source whose
    /// step has no finite reciprocal (a subnormal step) gives Spectrum(), a
    /// target step without a finite reciprocal, or a target grid of no points
    /// or more than Spectrum::maximumSampleCount (an infinite span), the
    /// target grid without samples. When the memory for the result cannot be
    /// had the result is Spectrum(); no exception leaves them.
    static Spectrum linear(const Spectrum &source, double start, double end, double delta);

    /// Lagrange interpolation (CIE 15:2004, 7.2.1 recommends the cubic) of
    /// the given order: the polynomial of degree order through the order + 1
    /// source nodes nearest to each target — centred on the target where the
    /// grid allows (for an even number of nodes those around the target's
    /// interval, for an odd number those around its nearest node), and
    /// one-sided near the ends of the source. A target on a node (within
    /// 1e-9 of a step) takes the node's value; targets outside the source
    /// range give 0, as linear() does. lagrange2, lagrange3 and lagrange5 are
    /// the quadratic, cubic and quintic. A source of fewer nodes than order + 1
    /// takes the polynomial through all of them; an order below 1 or an
    /// invalid source gives Spectrum(). The target grid is the one linear()
    /// builds, and a target grid equal to the source's returns the source.
    ///@{
    static Spectrum lagrange2(const Spectrum &source, double start, double end, double delta);
    static Spectrum lagrange3(const Spectrum &source, double start, double end, double delta);
    static Spectrum lagrange5(const Spectrum &source, double start, double end, double delta);
    static Spectrum lagrange(int order, const Spectrum &source, double start, double end, double delta);
    ///@}

    /// Sprague interpolation as CIE 167:2005 recommends it for uniformly
    /// spaced data: on each source interval the quintic through its six
    /// surrounding nodes, with two nodes extrapolated beyond each end of the
    /// source by the boundary coefficients of CIE 167:2005. A target on a
    /// node (within 1e-9 of a step) takes the node's value; 0 outside the
    /// source range. A source of fewer than six
    /// nodes takes the Lagrange polynomial through all of them; an invalid
    /// source gives Spectrum().
    static Spectrum sprague(const Spectrum &source, double start, double end, double delta);

    /// The routine of an InterpolationMethod: linear, lagrange2, lagrange3,
    /// lagrange5 or sprague; nullptr for any other value.
    static InterpolationFunction function(InterpolationMethod method);
    /// The source resampled onto range's grid with the routine its
    /// interpolation method names; Spectrum() for a method without one.
    static Spectrum resample(const Spectrum &source, const SpectralRange &range);
};

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_INTERPOLATION_H
