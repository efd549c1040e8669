#ifndef LUMETRA_RGB_FOURCOLORMATRIX_H
#define LUMETRA_RGB_FOURCOLORMATRIX_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Matrix3x3.h>
#include <lumetra/linalg/Vector3D.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/RMatrix.h>

#include <memory>

namespace Lumetra {

class FourColorState;

/// A colorimeter correction matrix derived by the four-colour method (Ohno
/// and Hardis, 1997): from the chromaticities of a display's red, green and
/// blue primaries and white as seen by a reference instrument and by the
/// instrument to be corrected, and the two white luminances.
///
/// The numbers the computation uses are held in single precision (each x, y
/// and L rounded to float on entry, z = 1 - x - y in double), and the matrix
/// comes out as floats, so the elements carry single precision. Inversions
/// use Crout's LU decomposition with implicit partial pivoting. A reference,
/// measurement or scaled measurement primaries matrix that cannot be
/// inverted leaves the identity, with the trace's "Can not be Inverted".
/// Nothing checks the divisions by the white's y and luminance: a measured
/// white luminance of 0 or a white with y = 0 gives elements that are not
/// finite (or all 0), as ComputeRMatrixDebug does, and the trace goes on to
/// its end. ComputeRMatrix and lastComputationSucceeded() say whether the
/// elements are a usable correction.
///
/// Every computation writes a trace to the logging category
/// "lumetra.fourcolor" at debug level; silence it with Qt's logging rules
/// ("lumetra.fourcolor.debug=false").
///
/// An object and its copies and clones share one state record (profiles and
/// data sets), released with the last of them: a setter on one changes what
/// all of them read, while each keeps its own elements until it computes.
/// Const members only read it; a setter on one of the sharing objects while
/// another is used from a second thread needs outside locking. A moved-from
/// matrix is a default one with a record of its own.
/// \ingroup rgb
class LUMETRA_EXPORT FourColorMatrix : public RMatrix
{
public:
    FourColorMatrix(); ///< identity, initial record, nothing computed
    /// Stores both profiles, fills the data sets from them and computes the matrix
    FourColorMatrix(ColorProfile reference, ColorProfile measurement);
    ///@{
    /// Copies share the state record (see the class description); a moved-from matrix is a default one with a record of
    /// its own.
    FourColorMatrix(const FourColorMatrix &other);
    FourColorMatrix(FourColorMatrix &&other) noexcept;
    FourColorMatrix &operator=(const FourColorMatrix &other);
    FourColorMatrix &operator=(FourColorMatrix &&other) noexcept;
    ~FourColorMatrix() override;
    ///@}
    /// A new heap object sharing the record, owned by the caller.
    RMatrix *clone() const override;

    ColorProfile reference() const;   ///< the profile of the reference instrument (the target)
    ColorProfile measurement() const; ///< the profile of the instrument being corrected

    /// Store the profile, refill its data set from it, compute.
    ///@{
    void setReference(const ColorProfile &reference);
    void setMeasurement(const ColorProfile &measurement);
    ///@}
    /// Fill the data set directly, red, then blue, then green, then the
    /// white luminance and chromaticity; the held profile gets the primaries
    /// with Y = 1 and the white with Y = L. Then compute.
    ///@{
    void setReference(double xr, double yr, double xb, double yb, double xg, double yg, double L, double xw, double yw);
    void setMeasurement(double xr, double yr, double xb, double yb, double xg, double yg, double L, double xw,
                        double yw);
    void setReference(const QString &name, double xr, double yr, double xb, double yb, double xg, double yg, double L,
                      double xw, double yw);
    void setMeasurement(const QString &name, double xr, double yr, double xb, double yb, double xg, double yg, double L,
                        double xw, double yw);
    ///@}

    /// Compute from the current data sets and replace the elements; false
    /// when a matrix cannot be inverted (the elements are the identity) or
    /// the result is no usable correction (elements not finite, or a
    /// luminance factor of 0).
    bool ComputeRMatrix();
    /// Whether the last computation on the shared record (ComputeRMatrix,
    /// a setter or the two-profile constructor, on this matrix or on one
    /// sharing its record) gave a usable correction; false before any.
    bool lastComputationSucceeded() const;
    /// The same method in double precision from the held profiles, with
    /// Matrix3x3::invert and no trace; changes nothing.
    Matrix3x3 ComputeRMatrixDebug() const;

    /// Columns (x, y, 1 - x - y) of the reference (N) and measurement (M) primaries.
    ///@{
    Matrix3x3 NMatrix() const;
    Matrix3x3 MMatrix() const;
    ///@}
    /// (x, y, 1 - x - y) of the reference and measured whites.
    ///@{
    Vector3D WrVector() const;
    Vector3D WmVector() const;
    ///@}
    /// The measured white (x/y, 1, z/y) scaled to the reference luminance.
    Vector3D Mw() const;
    /// The factor that gives the measured white, corrected by c, the
    /// reference luminance.
    double YAdjustment(const Matrix3x3 &c) const;

private:
    const FourColorState &state() const;
    FourColorState &state();
    void replaceElements(const float (&result)[3][3]);

    std::shared_ptr<FourColorState> s;
};

} // namespace Lumetra

#endif // LUMETRA_RGB_FOURCOLORMATRIX_H
