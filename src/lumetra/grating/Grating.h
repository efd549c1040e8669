#ifndef LUMETRA_GRATING_GRATING_H
#define LUMETRA_GRATING_GRATING_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>

#include <QVector>

namespace Lumetra {

class GratingPrivate;

/// The wavelength calibration of a grating spectrometer with a flat linear
/// detector.
///
/// From the geometry (grating-to-detector distance L, the angle of the
/// detector normal and the angle of the zero-order reflection), the grating
/// constant and the pixel pitch, it converts between a wavelength (nm), a
/// position on the detector and a pixel index, and gives the dispersion per
/// pixel and the diffraction angle at a position. Positions are lengths along
/// the detector measured from the foot of the perpendicular from the grating,
/// in the unit of the grating distance and the pixel width; angles are in
/// degrees.
///
/// The conversions use the grating equation in first order,
/// g * lambda = sin(alpha) + sin(beta) with g the grating constant in lines
/// per nanometre (lines per millimetre / 10^6) and alpha = -(angle to the
/// zero-order reflection); beta is the angle of the ray to the detector
/// position less the detector normal angle (Forward), or the other way round
/// (Reversed). The Centered arrangement puts the theoretical centre
/// wavelength on the foot of the perpendicular: g * (lambda - centre) is the
/// sine of the ray angle.
///
/// No input is checked: a zero grating distance or grating constant, or a
/// wavelength or position beyond what the geometry can diffract (an arcsine
/// argument outside [-1, 1]), gives infinities or NaN by IEEE arithmetic.
///
/// A default-constructed Grating has every parameter 0 (configuration
/// Centered) and an empty map; set every parameter before use, the geometry
/// before the alignment wavelength (see setAlignmentWavelength). Copies are
/// deep and independent. A moved-from Grating is a default-constructed one.
/// The const members only read, so several threads may call them at once.
/// \ingroup grating
class LUMETRA_EXPORT Grating
{
public:
    /// The optical arrangement. Any value other than Centered and Reversed
    /// acts as Forward.
    enum GratingConfiguration : int {
        /// The theoretical centre wavelength falls on the foot of the
        /// perpendicular; positions grow with wavelength.
        Centered = 0,
        /// Wavelength measured from the detector normal angle; pixel indices
        /// run against the position axis.
        Reversed = 1,
        /// Wavelength measured from the detector normal angle; pixel indices
        /// run with the position axis.
        Forward = 2
    };

    Grating();
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Grating(const Grating &other);
    Grating(Grating &&other) noexcept;
    Grating &operator=(const Grating &other);
    Grating &operator=(Grating &&other) noexcept;
    virtual ~Grating();
    ///@}

    /// Always false, whatever the parameters.
    virtual bool isEmpty() const;
    /// Always true, whatever the parameters.
    virtual bool isValid() const;

