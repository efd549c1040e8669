#ifndef LUMETRA_UNCERTAINTY_PREPAREDUNCERTAINTY_P_H
#define LUMETRA_UNCERTAINTY_PREPAREDUNCERTAINTY_P_H

// Private to Lumetra1: not installed.

#include "lumetra/uncertainty/Philox_p.h"

#include <vector>

namespace Lumetra {

class SpectralUncertainty;
class Spectrum;

namespace UncertaintyDetail {

// An uncertainty model applied to one spectrum: absolute uncertainties per
// sample and, per component, the least structure its covariance needs:
// a diagonal (independent), one column (fully correlated, a wavelength
// shift's sensitivity −a′(λ)·u(λ₀)), a few columns (smooth deviations, a
// Gaussian correlation kernel or a matrix, by pivoted Cholesky), or the
// recursion of the exponential kernel ρ^|i−j|, whose products and draws
// take n steps. No n × n covariance is kept once a factor exists.
class PreparedUncertainty
{
public:
    // model must have passed check(spectrum) (and be repaired when asked).
    PreparedUncertainty(const Spectrum &spectrum, const SpectralUncertainty &model);

    int size() const { return m_n; }
    const std::vector<double> &amplitudes() const { return m_a; }
    double start() const { return m_start; }
    double delta() const { return m_delta; }
    double end() const { return m_end; }

    // T = S Wᵀ for the m weight rows W (m × n, row-major) and the model's
    // covariance S; T is n × m, row-major.
    void covarianceTimes(const std::vector<double> &weights, int m, std::vector<double> &product) const;

    // C = W S Wᵀ (m × m) alone, without the n × m product.
    void covarianceOf(const std::vector<double> &weights, int m, std::vector<double> &covariance) const;

    // One draw of the amplitudes: the estimate plus a deviation of every
    // component, then the wavelength shift applied by linear resampling.
    void draw(TrialNormals &normals, std::vector<double> &out, std::vector<double> &scratch) const;

private:
    enum Structure { Diagonal, Column, Factor, Exponential, Shift };
    struct Part {
        Structure structure = Diagonal;
        std::vector<double> u;      // per sample (Diagonal, Column, Exponential, Shift's sensitivity)
        std::vector<double> factor; // rank columns of n, one after another (Factor)
        int rank = 0;
        double rho = 0.0;            // Exponential
        double shift = 0.0;          // Shift: u(λ₀) in nm
    };

    int m_n = 0;
    double m_start = 0.0;
    double m_end = 0.0;
    double m_delta = 0.0;
    std::vector<double> m_a;
    std::vector<Part> m_parts;
};

} // namespace UncertaintyDetail
} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_PREPAREDUNCERTAINTY_P_H
