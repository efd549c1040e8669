#ifndef LUMETRA_INSTRUMENT_INSTRUMENTCALIBRATION_H
#define LUMETRA_INSTRUMENT_INSTRUMENTCALIBRATION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/MeasureStatus.h>
#include <lumetra/instrument/LinearityCorrection.h>
#include <lumetra/instrument/RawReading.h>
#include <lumetra/instrument/StrayLightCorrection.h>
#include <lumetra/instrument/WavelengthCalibration.h>
#include <lumetra/spectral/Spectrum.h>

#include <QByteArray>
#include <QString>
#include <QVector>

namespace Lumetra {

class InstrumentCalibrationPrivate;

/// Everything that turns a raw reading of one array spectroradiometer into a
/// calibrated spectrum, and the processing chain itself.
///
/// process() runs, in order:
///  1. checks: counts present and finite, the reading's pixel count equal to
///     the calibration's, a positive finite integration time;
///  2. saturation: pixels whose raw counts reach the saturation level (the
///     reading's or, when the reading has none, the calibration's) are
///     flagged;
///  3. dark signal: the dark reading subtracted pixel by pixel, or else the
///     mean of the dark pixels (the reading's, or else the calibration's);
///  4. non-linearity: LinearityCorrection::correct() of the dark-corrected
///     counts;
///  5. counts per second: divided by the integration time;
///  6. stray light: StrayLightCorrection::apply(); saturated pixels enter
///     the product at the saturation level (a lower bound of their true
///     signal);
///  7. responsivity: divided pixel by pixel by the responsivity (counts per
///     second per unit of the spectral quantity);
///  8. the wavelength scale gives each pixel its wavelength, and the values
///     are interpolated linearly in wavelength onto the output grid;
///  9. optionally Stearns and Stearns' bandpass correction on that grid.
/// Saturated pixels are NaN from step 6 on, so the output grid points they
/// touch are NaN and the status is MeasureSaturated; no saturated value is
/// ever used as a measurement. Any other failure returns Spectrum() with its
/// status.
///
/// The calibration is saved to and read from a JSON text file (format
/// "lumetra-instrument-calibration", version 1; the user guide documents it).
/// Reading validates every field and refuses a file of another format or
/// version; the stray-light matrix is rebuilt from the stored line-spread
/// functions. The stray-light matrix is shared, immutable, between copies;
/// process() is const and may run on several threads at once with one
/// calibration. \ingroup instrument
class LUMETRA_EXPORT InstrumentCalibration
{
public:
    /// The bandpass correction of the output grid (step 9).
    enum Bandpass : int { NoBandpassCorrection = 0, StearnsBandpassCorrection = 1 };

    InstrumentCalibration();
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    InstrumentCalibration(const InstrumentCalibration &other);
    InstrumentCalibration(InstrumentCalibration &&other) noexcept;
    InstrumentCalibration &operator=(const InstrumentCalibration &other);
    InstrumentCalibration &operator=(InstrumentCalibration &&other) noexcept;
    ~InstrumentCalibration();
    ///@}

    ///@{
    /// The instrument this calibration belongs to (free text).
    QString instrumentModel() const;
    void setInstrumentModel(const QString &model);
    QString serialNumber() const;
    void setSerialNumber(const QString &serial);
    ///@}
    ///@{
    /// Pixels of the detector; a reading of another count is refused.
    int pixelCount() const;
    void setPixelCount(int pixels);
    ///@}
    ///@{
    /// Saturation level in raw counts, used when the reading gives none (infinity: none).
    double saturationLevel() const;
    void setSaturationLevel(double counts);
    ///@}
    ///@{
    /// Masked dark pixels, used when the reading has neither a dark reading nor dark pixels.
    QVector<int> darkPixels() const;
    void setDarkPixels(const QVector<int> &pixels);
    ///@}
    ///@{
    /// The steps' own settings: wavelength scale, non-linearity, stray light
    /// (an empty StrayLightCorrection skips the step).
    WavelengthCalibration wavelengthCalibration() const;
    void setWavelengthCalibration(const WavelengthCalibration &calibration);
    LinearityCorrection linearityCorrection() const;
    void setLinearityCorrection(const LinearityCorrection &correction);
    StrayLightCorrection strayLightCorrection() const;
    void setStrayLightCorrection(const StrayLightCorrection &correction);
    ///@}
    ///@{
    /// Counts per second per unit of the spectral quantity, one per pixel
    /// (NaN where the pixel is not calibrated), and the unit's name.
    QVector<double> responsivity() const;
    void setResponsivity(const QVector<double> &responsivity);
    QString responsivityUnit() const;
    void setResponsivityUnit(const QString &unit);
    ///@}
    ///@{
    /// The uniform grid of process()'s spectrum (default 380 ... 780 nm in 1 nm).
    double outputStart() const;
    double outputEnd() const;
    double outputDelta() const;
    void setOutputGrid(double start, double end, double delta);
    Bandpass bandpassCorrection() const;
    void setBandpassCorrection(Bandpass correction);
    ///@}

    /// Steps 1-6 of process(): counts per second per pixel, stray light
    /// corrected, saturated pixels NaN and flagged in saturated.
    MeasureStatus correctSignal(const RawReading &reading, QVector<double> &countsPerSecond,
                                QVector<bool> &saturated) const;
    /// Sets the responsivity from a reading of a standard lamp and the
    /// lamp's certified spectrum (spectral irradiance or radiance, in the unit
    /// given): the lamp's corrected signal divided by the certificate
    /// interpolated linearly at each pixel's wavelength. Pixels outside the
    /// certificate's range, or where it is not positive, get NaN. Needs the
    /// wavelength scale; refuses a saturated lamp reading.
    MeasureStatus calibrateResponsivity(const RawReading &lampReading, const Spectrum &certificate,
                                        const QString &unit = QString());
    /// The chain; status (when given) receives MeasureOk,
    /// MeasureSaturated or the reason for Spectrum().
    Spectrum process(const RawReading &reading, MeasureStatus *status = nullptr) const;

    /// The JSON text of the calibration.
    QByteArray toJson() const;
    /// A calibration from JSON text; on failure a default calibration with
    /// the status and, in reason, what was wrong (the field's name).
    static InstrumentCalibration fromJson(const QByteArray &json, MeasureStatus *status = nullptr,
                                          QString *reason = nullptr);
    bool save(const QString &path) const; ///< false when the file cannot be written
    /// fromJson() of a file's contents; MeasureFileError when it cannot be read.
    static InstrumentCalibration load(const QString &path, MeasureStatus *status = nullptr, QString *reason = nullptr);

private:
    ValueRecord<InstrumentCalibrationPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_INSTRUMENTCALIBRATION_H
