#ifndef LUMETRA_UNCERTAINTY_SPECTRALUNCERTAINTYCOMPONENT_H
#define LUMETRA_UNCERTAINTY_SPECTRALUNCERTAINTYCOMPONENT_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/MeasureStatus.h>

#include <QString>
#include <QVector>

namespace Lumetra {

class SpectralUncertaintyComponentPrivate;
class Spectrum;
class SpectrumReader;

/// One source of uncertainty of a spectrum's amplitudes: a standard
/// uncertainty per wavelength with a correlation structure.
///
/// The uncertainties are one value for every wavelength or one value per
/// sample of the spectrum; absolute (in the spectrum's unit) or, when
/// relative, fractions of the amplitude (0.005 for 0.5 %). The structures:
/// - Independent: no correlation between wavelengths (detector noise);
/// - FullyCorrelated: one common factor moves every wavelength together (the
///   absolute level of the calibration);
/// - CorrelationMatrix: the caller's n × n correlation matrix, row by row;
/// - CorrelationLength: correlation exp(-|Δλ| / L) (Exponential kernel) or
///   exp(-Δλ² / (2 L²)) (Gaussian kernel) of wavelengths Δλ apart;
/// - SmoothDeviation: unknown smooth deviations, each draw a sum of the
///   Fourier terms cos(π k t) and sin(π k t), k = 1 ... order, t running from
///   0 to 1 over the spectrum, with independent normal amplitudes of variance
///   1 / order, so the deviation has exactly the stated standard uncertainty
///   at every wavelength and the correlation Σ cos(π k Δt) / order (the
///   framework of Kärhä et al., Metrologia 54 (2017) S15, random amplitude
///   and phase per term);
/// - WavelengthShift: a common shift of the wavelength scale with standard
///   uncertainty wavelengthUncertainty() nm, applied by linear resampling (the
///   end values held beyond the ends);
/// - Covariance: the full n × n covariance matrix of the amplitudes.
///
/// check() refuses what cannot be propagated with a status; a correlation or
/// covariance matrix that is not positive semidefinite may be replaced by the
/// nearest valid one with repaired().
/// \ingroup uncertainty
class LUMETRA_EXPORT SpectralUncertaintyComponent
{
public:
    /// The correlation structure (see the class description).
    enum Kind : int {
        Independent = 0,
        FullyCorrelated = 1,
        CorrelationMatrix = 2,
        CorrelationLength = 3,
        SmoothDeviation = 4,
        WavelengthShift = 5,
        Covariance = 6
    };
    /// The kernel of a correlation length.
    enum Kernel : int { Exponential = 0, Gaussian = 1 };

    /// Largest number of samples of a component whose correlation is a matrix
    /// (CorrelationMatrix, a Gaussian CorrelationLength, Covariance): its
    /// n × n form takes 8 n² bytes (512 MiB here) and a cubic factorisation.
    static constexpr int maximumMatrixSize = 8192;
    /// Largest matrix that repaired() replaces: each of its up to 100
    /// iterations is a cubic eigendecomposition (cyclic Jacobi): about 1 s at
    /// 200 samples, 20 s at 400.
    static constexpr int maximumRepairSize = 1024;

    SpectralUncertaintyComponent(); ///< an independent component with no uncertainties (zero at every wavelength)
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    SpectralUncertaintyComponent(const SpectralUncertaintyComponent &other);
    SpectralUncertaintyComponent(SpectralUncertaintyComponent &&other) noexcept;
    SpectralUncertaintyComponent &operator=(const SpectralUncertaintyComponent &other);
    SpectralUncertaintyComponent &operator=(SpectralUncertaintyComponent &&other) noexcept;
    ~SpectralUncertaintyComponent();
    ///@}

    ///@{
    /// Every property equal.
    bool operator==(const SpectralUncertaintyComponent &other) const;
    bool operator!=(const SpectralUncertaintyComponent &other) const;
    ///@}

