#ifndef LUMETRA_CAPI_MEASURESTATUSCODES_P_H
#define LUMETRA_CAPI_MEASURESTATUSCODES_P_H

// Private to the C interface: not installed.
//
// The one table from the class library's MeasureStatus to the LM_ERR_* codes,
// used by every entry point that wraps an added measure (colour fidelity,
// alpha-opic quantities, flicker standards, the light flickermeter, spectrum
// files). Conditions without a code of their own take the nearest general one
// (LM_ERR_ILLEGAL_PARAMETER for a refused parameter, LM_ERR_ILLEGAL_DATA_VALUE
// for refused data, LM_ERR_NOT_COMPUTED for a result that is not there).

#include <lumetra/MeasureStatus.h>
#include <lumetra/capi/LumetraAPI.h>

#include <cstdint>

namespace Lumetra {
namespace capi {

struct MeasureStatusCode {
    MeasureStatus status;
    int32_t code;
};

// In the order of the enumeration: row i holds the status of value i.
constexpr MeasureStatusCode kMeasureStatusCodes[] = {
    {MeasureOk, 0},
    {MeasureSaturated, LM_ERR_ILLEGAL_DATA_VALUE},
    {MeasureRecordTooShort, LM_ERR_RECORD_TOO_SHORT},
    {MeasureSamplingRateTooLow, LM_ERR_SAMPLING_RATE_TOO_LOW},
    {MeasureNotConverged, LM_ERR_NOT_COMPUTED},
    {MeasureNotComputed, LM_ERR_NOT_COMPUTED},
    {MeasureNoSamples, LM_ERR_NO_SAMPLES},
    {MeasureInvalidSamplingRate, LM_ERR_ILLEGAL_PARAMETER},
    {MeasureNonFiniteValue, LM_ERR_NON_FINITE_VALUE},
    {MeasureNegativeValue, LM_ERR_NEGATIVE_VALUE},
    {MeasureNonPositiveMean, LM_ERR_NON_POSITIVE_MEAN},
    {MeasureNoCycle, LM_ERR_NO_CYCLE},
    {MeasureNoLight, LM_ERR_NO_LIGHT},
    {MeasureInvalidSpectrum, LM_ERR_INVALID_SPECTRUM},
    {MeasureRangeNotCovered, LM_ERR_RANGE_NOT_COVERED},
    {MeasureTemperatureOutOfRange, LM_ERR_CCT_OUT_OF_RANGE},
    {MeasureEmptyHueBin, LM_ERR_EMPTY_HUE_BIN},
    {MeasureSizeMismatch, LM_ERR_ILLEGAL_PARAMETER},
    {MeasureInvalidParameter, LM_ERR_ILLEGAL_PARAMETER},
    {MeasureInvalidSettlingTime, LM_ERR_INVALID_SETTLING_TIME},
    {MeasureInvalidIntegrationTime, LM_ERR_ILLEGAL_PARAMETER},
    {MeasureInvalidSettings, LM_ERR_ILLEGAL_PARAMETER},
    {MeasureNotSymmetric, LM_ERR_ILLEGAL_DATA_VALUE},
    {MeasureNotSemidefinite, LM_ERR_ILLEGAL_DATA_VALUE},
    {MeasureTooManySamples, LM_ERR_ILLEGAL_PARAMETER},
    {MeasureTooFewLines, LM_ERR_NOT_COMPUTED},
    {MeasureIllConditioned, LM_ERR_SINGULAR_MATRIX},
    {MeasureNotCalibrated, LM_ERR_NOT_COMPUTED},
    {MeasureInvalidCalibration, LM_ERR_FILE_REFUSED},
    {MeasureUnsupportedVersion, LM_ERR_FILE_REFUSED},
    {MeasureFileError, LM_ERR_FILE_REFUSED},
    {MeasureLineTooLong, LM_ERR_FILE_REFUSED},
    {MeasureBinaryData, LM_ERR_FILE_REFUSED},
    {MeasureMalformed, LM_ERR_FILE_REFUSED},
    {MeasureAmbiguous, LM_ERR_FILE_REFUSED},
    {MeasureNoSuchColumn, LM_ERR_FILE_REFUSED},
    {MeasureBadWavelengths, LM_ERR_FILE_REFUSED},
    {MeasureBadGrid, LM_ERR_FILE_REFUSED},
    {MeasureNoMemory, LM_ERR_OUT_OF_MEMORY},
};

constexpr bool tableInOrder()
{
    for (int i = 0; i < static_cast<int>(sizeof kMeasureStatusCodes / sizeof kMeasureStatusCodes[0]); ++i) {
        if (kMeasureStatusCodes[i].status != i)
            return false;
    }
    return true;
}
// A status added to MeasureStatus without a row here fails to build.
static_assert(sizeof kMeasureStatusCodes / sizeof kMeasureStatusCodes[0] == measureStatusEnd,
              "one row per MeasureStatus value");
static_assert(tableInOrder(), "the rows follow the enumeration");

// The LM_ERR_* code of a status; LM_ERR_NOT_COMPUTED for a value that is none.
constexpr int32_t measureStatusCode(MeasureStatus status)
{
    return status >= 0 && status < measureStatusEnd ? kMeasureStatusCodes[status].code : LM_ERR_NOT_COMPUTED;
}

} // namespace capi
} // namespace Lumetra

#endif // LUMETRA_CAPI_MEASURESTATUSCODES_P_H
