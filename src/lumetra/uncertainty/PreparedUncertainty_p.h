#ifndef LUMETRA_UNCERTAINTY_PREPAREDUNCERTAINTY_P_H
#define LUMETRA_UNCERTAINTY_PREPAREDUNCERTAINTY_P_H

// Private to Lumetra1: not installed.

#include "lumetra/uncertainty/Philox_p.h"

#include <memory>
#include <vector>

namespace Lumetra {

namespace Internal {
struct GridTables;
}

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
    // Without draws, smooth deviations keep their amplitudes and the
    // grid's shared table of base functions instead of the n × 2K factor
    // (the GUM law needs only its projections).
    PreparedUncertainty(const Spectrum &spectrum, const SpectralUncertainty &model, bool draws = true);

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

    // The covariance J W S Wᵀ Jᵀ (k × k, row-major) of k figures whose
    // sensitivities to the m weight rows W (m × n, row-major) are J (k × m,
    // row-major). Each low-rank part is projected first, P = W F, and enters
    // as (J P)(J P)ᵀ, a sum of squares: a common factor that moves no figure
    // leaves no √ε-sized remainder. Diagonal and exponential parts give
    // their m × m block, in one pass over the grid, then J C Jᵀ.
    void covarianceThrough(const double *weights, int m, const double *jacobian, int k,
                           std::vector<double> &covariance) const;
    // Rows up to this many take the diagonal parts' one-pass sums.
    static constexpr int kThroughRows = 5;
    // Figures up to this many are combined without a heap buffer.
    static constexpr int kThroughFigures = 32;

    // covarianceThrough in two steps, so that several Jacobians share one
    // pass over the grid: the projections of the m weight rows (the m × m
    // block of the diagonal and exponential parts, each low-rank part's
    // P = W F), then the covariance of k figures from them, with the same
    // sums in the same order.
    struct Projections {
        int m = 0;
        std::vector<double> block;  // m × m
        std::vector<double> values; // each low-rank part's m × rank, one after another
        std::vector<int> ranks;
    };
    void project(const double *weights, int m, Projections &out) const;
    static void through(const Projections &projections, const double *jacobian, int k, std::vector<double> &covariance);

    // One draw of the amplitudes (of an object made with draws): the estimate plus a deviation of every
    // component, then the wavelength shift applied by linear resampling.
    void draw(TrialNormals &normals, std::vector<double> &out, std::vector<double> &scratch) const;

private:
    enum Structure { Diagonal, Column, Factor, Exponential, Shift };
    struct Part {
        Structure structure = Diagonal;
        std::vector<double> u;      // per sample (Diagonal, Column, Exponential, Shift's sensitivity)
        std::vector<double> factor; // rank columns of n, one after another (Factor)
        // Smooth deviations without draws: the factor is u[i] · scale · base[i · rank + k].
        std::shared_ptr<const Internal::GridTables> base;
        double scale = 0.0;
        int rank = 0;
        double rho = 0.0;   // Exponential
        double shift = 0.0; // Shift: u(λ₀) in nm
    };

    // Column k of a Factor part: its stored column, or made into scratch.
    static const double *factorColumn(const Part &part, int k, int n, std::vector<double> &scratch);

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
