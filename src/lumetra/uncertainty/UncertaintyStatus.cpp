#include <lumetra/uncertainty/UncertaintyStatus.h>

namespace Lumetra {

QString uncertaintyStatusText(UncertaintyStatus status)
{
    switch (status) {
    case UncertaintySuccess:
        return QStringLiteral("success");
    case UncertaintyInvalidSpectrum:
        return QStringLiteral("the spectrum is empty, invalid or not finite");
    case UncertaintyNegative:
        return QStringLiteral("a standard uncertainty is negative");
    case UncertaintyNotFinite:
        return QStringLiteral("an uncertainty, correlation or covariance is not finite");
    case UncertaintySizeMismatch:
        return QStringLiteral("the uncertainties do not match the spectrum's number of samples");
    case UncertaintyNotSymmetric:
        return QStringLiteral("the correlation or covariance matrix is not symmetric");
    case UncertaintyNotSemidefinite:
        return QStringLiteral("the correlation or covariance matrix is not positive semidefinite");
    case UncertaintyInvalidParameter:
        return QStringLiteral("a correlation length, wavelength uncertainty or order is out of range");
    case UncertaintyInvalidSettings:
        return QStringLiteral("the coverage or Monte Carlo settings are out of range");
    case UncertaintyNotConverged:
        return QStringLiteral("the Monte Carlo figures did not stabilise within the largest number of trials");
    case UncertaintyTooLarge:
        return QStringLiteral("a correlation or covariance matrix over too many samples");
    case UncertaintyNoMemory:
        return QStringLiteral("not enough memory for the propagation");
    }
    return QStringLiteral("unknown uncertainty status");
}

} // namespace Lumetra
