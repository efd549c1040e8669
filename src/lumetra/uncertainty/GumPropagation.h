#ifndef LUMETRA_UNCERTAINTY_GUMPROPAGATION_H
#define LUMETRA_UNCERTAINTY_GUMPROPAGATION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/uncertainty/SpectralUncertainty.h>
#include <lumetra/uncertainty/UncertaintyFigure.h>
#include <lumetra/uncertainty/UncertaintyOptions.h>
#include <lumetra/uncertainty/UncertaintyResult.h>

#include <QVector>

namespace Lumetra {

class Spectrum;

/// Propagation of a spectrum's uncertainty into its figures by the law of
/// propagation of uncertainty (GUM, JCGM 100:2008, 5.1.2; for several
/// figures at once JCGM 102:2011, 6.2).
///
/// Every figure is a function of a few linear intermediate values of the
/// spectrum, sums of the amplitudes against weighting functions: X, Y, Z
/// and the radiometric sums; the α-opic irradiances with Y; the tristimulus
/// values of the source and of the test colour samples under it (colour
/// rendering) or of the colour evaluation samples (fidelity). Their
/// covariance is exact: the weighting functions are the sensitivities, and
/// each model component enters with its own structure (a diagonal, a
/// column, a few columns, a recursion), never as a dense n × n matrix.
///
/// The non-linear stage is differentiated with respect to those
/// intermediates only: x, y, u, v, u′, v′ analytically; CCT and Duv with
/// respect to uv and the dominant wavelength and purity with respect to xy
/// by central differences (step 10⁻⁶); the α-opic, colour rendering and
/// fidelity figures along the directions of the spectrum that move the
/// intermediates by the columns of a (pivoted) Cholesky factor of their
/// covariance, by central differences of the library's own computation
/// with a step of 10⁻⁵ of the spectrum's peak.
///
/// Static functions only.
/// \ingroup uncertainty
class LUMETRA_EXPORT GumPropagation
{
public:
    ///@{
    /// A set of functions: constructors and assignment do nothing.
    GumPropagation();
    GumPropagation(const GumPropagation &other);
    GumPropagation &operator=(const GumPropagation &other);
    ///@}

    /// The figures (any of UncertaintyFigure, each once) of spectrum with
    /// their uncertainties under model; a refused model or options give only
    /// the status (UncertaintyResult::status()).
    static UncertaintyResult propagate(const Spectrum &spectrum, const SpectralUncertainty &model,
                                       const QVector<UncertaintyFigure> &figures,
                                       const UncertaintyOptions &options = UncertaintyOptions());

    /// kₚ with P(|Z| ≤ kₚ) = p for a standard normal Z (1.959964 for 0.95);
    /// NaN outside 0 < p < 1.
    static double normalCoverageFactor(double p);

private:
    static UncertaintyResult propagateChecked(const Spectrum &spectrum, const SpectralUncertainty &model,
                                              const QVector<UncertaintyFigure> &figures,
                                              const UncertaintyOptions &options);
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_GUMPROPAGATION_H
