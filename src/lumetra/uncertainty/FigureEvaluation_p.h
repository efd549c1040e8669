#ifndef LUMETRA_UNCERTAINTY_FIGUREEVALUATION_P_H
#define LUMETRA_UNCERTAINTY_FIGUREEVALUATION_P_H

// Private to Lumetra1: not installed.

#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/uncertainty/UncertaintyFigure.h>

#include <array>
#include <memory>
#include <vector>

namespace Lumetra {

namespace Internal {
struct GridTables;
}

class Spectrum;
class UncertaintyOptions;

namespace UncertaintyDetail {

// The groups of figures computed together.
enum FigureGroup : int {
    GroupTristimulus = 0x01, // X ... purity and the radiometric sums
    GroupAlphaOpic = 0x02,
    GroupRendering = 0x04, // Ra, R1 ... R14
    GroupFidelity = 0x08,  // Rf, Rg
    GroupDominant = 0x10,  // with GroupTristimulus: the dominant wavelength and purity too
    GroupOhno = 0x20,      // with GroupTristimulus: Ohno's CCT and Duv too
    GroupCentroid = 0x40   // the centroid
};

// Whether figure belongs to the tristimulus group (X ... photon rate and
// Ohno's CCT and Duv, appended to the enumeration after the others).
inline bool isTristimulusFigure(int figure)
{
    return (figure >= 0 && figure <= FigurePhotonRate) || figure == FigureCCTOhno || figure == FigureDuvOhno;
}

int groupOf(int figure);
int groupsOf(const std::vector<int> &figures);

// The figures of one spectrum, computed by the library's own classes as
// the program reports them. defined is false where the figure's own
// computation failed (flag then holds its error: CCT::WarningFlag,
// DominantWavelength::Error, AlphaOpic flags, CRI::ErrorFlag,
// MeasureStatus).
struct FigureValues {
    std::array<double, FigureCount> value{};
    std::array<int, FigureCount> flag{};
    std::array<bool, FigureCount> defined{};
};

void evaluateFigures(const Spectrum &spectrum, int groups, const UncertaintyOptions &options, FigureValues &out);

// The figures of the tristimulus group that follow from X, Y, Z alone
// (X ... purity, the last two only when dominant; Ohno's CCT and Duv only
// when ohno), as evaluateFigures computes them. Allocates nothing.
void figuresFromTristimulus(double X, double Y, double Z, const UncertaintyOptions &options, bool dominant, bool ohno,
                            FigureValues &out);
// CCT and Duv of a uv chromaticity (Robertson's table; Ohno 2014);
// dominant wavelength and purity of an xy one.
void cctFromUv(double u, double v, FigureValues &out);
void ohnoFromUv(double u, double v, FigureValues &out);
void dominantFromXy(double x, double y, const UncertaintyOptions &options, FigureValues &out);
// The centroid of n amplitudes on the grid start, delta as the program
// reports it: the position that halves their sum (Spectrum::centroid over
// the whole grid), defined for a positive sum and a position on the grid.
// Allocates nothing.
void centroidOf(const double *a, int n, double start, double delta, FigureValues &out);
// The centroid's sensitivities (nm per unit of each amplitude) of its
// position without the walk's steps of a thousandth of a sample: where the
// running sum reaches half the total, in sample b at the fraction f of it,
// −Δλ / 2a_b before b, Δλ (1/2 − f) / a_b at b and Δλ / 2a_b after it (they
// sum with the amplitudes to zero: a common factor moves no centroid).
// False where the centroid is not defined.
bool centroidSensitivities(const double *a, int n, double delta, std::vector<double> &g);

// The weight rows whose products with the amplitudes are a group's linear
// intermediate values on the spectrum's grid: the observer's tables (times
// Km Δλ); the radiometric sums; the α-opic action spectra and ȳ; the
// products of the test colour samples with x̄, ȳ, z̄ (CIE 1931); those of
// the colour evaluation samples (CIE 1964) beside both observers' sums of
// the source. Row-major, rows × n.
std::vector<double> groupWeights(int group, const Spectrum &spectrum, const UncertaintyOptions &options, int &rows);

// The tristimulus group's five rows of groupWeights (x̄, ȳ, z̄ times Km Δλ,
// Δλ, the photon factor times Δλ λ) on the spectrum's grid, made once per
// grid and observer and shared by every call on it; hold keeps them alive.
// May throw std::bad_alloc.
const double *tristimulusWeights(const Spectrum &spectrum, ColorMatchingFunctionType observer,
                                 std::shared_ptr<const Internal::GridTables> &hold);

} // namespace UncertaintyDetail
} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_FIGUREEVALUATION_P_H
