#ifndef LUMETRA_INSTRUMENT_INSTRUMENTSTATUS_H
#define LUMETRA_INSTRUMENT_INSTRUMENTSTATUS_H

#include <lumetra/LumetraExport.h>

#include <QString>

namespace Lumetra {

/// What a step of the spectroradiometer processing chain reports: Ok, a
/// warning that still leaves a result (Saturated), or the reason no result
/// was computed. The same value names the same condition in every class of
/// the chain. \ingroup instrument
enum InstrumentStatus : int {
    InstrumentOk = 0,
    /// Some pixels reached the saturation level: their values are NaN in the
    /// result, the others are computed.
    InstrumentSaturated = 1,
    /// No counts, or fewer pixels than the step needs.
    InstrumentNoSamples = 2,
    /// A count, dark count or calibration value is NaN or infinite.
    InstrumentNonFiniteSample = 3,
    /// The integration time is not a positive finite number of seconds.
    InstrumentInvalidIntegrationTime = 4,
    /// Two inputs that must have one length per pixel do not (a dark reading,
    /// a responsivity, a calibration of another pixel count).
    InstrumentSizeMismatch = 5,
    /// A parameter is outside its domain (a negative order or width, a
    /// non-ascending table, a grid that is not a positive finite step).
    InstrumentInvalidParameter = 6,
    /// Fewer emission lines matched than the wavelength fit needs.
    InstrumentTooFewLines = 7,
    /// The least-squares problem of a fit or the stray-light system is
    /// singular or too badly conditioned to give a trustworthy result.
    InstrumentIllConditioned = 8,
    /// A calibration file that is not a calibration of this format, or holds
    /// values that fail validation.
    InstrumentInvalidCalibration = 9,
    /// A calibration file of a format version this library does not read.
    InstrumentUnsupportedVersion = 10,
    /// A file could not be opened, read or written.
    InstrumentFileError = 11,
    /// The step needs a part of the calibration that is not set (no
    /// responsivity, no wavelength scale).
    InstrumentNotCalibrated = 12,
    /// Memory for the working data could not be allocated.
    InstrumentNoMemory = 13
};

/// A short English text for a status ("ok", "saturated pixels", ...).
LUMETRA_EXPORT QString instrumentStatusText(InstrumentStatus status);

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_INSTRUMENTSTATUS_H
