/*
 * Turns a status code into fixed English wording through a single switch, one case for each
 * enumerator. The result depends on the argument alone: no state is read or kept, so calls need no
 * order and may run on several threads at once. A value that matches no case leaves the switch and
 * gets the fallback text after it.
 */
#include <lumetra/MeasureStatus.h>

namespace Lumetra {

// Each text is a QStringLiteral, whose character data is laid out at compile time, so a call does
// not build the string on the heap. The macro accepts only a literal, so a text cannot be put
// together from run-time values here.
QString measureStatusText(MeasureStatus status)
{
    // The texts of the instrument chain and of the uncertainty propagation
    // were the first of these; the program prints them and its reports keep
    // them.
    switch (status) {
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point at a status added to the enum without a text.
    case MeasureOk:
        return QStringLiteral("ok");
    case MeasureSaturated:
        return QStringLiteral("saturated pixels");
    case MeasureRecordTooShort:
        return QStringLiteral("the record is shorter than the measure asks");
    case MeasureSamplingRateTooLow:
        return QStringLiteral("the sampling rate is below what the measure asks");
    case MeasureNotConverged:
        return QStringLiteral("the Monte Carlo figures did not stabilise within the largest number of trials");
    // The failures start here: for this value, 5, measureStatusIsWarning() is false because its
    // range ends at MeasureNotConverged, 4.
    case MeasureNotComputed:
        return QStringLiteral("nothing computed yet");
    case MeasureNoSamples:
        return QStringLiteral("no samples");
    case MeasureInvalidSamplingRate:
        return QStringLiteral("the sampling rate is not a positive finite number");
    case MeasureNonFiniteValue:
        return QStringLiteral("a value is not finite (NaN or infinite)");
    case MeasureNegativeValue:
        return QStringLiteral("a value is negative");
    case MeasureNonPositiveMean:
        return QStringLiteral("the mean level is not positive");
    case MeasureNoCycle:
        return QStringLiteral("not one whole cycle of the fundamental in the record");
    case MeasureNoLight:
        return QStringLiteral("no light");
    case MeasureInvalidSpectrum:
        return QStringLiteral("the spectrum is empty or invalid");
    case MeasureRangeNotCovered:
        return QStringLiteral("the spectrum does not cover the wavelengths the measure needs");
    case MeasureTemperatureOutOfRange:
        return QStringLiteral("no reference illuminant at this CCT");
    case MeasureEmptyHueBin:
        return QStringLiteral("a hue bin holds no sample");
    case MeasureSizeMismatch:
        return QStringLiteral("pixel counts do not match");
    case MeasureInvalidParameter:
        return QStringLiteral("invalid parameter");
    // Zero is a valid settling time, while the integration time in the next case must be above
    // zero.
    case MeasureInvalidSettlingTime:
        return QStringLiteral("the settling time is not a number of seconds of 0 or more");
    case MeasureInvalidIntegrationTime:
        return QStringLiteral("integration time not a positive finite number");
    case MeasureInvalidSettings:
        return QStringLiteral("the coverage or Monte Carlo settings are out of range");
    case MeasureNotSymmetric:
        return QStringLiteral("the correlation or covariance matrix is not symmetric");
    case MeasureNotSemidefinite:
        return QStringLiteral("the correlation or covariance matrix is not positive semidefinite");
    case MeasureTooManySamples:
        return QStringLiteral("too many samples");
    case MeasureTooFewLines:
        return QStringLiteral("too few emission lines matched");
    case MeasureIllConditioned:
        return QStringLiteral("ill-conditioned fit or system");
    case MeasureNotCalibrated:
        return QStringLiteral("calibration incomplete");
    case MeasureInvalidCalibration:
        return QStringLiteral("invalid calibration");
    case MeasureUnsupportedVersion:
        return QStringLiteral("unsupported file format version");
    case MeasureFileError:
        return QStringLiteral("file error");
    case MeasureLineTooLong:
        return QStringLiteral("a line is too long");
    case MeasureBinaryData:
        return QStringLiteral("binary data: not a text file");
    case MeasureMalformed:
        return QStringLiteral("a line does not fit the format");
    case MeasureAmbiguous:
        return QStringLiteral("readable in two ways");
    case MeasureNoSuchColumn:
        return QStringLiteral("no such column");
    case MeasureBadWavelengths:
        return QStringLiteral("wavelengths not finite, repeated or out of order");
    case MeasureBadGrid:
        return QStringLiteral("a grid that its samples do not fill");
    // measureStatusEnd is computed from this enumerator, 38 + 1 = 39, so a status added after it
    // must take its place in that constant too.
    case MeasureNoMemory:
        return QStringLiteral("not enough memory");
    }
    // The enum has int as its fixed underlying type, so a cast such as
    // static_cast<MeasureStatus>(39) or one of -1 is well defined and ends here.
    return QStringLiteral("unknown status");
}

} // namespace Lumetra
