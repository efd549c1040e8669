#ifndef LUMETRA_UNCERTAINTY_UNCERTAINTYSTATUS_H
#define LUMETRA_UNCERTAINTY_UNCERTAINTYSTATUS_H

#include <lumetra/LumetraExport.h>

#include <QString>

namespace Lumetra {

/// Outcome of checking an uncertainty model against a spectrum and of
/// propagating it (GumPropagation, MonteCarloPropagation). A refused model
/// gives no numbers, only the status and the index of the component at fault.
/// \ingroup uncertainty
enum UncertaintyStatus : int {
    UncertaintySuccess = 0,
    UncertaintyInvalidSpectrum = -1,       ///< the spectrum is empty, invalid or holds a non-finite amplitude
    UncertaintyNegative = -2,              ///< a standard uncertainty (or a variance) is negative
    UncertaintyNotFinite = -3,             ///< a standard uncertainty, correlation or covariance is NaN or infinite
    UncertaintySizeMismatch = -4,          ///< uncertainties or a matrix whose size is not the spectrum's
    UncertaintyNotSymmetric = -5,          ///< a correlation or covariance matrix that is not symmetric
    UncertaintyNotSemidefinite = -6,       ///< a matrix that is not positive semidefinite (a correlation also: a
                                           ///< diagonal other than 1 or an entry outside [-1, 1])
    UncertaintyInvalidParameter = -7,      ///< a correlation length or wavelength uncertainty that is not finite and
                                           ///< positive, an order of smooth deviations outside 1 ... 100
    UncertaintyInvalidSettings = -8,       ///< a coverage factor or probability, a number of trials or digits out of range
    UncertaintyNotConverged = -9,          ///< the adaptive Monte Carlo procedure reached its largest number of trials
                                           ///< before the figures were stable; the results of those trials are given
    UncertaintyTooLarge = -10,             ///< a correlation length, matrix or covariance over more than
                                           ///< SpectralUncertaintyComponent::maximumMatrixSize samples
    UncertaintyNoMemory = -11              ///< memory for the propagation could not be had
};

/// A readable English sentence for a status; "unknown uncertainty status"
/// for a value that is none of them.
LUMETRA_EXPORT QString uncertaintyStatusText(UncertaintyStatus status);

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_UNCERTAINTYSTATUS_H
