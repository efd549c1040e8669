#ifndef LUMETRA_UNCERTAINTY_GUMVALIDATION_H
#define LUMETRA_UNCERTAINTY_GUMVALIDATION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/uncertainty/UncertaintyFigure.h>

#include <QVector>

namespace Lumetra {

class GumValidationPrivate;
class UncertaintyResult;

/// Validation of the GUM propagation by the Monte Carlo method (GUM S1,
/// JCGM 101:2008, 8): for each figure both results hold, the GUM interval
/// y ± Uₚ (Uₚ = kₚ u(y), kₚ the normal coverage factor of the Monte Carlo
/// result's coverage probability) is compared with the Monte Carlo's
/// probabilistically symmetric interval [y_low, y_high]:
/// d_low = |y − Uₚ − y_low|, d_high = |y + Uₚ − y_high|. The GUM is valid
/// for the figure when both are at most the numerical tolerance δ of u(y)
/// (GUM S1 7.9.2: ½ 10^l for u(y) = c 10^l, c of significantDigits digits).
/// \ingroup uncertainty
class LUMETRA_EXPORT GumValidation
{
public:
    GumValidation(); ///< no figures compared
    /// Compares the figures of a GUM and a Monte Carlo result of the same
    /// spectrum and model, δ from significantDigits digits of u(y).
    GumValidation(const UncertaintyResult &gum, const UncertaintyResult &monteCarlo, int significantDigits = 2);
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    GumValidation(const GumValidation &other);
    GumValidation(GumValidation &&other) noexcept;
    GumValidation &operator=(const GumValidation &other);
    GumValidation &operator=(GumValidation &&other) noexcept;
    ~GumValidation();
    ///@}

    QVector<UncertaintyFigure> figures() const;            ///< the figures both results define
    bool isValid(UncertaintyFigure figure) const;          ///< false for a figure not compared
    bool isValid() const;                                  ///< every compared figure valid (and at least one compared)
    double lowDifference(UncertaintyFigure figure) const;  ///< d_low, NaN when not compared
    double highDifference(UncertaintyFigure figure) const; ///< d_high
    double tolerance(UncertaintyFigure figure) const;      ///< δ

private:
    ValueRecord<GumValidationPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_GUMVALIDATION_H
