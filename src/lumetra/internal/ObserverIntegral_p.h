#ifndef LUMETRA_INTERNAL_OBSERVERINTEGRAL_P_H
#define LUMETRA_INTERNAL_OBSERVERINTEGRAL_P_H

// Private to Lumetra1: not installed.

#include <vector>

namespace Lumetra {

// Declared, not included: the internal layer includes no subsystem's header
// (the enumeration is lumetra/spectral/ColorMatchingFunctionType.h's, whose
// fixed underlying type allows it).
enum ColorMatchingFunctionType : int;
class Spectrum;

namespace Internal {

// Integrals Δλ Σ a(λ) x̄(λ), Δλ Σ a(λ) ȳ(λ), Δλ Σ a(λ) z̄(λ) of a spectrum
// against one observer's tables.
struct ObserverSums {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Tristimulus values Km times those integrals (Km = kMaximumLuminousEfficacy).
struct ObserverXYZ {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// The integrals of spectrum against the observer's tables (CIE1931, CIE1964
// or JuddVos), bit for bit those of Spectrum::integral(spectrum * table):
// the product path of the spectrum arithmetic, without building the three
// resampled tables and products.
ObserverSums observerIntegral(const Spectrum &spectrum, ColorMatchingFunctionType type);

// Km times observerIntegral: the values of Spectrum::toTristimulus.
ObserverXYZ observerTristimulus(const Spectrum &spectrum, ColorMatchingFunctionType type);

// The observer's x̄, ȳ, z̄ as observerIntegral multiplies a spectrum on the
// grid (start, end, delta, n points) by them, n values each one after the
// other in tables: Km · delta · Σ aᵢ tᵢ (each sum in index order) is then bit
// for bit the value of observerTristimulus, without a Spectrum per sum (the
// Monte Carlo trials). False, and tables untouched, for a grid without
// points or an observer whose sums take the literal products. May throw
// std::bad_alloc.
bool observerTablesOnGrid(ColorMatchingFunctionType type, double start, double end, double delta, int n,
                          std::vector<double> &tables);

// The first n stored values of s; zeros past its stored data, all zeros for
// a spectrum that is not valid.
std::vector<double> storedValues(const Spectrum &s, int n);

// The CIE 1931 tables resampled onto one grid (delta apart, n points), for
// many tristimulus values on that grid (the colour rendering index: thirty
// products). Each is what Spectrum::toTristimulus gives for the spectrum of
// those samples on the grid (Km Δλ Σ a x̄ and so on).
class ObserverOnGrid
{
public:
    // The three resampled tables, n values each: Interpolation::linear of
    // the CIE 1931 tables onto the grid (observerOnGrid below); not copied,
    // they must outlive this.
    ObserverOnGrid(const double *x, const double *y, const double *z, double delta, int n);

    // Writes the n values of x̄, ȳ and z̄ of the CIE 1931 observer resampled
    // onto the grid (start, end, delta) to x, y and z. May throw std::bad_alloc.
    static void resample(double start, double end, double delta, int n, double *x, double *y, double *z);

    ObserverXYZ of(const std::vector<double> &a) const;
    // Of the sample-wise products s[i] * a[i].
    ObserverXYZ of(const double *s, const std::vector<double> &a) const;

private:
    ObserverXYZ scaled(double x, double y, double z) const;

    int m_n;
    double m_delta;
    const double *m_x;
    const double *m_y;
    const double *m_z;
};

} // namespace Internal
} // namespace Lumetra

#endif // LUMETRA_INTERNAL_OBSERVERINTEGRAL_P_H
