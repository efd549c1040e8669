#ifndef LUMETRA_SPECTRAL_POLYNOMIALRESAMPLER_P_H
#define LUMETRA_SPECTRAL_POLYNOMIALRESAMPLER_P_H

// Private to Lumetra1: not installed.

#include <QVector>

namespace Lumetra {

class Spectrum;

// The higher-order resampling kernels behind Interpolation::lagrange* and
// Interpolation::sprague. Both take the first count targets start + i·delta
// and give 0 for those outside the source range, as the linear kernel does.
class PolynomialResampler
{
public:
    // The Lagrange polynomial of degree order through the order + 1 source
    // nodes nearest to each target: centred on the target where the grid
    // allows, shifted inwards (one-sided) near its ends, and of the degree
    // the source allows when it holds fewer nodes.
    static QVector<double> lagrange(int order, const Spectrum &source, double start, double delta, int count);
    // Sprague's quintic of CIE 167:2005 on each source interval, from the
    // six nodes around it, with two nodes extrapolated beyond each end by
    // the coefficients of CIE 167:2005. Sources of fewer than six nodes take
    // the Lagrange polynomial through all of them.
    static QVector<double> sprague(const Spectrum &source, double start, double delta, int count);
};

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_POLYNOMIALRESAMPLER_P_H