    /// The structures, each with its uncertainties (one value or one per sample).
    ///@{
    static SpectralUncertaintyComponent independent(const QVector<double> &uncertainties, bool relative);
    static SpectralUncertaintyComponent fullyCorrelated(const QVector<double> &uncertainties, bool relative);
    static SpectralUncertaintyComponent correlated(const QVector<double> &uncertainties,
                                                   const QVector<double> &correlation, bool relative);
    static SpectralUncertaintyComponent correlationLength(const QVector<double> &uncertainties, double length,
                                                          Kernel kernel, bool relative);
    static SpectralUncertaintyComponent smoothDeviation(const QVector<double> &uncertainties, int order, bool relative);
    static SpectralUncertaintyComponent wavelengthShift(double uncertainty);
    static SpectralUncertaintyComponent covariance(const QVector<double> &matrix);
    ///@}
    /// The uncertainty column that reader read beside its spectrum index
    /// (SpectrumReader::uncertainties()) as a component of the given
    /// structure: its standard uncertainties per sample, relative where the
    /// reader says so, named after the column. A certificate's column says
    /// nothing of correlation: Independent unless the caller knows better
    /// (the order, length or kernel of the other structures are then set
    /// with their setters; WavelengthShift and Covariance, which take no
    /// uncertainties per sample, give Independent). A spectrum without an
    /// uncertainty column, or an index out of range, gives the default
    /// component (no uncertainties).
    static SpectralUncertaintyComponent fromReader(const SpectrumReader &reader, int index, Kind kind = Independent);

    ///@{
    /// The correlation structure.
    Kind kind() const;
    void setKind(Kind kind);
    ///@}
    ///@{
    /// The standard uncertainties: one value, or one per sample.
    QVector<double> uncertainties() const;
    void setUncertainties(const QVector<double> &uncertainties);
    ///@}
    ///@{
    /// Whether the uncertainties are fractions of the amplitude.
    bool isRelative() const;
    void setRelative(bool relative);
    ///@}
    ///@{
    /// The correlation (CorrelationMatrix) or covariance (Covariance) matrix, row by row.
    QVector<double> matrix() const;
    void setMatrix(const QVector<double> &matrix);
    ///@}
    ///@{
    /// The correlation length in nm (CorrelationLength).
    double correlationLength() const;
    void setCorrelationLength(double length);
    ///@}
    ///@{
    /// The kernel of the correlation length.
    Kernel kernel() const;
    void setKernel(Kernel kernel);
    ///@}
    ///@{
    /// The highest Fourier term of smooth deviations, 1 ... 100.
    int order() const;
    void setOrder(int order);
    ///@}
    ///@{
    /// The standard uncertainty of the wavelength scale in nm (WavelengthShift).
    double wavelengthUncertainty() const;
    void setWavelengthUncertainty(double uncertainty);
    ///@}
    ///@{
    /// The caller's label, for reports.
    QString name() const;
    void setName(const QString &name);
    ///@}

    /// Whether the component can be applied to a spectrum of sampleCount
    /// samples. A matrix that is not positive semidefinite (a pivoted
    /// Cholesky remainder beyond 1e-10 of its largest diagonal entry) gives
    /// MeasureNotSemidefinite; a matrix structure over more than
    /// maximumMatrixSize samples MeasureTooManySamples.
    MeasureStatus check(int sampleCount) const;
    /// The absolute standard uncertainties at each sample of spectrum (the
    /// relative ones times |amplitude|); nothing for a WavelengthShift or
    /// Covariance component or sizes that do not match.
    QVector<double> absoluteUncertainties(const Spectrum &spectrum) const;
    /// A copy whose matrix is the nearest valid one: the nearest correlation
    /// matrix (Higham 2002) or the nearest positive semidefinite covariance
    /// (Higham 1988); distance, when not null, receives the Frobenius norm of
    /// the change (0 when the matrix was valid or there is none). A matrix
    /// over maximumRepairSize samples is left as it is.
    SpectralUncertaintyComponent repaired(double *distance = nullptr) const;

private:
    ValueRecord<SpectralUncertaintyComponentPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_SPECTRALUNCERTAINTYCOMPONENT_H
