#include <lumetra/instrument/InstrumentStatus.h>

namespace Lumetra {

QString instrumentStatusText(InstrumentStatus status)
{
    switch (status) {
    case InstrumentOk: return QStringLiteral("ok");
    case InstrumentSaturated: return QStringLiteral("saturated pixels");
    case InstrumentNoSamples: return QStringLiteral("no samples");
    case InstrumentNonFiniteSample: return QStringLiteral("non-finite sample");
    case InstrumentInvalidIntegrationTime: return QStringLiteral("integration time not a positive finite number");
    case InstrumentSizeMismatch: return QStringLiteral("pixel counts do not match");
    case InstrumentInvalidParameter: return QStringLiteral("invalid parameter");
    case InstrumentTooFewLines: return QStringLiteral("too few emission lines matched");
    case InstrumentIllConditioned: return QStringLiteral("ill-conditioned fit or system");
    case InstrumentInvalidCalibration: return QStringLiteral("invalid calibration");
    case InstrumentUnsupportedVersion: return QStringLiteral("unsupported calibration format version");
    case InstrumentFileError: return QStringLiteral("file error");
    case InstrumentNotCalibrated: return QStringLiteral("calibration incomplete");
    case InstrumentNoMemory: return QStringLiteral("not enough memory");
    }
    return QStringLiteral("unknown status");
}

} // namespace Lumetra
