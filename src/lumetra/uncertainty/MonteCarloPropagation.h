#ifndef LUMETRA_UNCERTAINTY_MONTECARLOPROPAGATION_H
#define LUMETRA_UNCERTAINTY_MONTECARLOPROPAGATION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/uncertainty/SpectralUncertainty.h>
#include <lumetra/uncertainty/UncertaintyFigure.h>
#include <lumetra/uncertainty/UncertaintyOptions.h>
#include <lumetra/uncertainty/UncertaintyResult.h>

#include <QVector>

namespace Lumetra {

class Spectrum;

/// Propagation of distributions by the Monte Carlo method of GUM
/// Supplement 1 (JCGM 101:2008; Supplement 2, JCGM 102:2011, for the
/// covariances of several figures): each trial draws the amplitudes from the
/// model (normal deviates of every component, then the wavelength shift by
/// resampling) and computes the figures with the library's classes.
///
/// Reproducible: trial t takes its deviates from a counter-based generator
/// (Philox4x32-10) keyed by the seed and counted by t, and the statistics are
/// summed in fixed blocks of trials in trial order, so the results are the
/// same, bit for bit, for any number of threads. The threads share no
/// mutable state: each fills its own blocks.
///
/// Memory is bounded by one batch: the trials run in batches of
/// UncertaintyOptions::batchSize(); the estimate, standard uncertainties and
/// covariances accumulate over all trials; the coverage intervals
/// (probabilistically symmetric and shortest, GUM S1 7.7) are those of each
/// batch's sorted draws, averaged over the batches (exact for a single
/// batch; with batches of 10⁴ the averaging moves an end by far less than
/// its Monte Carlo spread). The draws are kept only when the options ask.
///
/// Static functions only.
/// \ingroup uncertainty
class LUMETRA_EXPORT MonteCarloPropagation
{
public:
    ///@{
    /// A set of functions: constructors and assignment do nothing.
    MonteCarloPropagation();
    MonteCarloPropagation(const MonteCarloPropagation &other);
    MonteCarloPropagation &operator=(const MonteCarloPropagation &other);
    ///@}

    /// The figures of spectrum by options.trials() trials (or the adaptive
    /// procedure) of model; a refused model or options give only the status.
    /// A figure undefined for the spectrum itself stays undefined; draws in
    /// which a defined figure fails are left out of its statistics and
    /// counted (UncertaintyResult::undefinedDraws()).
    static UncertaintyResult propagate(const Spectrum &spectrum, const SpectralUncertainty &model,
                                       const QVector<UncertaintyFigure> &figures,
                                       const UncertaintyOptions &options = UncertaintyOptions());

private:
    static UncertaintyResult propagateChecked(const Spectrum &spectrum, const SpectralUncertainty &model,
                                              const QVector<UncertaintyFigure> &figures,
                                              const UncertaintyOptions &options);
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_MONTECARLOPROPAGATION_H
