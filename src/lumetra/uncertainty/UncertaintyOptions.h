#ifndef LUMETRA_UNCERTAINTY_UNCERTAINTYOPTIONS_H
#define LUMETRA_UNCERTAINTY_UNCERTAINTYOPTIONS_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/MeasureStatus.h>

#include <cstdint>

namespace Lumetra {

class UncertaintyOptionsPrivate;

/// How figures and their uncertainties are computed: the observer and
/// white point of the tristimulus group, the coverage, and the Monte Carlo
/// procedure (GUM Supplement 1, 7.9).
///
/// The Monte Carlo runs trials in batches of batchSize(). With
/// significantDigits() 0 it runs trials() trials; with 1 ... 5 it runs the
/// adaptive procedure of GUM S1 7.9: batches until twice the standard
/// deviation of the batch means of every estimate, standard uncertainty and
/// interval end is within the tolerance that many significant digits of the
/// standard uncertainty allow, at least two batches and at most
/// maximumTrials().
/// \ingroup uncertainty
class LUMETRA_EXPORT UncertaintyOptions
{
public:
    UncertaintyOptions(); ///< the defaults below
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    UncertaintyOptions(const UncertaintyOptions &other);
    UncertaintyOptions(UncertaintyOptions &&other) noexcept;
    UncertaintyOptions &operator=(const UncertaintyOptions &other);
    UncertaintyOptions &operator=(UncertaintyOptions &&other) noexcept;
    ~UncertaintyOptions();
    ///@}
    ///@{
    /// Every setting equal.
    bool operator==(const UncertaintyOptions &other) const;
    bool operator!=(const UncertaintyOptions &other) const;
    ///@}

    ///@{
    /// The observer of the tristimulus group; CIE1931 by default.
    ColorMatchingFunctionType observer() const;
    void setObserver(ColorMatchingFunctionType observer);
    ///@}
    ///@{
    /// The white point of the dominant wavelength, (1/3, 1/3) (illuminant E) by default.
    double whiteX() const;
    double whiteY() const;
    void setWhite(double x, double y);
    ///@}
    ///@{
    /// The quantity of the α-opic figures; irradiance by default.
    RadiometricType radiometricType() const;
    void setRadiometricType(RadiometricType type);
    ///@}
    ///@{
    /// k of the expanded uncertainty, 2 by default.
    double coverageFactor() const;
    void setCoverageFactor(double k);
    ///@}
    ///@{
    /// The probability of the coverage intervals, 0.95 by default.
    double coverageProbability() const;
    void setCoverageProbability(double p);
    ///@}
    ///@{
    /// The seed of the Monte Carlo draws, 1 by default.
    std::uint64_t seed() const;
    void setSeed(std::uint64_t seed);
    ///@}
    ///@{
    /// Monte Carlo trials without adaptation, 10000 by default.
    int trials() const;
    void setTrials(int trials);
    ///@}
    ///@{
    /// Trials per batch, 10000 by default (GUM S1 7.9.2: at least 100 / (1 - p), 10⁴ advised).
    int batchSize() const;
    void setBatchSize(int size);
    ///@}
    ///@{
    /// Significant digits of the adaptive procedure: 0 (a fixed number of trials) by default, else 1 ... 5.
    int significantDigits() const;
    void setSignificantDigits(int digits);
    ///@}
    ///@{
    /// The largest number of adaptive trials, 10⁷ by default.
    int maximumTrials() const;
    void setMaximumTrials(int trials);
    ///@}
    ///@{
    /// Threads of the Monte Carlo method: 0 (one per core) by default.
    int threads() const;
    void setThreads(int threads);
    ///@}
    ///@{
    /// Keep every draw of every figure in the result; false by default.
    bool keepsDraws() const;
    void setKeepsDraws(bool keep);
    ///@}

    /// MeasureOk, or MeasureInvalidSettings for k ≤ 0 or not
    /// finite, p outside (0, 1), trials or batch size below 2 (or a batch
    /// size below 100 / (1 - p) with adaptation), digits outside 0 ... 5,
    /// fewer maximum trials than two batches, negative threads.
    MeasureStatus check() const;

private:
    ValueRecord<UncertaintyOptionsPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_UNCERTAINTYOPTIONS_H
