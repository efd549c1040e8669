#ifndef LUMETRA_UNCERTAINTY_UNCERTAINTYOPTIONS_H
#define LUMETRA_UNCERTAINTY_UNCERTAINTYOPTIONS_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/UncertaintyStatus.h>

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
    UncertaintyOptions();
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    UncertaintyOptions(const UncertaintyOptions &other);
    UncertaintyOptions(UncertaintyOptions &&other) noexcept;
    UncertaintyOptions &operator=(const UncertaintyOptions &other);
    UncertaintyOptions &operator=(UncertaintyOptions &&other) noexcept;
    ~UncertaintyOptions();
    ///@}
    bool operator==(const UncertaintyOptions &other) const;
    bool operator!=(const UncertaintyOptions &other) const;

    ColorMatchingFunctionType observer() const; ///< of the tristimulus group; CIE1931 by default
    void setObserver(ColorMatchingFunctionType observer);
    double whiteX() const; ///< white point of the dominant wavelength, 1/3 (illuminant E) by default
    double whiteY() const;
    void setWhite(double x, double y);
    RadiometricType radiometricType() const; ///< of the α-opic figures; irradiance by default
    void setRadiometricType(RadiometricType type);

    double coverageFactor() const; ///< k of the expanded uncertainty, 2 by default
    void setCoverageFactor(double k);
    double coverageProbability() const; ///< of the coverage intervals, 0.95 by default
    void setCoverageProbability(double p);

    std::uint64_t seed() const; ///< of the Monte Carlo draws, 1 by default
    void setSeed(std::uint64_t seed);
    int trials() const; ///< Monte Carlo trials without adaptation, 10000 by default
    void setTrials(int trials);
    int batchSize() const; ///< 10000 by default (GUM S1 7.9.2: max(100 / (1 - p), 10⁴))
    void setBatchSize(int size);
    int significantDigits() const; ///< 0 (fixed number of trials) by default, else 1 ... 5
    void setSignificantDigits(int digits);
    int maximumTrials() const; ///< largest number of adaptive trials, 10⁷ by default
    void setMaximumTrials(int trials);
    int threads() const; ///< 0 (all cores) by default
    void setThreads(int threads);
    bool keepsDraws() const; ///< keep every draw of every figure in the result; false by default
    void setKeepsDraws(bool keep);

    /// UncertaintySuccess, or UncertaintyInvalidSettings for k ≤ 0 or not
    /// finite, p outside (0, 1), trials or batch size below 2 (or a batch
    /// size below 100 / (1 - p) with adaptation), digits outside 0 ... 5,
    /// fewer maximum trials than two batches, negative threads.
    UncertaintyStatus check() const;

private:
    ValueRecord<UncertaintyOptionsPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_UNCERTAINTYOPTIONS_H
