#ifndef LUMETRA_MEASURESTATUS_H
#define LUMETRA_MEASURESTATUS_H

#include <lumetra/LumetraExport.h>

#include <QString>

namespace Lumetra {

/// One status for every measure the library adds beside its classic classes
/// (ColorFidelity, AlphaOpic, FlickerStandards, LightFlickermeter,
/// SpectrumReader, the instrument chain, the uncertainty propagation): the
/// same value names the same condition in every class, as one error set
/// does in GSL.
///
/// MeasureOk is 0. The first values after it are warnings: they may come
/// with a result, and the class says whether this one did (for instance
/// LightFlickermeter::isComputed(), UncertaintyResult's figures after
/// MeasureNotConverged); measureStatusIsWarning() names them. Every other
/// value is a failure: no figure, the numbers zero.
///
/// The classic classes (CRI, CCT, DominantWavelength, Flicker, DSPFilter, ...)
/// keep their own enumerations. The C interface maps these values onto its
/// LM_ERR_* codes with one table, the Python package onto its exceptions
/// with one function (the README's "Failures" table lists both).
/// \ingroup support
enum MeasureStatus : int {
    MeasureOk = 0,

    // Warnings: the figures may still be given.
    MeasureSaturated = 1,          ///< some pixels reached saturation: they are NaN, the others computed
    MeasureRecordTooShort = 2,     ///< the record is shorter than the measure asks
    MeasureSamplingRateTooLow = 3, ///< the sampling rate is below what the measure asks
    MeasureNotConverged = 4,       ///< an iteration stopped at its limit before it was stable

    // Failures: no figures.
    MeasureNotComputed = 5,             ///< nothing computed or read yet (a default object)
    MeasureNoSamples = 6,               ///< no samples or data rows, or fewer than the step needs
    MeasureInvalidSamplingRate = 7,     ///< the sampling rate is not a positive finite number of hertz
    MeasureNonFiniteValue = 8,          ///< a sample or value is NaN or infinite (or a figure would overflow)
    MeasureNegativeValue = 9,           ///< a value that may not be negative is
    MeasureNonPositiveMean = 10,        ///< the mean level is zero or negative: no relative modulation
    MeasureNoCycle = 11,                ///< no fundamental, or less than one whole cycle of it
    MeasureNoLight = 12,                ///< black: no luminance under the observer
    MeasureInvalidSpectrum = 13,        ///< an empty or invalid spectrum
    MeasureRangeNotCovered = 14,        ///< the grid does not cover the wavelengths the measure needs
    MeasureTemperatureOutOfRange = 15,  ///< no reference illuminant at this correlated colour temperature
    MeasureEmptyHueBin = 16,            ///< a hue bin holds no colour sample
    MeasureSizeMismatch = 17,           ///< two inputs that must have one length do not
    MeasureInvalidParameter = 18,       ///< a parameter is outside its domain
    MeasureInvalidSettlingTime = 19,    ///< a settling time that is negative, infinite or NaN
    MeasureInvalidIntegrationTime = 20, ///< an integration time that is not a positive finite number
    MeasureInvalidSettings = 21,        ///< coverage or Monte Carlo settings out of range
    MeasureNotSymmetric = 22,           ///< a correlation or covariance matrix that is not symmetric
    MeasureNotSemidefinite = 23,        ///< a matrix that is not positive semidefinite
    MeasureTooManySamples = 24,         ///< more samples than the library holds or the step takes
    MeasureTooFewLines = 25,            ///< fewer emission lines matched than the fit needs
    MeasureIllConditioned = 26,         ///< a fit or system too badly conditioned to trust
    MeasureNotCalibrated = 27,          ///< the step needs a part of the calibration that is not set
    MeasureInvalidCalibration = 28,     ///< not a calibration of this format, or values that fail validation
    MeasureUnsupportedVersion = 29,     ///< a file format version this library does not read
    MeasureFileError = 30,              ///< a file could not be opened, read or written
    MeasureLineTooLong = 31,            ///< a line longer than the reader accepts
    MeasureBinaryData = 32,             ///< NUL or other control bytes: not a text file
    MeasureMalformed = 33,              ///< a line or field that does not fit the format
    MeasureAmbiguous = 34,              ///< input readable in two ways
    MeasureNoSuchColumn = 35,           ///< a chosen column the file does not have
    MeasureBadWavelengths = 36,         ///< wavelengths not finite, repeated or out of order
    MeasureBadGrid = 37,                ///< a grid that its samples do not fill
    MeasureNoMemory = 38                ///< memory for the working data could not be had
};

/// One more than the largest MeasureStatus value: every value lies in
/// [MeasureOk, measureStatusEnd).
constexpr int measureStatusEnd = MeasureNoMemory + 1;

/// A readable English text for a status ("ok", "no samples", ...); "unknown
/// status" for a value that is none of them.
LUMETRA_EXPORT QString measureStatusText(MeasureStatus status);

/// True for the warnings that may come with a result (MeasureSaturated,
/// MeasureRecordTooShort, MeasureSamplingRateTooLow, MeasureNotConverged).
constexpr bool measureStatusIsWarning(MeasureStatus status)
{
    return status >= MeasureSaturated && status <= MeasureNotConverged;
}

} // namespace Lumetra

#endif // LUMETRA_MEASURESTATUS_H
