#ifndef LUMETRA_UNCERTAINTY_UNCERTAINTYRESULT_H
#define LUMETRA_UNCERTAINTY_UNCERTAINTYRESULT_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/uncertainty/UncertaintyFigure.h>
#include <lumetra/MeasureStatus.h>

#include <QVector>

namespace Lumetra {

class UncertaintyResultPrivate;

/// The figures of a spectrum with their uncertainties, by GumPropagation or
/// MonteCarloPropagation.
///
/// For each requested figure: the estimate (the figure of the spectrum as
/// given for the GUM, the mean of the draws for the Monte Carlo method), the
/// standard uncertainty, covariances with the other figures, the expanded
/// uncertainty k·u and a coverage interval of the coverage probability p
/// (the GUM's y ± kₚ u, kₚ the normal quantile of p; the Monte Carlo's
/// probabilistically symmetric and shortest intervals of GUM S1 7.7).
///
/// A figure whose own computation fails for the spectrum (a black spectrum,
/// a chromaticity far from the Planckian locus, a CRI without a reference)
/// is not defined: its estimate is what its class gives, its uncertainty
/// NaN, and figureFlag() holds that class's error. After a refused model
/// status() says why and every figure is undefined.
///
/// The GUM gives covariances within a group of figures (UncertaintyFigure):
/// x with y, u′ with v′, CCT with Duv, X with the radiant energy ...; across
/// groups it gives NaN. The Monte Carlo gives them between all figures.
/// \ingroup uncertainty
class LUMETRA_EXPORT UncertaintyResult
{
public:
    /// The method that gave the result.
    enum Method : int { Gum = 0, MonteCarlo = 1 };

    UncertaintyResult(); ///< no figures, status MeasureInvalidSpectrum
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    UncertaintyResult(const UncertaintyResult &other);
    UncertaintyResult(UncertaintyResult &&other) noexcept;
    UncertaintyResult &operator=(const UncertaintyResult &other);
    UncertaintyResult &operator=(UncertaintyResult &&other) noexcept;
    ~UncertaintyResult();
    ///@}

    MeasureStatus status() const;  ///< MeasureOk, or why nothing (or, NotConverged, not all) was computed
    int failedComponent() const;   ///< index of the refused component, -1 for none or the spectrum
    Method method() const;         ///< Gum or MonteCarlo
    double repairDistance() const; ///< largest Frobenius distance a repaired matrix moved, 0 without repair
    QVector<UncertaintyFigure> figures() const;     ///< the requested figures, in enumeration order
    bool contains(UncertaintyFigure figure) const;  ///< the figure was requested
    bool isDefined(UncertaintyFigure figure) const; ///< requested, and its computation succeeded
    int figureFlag(UncertaintyFigure figure) const; ///< the figure class's own flag at the estimate

    double estimate(UncertaintyFigure figure) const;            ///< NaN when not requested
    double standardUncertainty(UncertaintyFigure figure) const; ///< NaN when not defined
    /// NaN when not defined or, by the GUM, across groups.
    double covariance(UncertaintyFigure a, UncertaintyFigure b) const;
    /// NaN when an uncertainty is 0 or not computed.
    double correlation(UncertaintyFigure a, UncertaintyFigure b) const;

    double coverageFactor() const;                              ///< k (2 unless the options said otherwise)
    void setCoverageFactor(double k);                           ///< another k for expandedUncertainty()
    double expandedUncertainty(UncertaintyFigure figure) const; ///< k · u
    double coverageProbability() const;                         ///< p of the coverage intervals
    ///@{
    /// The ends of the probabilistically symmetric and the shortest coverage
    /// intervals of probability p; NaN when not defined.
    double symmetricLow(UncertaintyFigure figure) const;
    double symmetricHigh(UncertaintyFigure figure) const;
    double shortestLow(UncertaintyFigure figure) const;
    double shortestHigh(UncertaintyFigure figure) const;
    ///@}

    qint64 trials() const; ///< Monte Carlo trials run (0 for the GUM)
    /// Draws in which the figure failed (left out of its statistics).
    qint64 undefinedDraws(UncertaintyFigure figure) const;
    QVector<double> draws(UncertaintyFigure figure) const; ///< every draw when the options kept them, else nothing

private:
    friend class GumPropagation;
    friend class MonteCarloPropagation;
    ValueRecord<UncertaintyResultPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_UNCERTAINTYRESULT_H
