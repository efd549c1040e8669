#ifndef LUMETRA_INSTRUMENT_WAVELENGTHCALIBRATION_H
#define LUMETRA_INSTRUMENT_WAVELENGTHCALIBRATION_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/grating/Grating.h>
#include <lumetra/MeasureStatus.h>
#include <lumetra/instrument/LinePeakFinder.h>

#include <QVector>

namespace Lumetra {

class WavelengthCalibrationPrivate;

/// One emission line used by a wavelength fit.
struct LineMatch {
    double pixel = 0.0;               ///< the line's sub-pixel centre
    double referenceWavelength = 0.0; ///< the table's wavelength, nm
    double fittedWavelength = 0.0;    ///< the fitted scale at the centre, nm
    double residual = 0.0;            ///< fitted minus reference, nm
};

/// The wavelength scale of an array detector, pixel -> wavelength (nm), and
/// its fit to the lines of a calibration lamp.
///
/// Two models: a polynomial λ(p) = Σ a_k t^k in the scaled pixel
/// t = (p - centre) / scale (the fit chooses centre and scale so that t spans
/// -1 ... 1, which keeps the least-squares problem well conditioned; raw
/// pixel coefficients, as instruments store them, are centre 0 and scale 1),
/// or the grating model of Grating, whose alignment wavelength, detector
/// angle and grating distance the fit adjusts.
///
/// fit() finds the lamp's lines with LinePeakFinder, predicts each line's
/// wavelength with an initial scale (the nominal one of the instrument),
/// matches it to the nearest reference line within the match tolerance
/// (a line with two reference lines in reach, or a reference line closer
/// than the minimum separation to another, is not used; saturated lines are
/// never used), fits the model by least squares, and repeats the matching
/// with the fitted scale (its reach narrowed to four times the residual RMS,
/// but not below a quarter of the tolerance) until the set of matches no
/// longer changes. It
/// refuses (MeasureTooFewLines) when fewer lines match than the model has
/// parameters plus one, and (MeasureIllConditioned) when the matched
/// lines do not determine the model. Copies are independent; the const
/// members may be called from several threads at once. \ingroup instrument
class LUMETRA_EXPORT WavelengthCalibration
{
public:
    /// The form of the scale.
    enum Model : int { Polynomial = 0, GratingModel = 1 };

    /// Settings of fit().
    struct FitOptions {
        Model model = Polynomial;    ///< the model fitted
        int order = 3;               ///< polynomial order (1 ... 6)
        double matchTolerance = 2.0; ///< nm between a predicted and a reference wavelength
        /// In nm; reference lines closer than this to another are skipped (blended at the instrument's resolution)
        double minimumLineSeparation = 2.5;
        double minimumRelativeHeight = 0.01; ///< of the strongest line, for LinePeakFinder
        int minimumPeakSeparation = 3;       ///< pixels, for LinePeakFinder
        int maximumIterations = 10;          ///< rounds of matching and fitting
    };

    WavelengthCalibration(); ///< no scale: isValid() false
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    WavelengthCalibration(const WavelengthCalibration &other);
    WavelengthCalibration(WavelengthCalibration &&other) noexcept;
    WavelengthCalibration &operator=(const WavelengthCalibration &other);
    WavelengthCalibration &operator=(WavelengthCalibration &&other) noexcept;
    ~WavelengthCalibration();
    ///@}

    /// λ(p) = Σ coefficients[k] ((p - centre) / scale)^k.
    static WavelengthCalibration polynomial(const QVector<double> &coefficients, double centre = 0.0,
                                            double scale = 1.0);
    /// The grating model's wavelength at a fractional pixel (Grating::theory_wl between pixels).
    static WavelengthCalibration grating(const Grating &grating);

    /// Fits the scale to a line lamp's signal (dark-corrected counts per
    /// pixel) and the lamp's reference wavelengths, starting from initial.
    /// saturated, when not empty, flags each pixel. The result carries the
    /// matched lines, their residuals and a status; on failure it has no
    /// scale (isValid() false) but keeps the lines it matched.
    static WavelengthCalibration fit(const QVector<double> &signal, const QVector<double> &referenceWavelengths,
                                     const WavelengthCalibration &initial, const FitOptions &options,
                                     const QVector<bool> &saturated = QVector<bool>());
    /// The same, from lines already found.
    static WavelengthCalibration fitPeaks(const QVector<LinePeak> &peaks, const QVector<double> &referenceWavelengths,
                                          const WavelengthCalibration &initial, const FitOptions &options);

    Model model() const;                  ///< the form of the scale
    QVector<double> coefficients() const; ///< the polynomial's, in the scaled pixel
    double centre() const;                ///< the polynomial's pixel offset
    double scale() const;                 ///< the polynomial's pixel scale
    Grating gratingModel() const;         ///< the grating of a GratingModel scale

    /// A scale is set (finite coefficients and a non-zero scale, or a grating).
    bool isValid() const;
    /// Wavelength (nm) at a fractional pixel index; NaN without a scale.
    double wavelength(double pixel) const;
    /// The wavelengths of pixels 0 ... pixelCount - 1.
    QVector<double> wavelengths(int pixelCount) const;

    MeasureStatus status() const;     ///< of the last fit (MeasureOk for a scale made directly)
    QVector<LineMatch> lines() const; ///< the lines of the last fit
    double rms() const;               ///< root mean square of their residuals, nm (NaN without a fit)

    ///@{
    /// Equal models, parameters and fit status.
    bool operator==(const WavelengthCalibration &other) const;
    bool operator!=(const WavelengthCalibration &other) const { return !(*this == other); }
    ///@}

private:
    ValueRecord<WavelengthCalibrationPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_WAVELENGTHCALIBRATION_H