    /// Distance L from the grating to the detector line.
    ///@{
    double gratingDistance() const;
    void setGratingDistance(double distance);
    ///@}
    /// Angle of the detector normal, degrees (its radian value and sine are
    /// kept beside it).
    ///@{
    double angleNormalToDetector() const;
    void setAngleNormalToDetector(double degrees);
    ///@}
    /// Angle of the zero-order reflection, degrees (its sine is kept beside
    /// it).
    ///@{
    double angleToZeroOrderReflection() const;
    void setAngleToZeroOrderReflection(double degrees);
    ///@}
    /// Lines per millimetre.
    ///@{
    double gratingConstant() const;
    void setGratingConstant(double linesPerMillimetre);
    ///@}
    ///@{
    /// The nominal wavelength range, nm; each setter also updates
    /// theoreticalCenterWavelength().
    double nominalStartWavelength() const;
    void setNominalStartWavelength(double wavelength);
    double nominalEndWavelength() const;
    void setNominalEndWavelength(double wavelength);
    ///@}
    /// Pixel pitch, in the unit of the grating distance.
    ///@{
    double pixelWidth() const;
    void setPixelWidth(double width);
    ///@}
    /// The wavelength (nm) that falls on the alignment pixel. Setting it also
    /// stores its detector position w_to_s(wavelength) with the parameters in
    /// force at that moment; the position is not recomputed when other
    /// parameters change later, so set it after the geometry.
    ///@{
    double alignmentWavelength() const;
    void setAlignmentWavelength(double wavelength);
    ///@}
    /// Pixel index (may be fractional) of the alignment wavelength.
    ///@{
    double alignmentWavelengthCenterPixelIndex() const;
    void setAlignmentWavelengthCenterPixelIndex(double index);
    ///@}
    /// Number of detector elements, kept in 16 bits: setSensorElements keeps
    /// the low 16 bits of its argument as a signed number (70000 gives 4464,
    /// 40000 gives -25536).
    ///@{
    int sensorElements() const;
    void setSensorElements(int elements);
    ///@}
    /// Number of output bins of calculate_vmap().
    ///@{
    double pixelCount() const;
    void setPixelCount(int count);
    ///@}
    ///@{
    /// Nominal wavelength step of the output bins, nm.
    double nominalWavelengthDelta() const;
    void setNominalWavelengthDelta(double delta);
    ///@}
    ///@{
    /// How the detector faces the grating (forward, reversed or centred).
    GratingConfiguration gratingConfiguration() const;
    void setGratingConfiguration(GratingConfiguration configuration);
    ///@}

    /// Detector position of a wavelength (nm).
    double w_to_s(double wavelength) const;
    /// Wavelength (nm) at a detector position; the inverse of w_to_s.
    double s_to_w(double position) const;
    /// Detector position of a pixel: the alignment position plus the pixel
    /// width times (pixel - alignment pixel index), or times (alignment pixel
    /// index - pixel) for Reversed.
    double p_to_s(int pixel) const;
    /// Wavelength of a pixel, s_to_w(p_to_s(pixel)).
    double theory_wl(int pixel) const;
    /// Wavelength span of one pixel at a position:
    /// s_to_w(position + width / 2) - s_to_w(position - width / 2); positive
    /// where wavelength grows with position.
    double dispersion(double position) const;
    /// Angle in degrees between the ray to a position and the detector normal.
    double dsp_angle(double position) const;
    /// The wavelength at the middle, on the detector, of the nominal range:
    /// s_to_w of the midpoint of w_to_s(start) and w_to_s(end).
    double center_array() const;
    /// The midpoint of the nominal start and end wavelengths.
    double theoreticalCenterWavelength() const;

    /// Computes the wavelength map of the detector and keeps it for vmap().
    ///
    /// Sensor element i (0 ... sensorElements() - 1) is centred on the
    /// wavelength theory_wl(i); its edges lie halfway to the centres of its
    /// neighbours (the outer edges of the first and the last element half the
    /// neighbouring spacing beyond their centres). The output has
    /// (int) pixelCount() bins of nominalWavelengthDelta() nm, bin k spanning
    /// [start - delta / 2 + k * delta, start + delta / 2 + k * delta) with
    /// start the nominal start wavelength. The map gives, for each bin, the
    /// first element whose upper edge lies above the bin's lower edge.
    ///
    /// Returns 0 when every bin is mapped. Returns -1, and leaves the map
    /// empty, when there are fewer than 2 sensor elements, no bin, a delta
    /// that is not a positive finite number, element centres that are not
    /// finite and strictly increasing (wavelength must grow with the pixel
    /// index, as it does in each arrangement with a positive pixel width), or
    /// a bin that falls outside the detector (below the lower edge of the
    /// first element or above the upper edge of the last). Takes time linear
    /// in the number of elements plus the number of bins.
    int calculate_vmap();
    /// The map of the last call to calculate_vmap(): one element index per
    /// output bin, ascending; empty before the first call and after a failed
    /// one. Parameter changes do not update it.
    QVector<int> vmap() const;

private:
    ValueRecord<GratingPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_GRATING_GRATING_H
