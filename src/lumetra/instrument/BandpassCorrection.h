#ifndef LUMETRA_INSTRUMENT_BANDPASSCORRECTION_H
#define LUMETRA_INSTRUMENT_BANDPASSCORRECTION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/spectral/Spectrum.h>

#include <QVector>

namespace Lumetra {

/// Corrections of a measured spectrum for the instrument's bandpass (the
/// slit function), as CIE 214:2014 discusses them. Static members only.
/// \ingroup instrument
class LUMETRA_EXPORT BandpassCorrection
{
public:
    /// Stearns and Stearns' constant for a triangular bandpass whose width
    /// equals the sampling step (E. I. Stearns and R. E. Stearns, Color Res.
    /// Appl. 13, 257 (1988)).
    static constexpr double stearnsAlpha = 0.083;

    /// The correction of Stearns and Stearns for data sampled at a step
    /// comparable to a triangular bandpass: inside,
    /// E'(i) = -α E(i-1) + (1 + 2α) E(i) - α E(i+1); at the ends
    /// E'(0) = (1 + α) E(0) - α E(1) and likewise at the last point. Every
    /// term uses the measured values (the correction is not recursive).
    /// Spectrum() for an invalid spectrum or fewer than two points.
    static Spectrum stearns(const Spectrum &measured, double alpha = stearnsAlpha);

    /// A triangular bandpass of full width at half maximum fwhm (nm) sampled
    /// at step (nm), centred, of odd length, normalised to a sum of 1; empty
    /// for a non-positive or non-finite argument.
    static QVector<double> triangularBandpass(double fwhm, double step);

    /// Deconvolves the measured spectrum by the bandpass (sampled on the
    /// spectrum's step, odd length, centred, any scale: it is normalised to a
    /// sum of 1) with the iteration of Van Cittert,
    /// f(k+1) = f(k) + (g - h * f(k)), f(0) = g, the spectrum extended by its
    /// end values for the convolution. It stops at the first iteration whose
    /// change ‖f(k+1) - f(k)‖₂ / ‖f(k)‖₂ is below tolerance, or after
    /// maximumIterations (the number run is put in iterations). Van Cittert's
    /// iteration amplifies noise at frequencies the bandpass passes poorly:
    /// keep maximumIterations small for noisy data. Spectrum() for an
    /// invalid spectrum, an even-length or non-finite bandpass or one whose
    /// sum is not positive.
    static Spectrum deconvolve(const Spectrum &measured, const QVector<double> &bandpass, int maximumIterations = 20,
                               double tolerance = 1e-6, int *iterations = nullptr);
};

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_BANDPASSCORRECTION_H
