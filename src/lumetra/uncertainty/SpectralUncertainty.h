#ifndef LUMETRA_UNCERTAINTY_SPECTRALUNCERTAINTY_H
#define LUMETRA_UNCERTAINTY_SPECTRALUNCERTAINTY_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/uncertainty/SpectralUncertaintyComponent.h>
#include <lumetra/MeasureStatus.h>

#include <QVector>

namespace Lumetra {

class SpectralUncertaintyPrivate;
class Spectrum;

/// The uncertainty model of a spectrum: the sum of independent components
/// (SpectralUncertaintyComponent), e.g. detector noise, the calibration
/// lamp's level, smooth deviations and a wavelength-scale error. An empty
/// model is valid and gives zero uncertainties.
///
/// check() tells whether every component fits the spectrum. With
/// setRepairsMatrices(true) a correlation or covariance matrix that is not
/// positive semidefinite is replaced by the nearest valid one instead of
/// being refused; repaired() gives that model and how far it moved.
/// \ingroup uncertainty
class LUMETRA_EXPORT SpectralUncertainty
{
public:
    SpectralUncertainty();                                                                 ///< no components
    explicit SpectralUncertainty(const QVector<SpectralUncertaintyComponent> &components); ///< these components
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    SpectralUncertainty(const SpectralUncertainty &other);
    SpectralUncertainty(SpectralUncertainty &&other) noexcept;
    SpectralUncertainty &operator=(const SpectralUncertainty &other);
    SpectralUncertainty &operator=(SpectralUncertainty &&other) noexcept;
    ~SpectralUncertainty();
    ///@}

    ///@{
    /// Equal components (in order) and repair setting.
    bool operator==(const SpectralUncertainty &other) const;
    bool operator!=(const SpectralUncertainty &other) const;
    ///@}

    ///@{
    /// The components, summed (independent of each other).
    QVector<SpectralUncertaintyComponent> components() const;
    void setComponents(const QVector<SpectralUncertaintyComponent> &components);
    ///@}
    void add(const SpectralUncertaintyComponent &component); ///< appends a component
    int count() const;                                       ///< number of components

    ///@{
    /// Replace matrices that are not positive semidefinite by the nearest valid ones (false by default).
    bool repairsMatrices() const;
    void setRepairsMatrices(bool repair);
    ///@}

    /// Success when the spectrum is valid and finite and every component fits
    /// it (after the repair, when it is on); else the first failure, with the
    /// index of its component in component when not null (-1 for the
    /// spectrum itself).
    MeasureStatus check(const Spectrum &spectrum, int *component = nullptr) const;
    /// The model with every matrix repaired (when repairsMatrices() is on,
    /// else a copy); distance, when not null, receives the largest Frobenius
    /// distance a matrix moved.
    SpectralUncertainty repaired(double *distance = nullptr) const;

private:
    ValueRecord<SpectralUncertaintyPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_SPECTRALUNCERTAINTY_H
