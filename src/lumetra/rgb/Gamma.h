#ifndef LUMETRA_RGB_GAMMA_H
#define LUMETRA_RGB_GAMMA_H

#include <lumetra/LumetraExport.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/linalg/Vector3D.h>

#include <QVector>

namespace Lumetra {

/// The gamma exponents of a display, one per tristimulus channel (x for X,
/// y for Y, z for Z), and their fit from a gray ramp: tristimulus values
/// measured at equally spaced drive levels, element 0 at black. Element i of
/// n was measured at level (i · maximum) div (n − 1); the fit is the
/// least-squares slope of log10(Ti − T0) on log10(level − offset).
///
/// A channel that cannot be fitted gives NaN: fewer than three elements
/// (no line through fewer than two points), a value at or below black, or a
/// level at or below the offset (whose logarithm is −∞ or NaN).
/// \ingroup rgb
class LUMETRA_EXPORT Gamma : public Vector3D
{
public:
    /// How the exponent is fitted.
    enum GammaMethod {
        LogLogRegression = 0 ///< least squares of log(level) against log(drive)
    };

    Gamma();                             ///< (0, 0, 0)
    Gamma(double x, double y, double z); ///< the three exponents as given
    /// Takes measurement data without knowing its levels: (0, 0, 0).
    explicit Gamma(QVector<Tristimulus> data);
    /// Value semantics: copies are independent values.
    Gamma(const Gamma &other);
    Gamma(Gamma &&other) noexcept; ///< leaves other at (0, 0, 0)
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Gamma &operator=(const Gamma &other);
    Gamma &operator=(Gamma &&other) noexcept;
    ~Gamma() override;
    ///@}

    ///@{
    /// The exponents of the X, Y and Z channels.
    double X() const;
    double Y() const;
    double Z() const;
    void setX(double x);
    void setY(double y);
    void setZ(double z);
    ///@}

    /// All three channels in one pass; (0, 0, 0) for no data or a method
    /// other than LogLogRegression.
    static Gamma gamma(QVector<Tristimulus> data, int offset, int maximum, GammaMethod method);
    /// One channel; 0 for no data or another method.
    ///@{
    static double gammaX(QVector<Tristimulus> data, int offset, int maximum, GammaMethod method);
    static double gammaY(QVector<Tristimulus> data, int offset, int maximum, GammaMethod method);
    static double gammaZ(QVector<Tristimulus> data, int offset, int maximum, GammaMethod method);
    ///@}
    /// All three channels fitted on the drive levels measured with the data
    /// (levels[i] belongs to data[i]; element 0 is black): the same
    /// log-log regression, with u = log10(levels[i] - levels[0]) for the
    /// equally spaced levels of gamma(). The levels' scale (0-255, 0-1,
    /// percent) does not change the slope. (0, 0, 0) for no data, a method
    /// other than LogLogRegression or levels and data of different counts.
    static Gamma gammaAtLevels(const QVector<double> &levels, const QVector<Tristimulus> &data, GammaMethod method);
};

} // namespace Lumetra

#endif // LUMETRA_RGB_GAMMA_H
