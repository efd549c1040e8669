#ifndef LUMETRA_COLORIMETRY_COLORFIDELITYSTAGES_P_H
#define LUMETRA_COLORIMETRY_COLORFIDELITYSTAGES_P_H

// Private to Lumetra1: not installed.

#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/linalg/Vector3D.h>

#include <QPointF>
#include <QVector>

#include <array>
#include <vector>

namespace Lumetra {

// The colour fidelity index in its stages, as ColorFidelity computes it: a
// linear one (the CIE 1964 tristimulus sums of an illuminant and of the 99
// colour evaluation samples under it on the 380-780 nm, 1 nm grid), the
// CAM02-UCS coordinates of the samples from those sums, and the indices
// from the coordinates. The reference depends on the source only through
// its CCT.
namespace ColorFidelityDetail {

constexpr double kStart = 380.0;
constexpr double kEnd = 780.0;
constexpr int kPoints = 401;
constexpr int kSamples = ColorFidelity::sampleCount;
// The white of each illuminant is scaled to Y = 100 before CIECAM02.
constexpr double kWhiteScale = 100.0;

// The table's values on the evaluation grid.
const double *onGrid(const Spectrum &table);

// The linear stage of one illuminant s (kPoints values): Σ s x̄₁₀ … of the
// white and Σ r s x̄₁₀ … of each sample.
struct IlluminantSums {
    Vector3D white;
    std::array<Vector3D, kSamples> samples;
};
void illuminantSums(const std::vector<double> &s, IlluminantSums &out);

// The CAM02-UCS J', a', b' of the samples under the illuminant of these sums,
// its white scaled to Y = 100; false (and nothing) for an illuminant
// without light.
bool sampleCoordinates(const IlluminantSums &sums, std::vector<Vector3D> &out);

// The reference illuminant of a CCT on the evaluation grid (Planckian,
// mixed, daylight, each part scaled to Y₁₉₃₁ = 1); empty when it cannot be
// made.
std::vector<double> referenceIlluminant(double cct);

// The figures from the coordinates of the samples under the test source
// and the reference; d's reference spectrum is left as it is.
struct Figures {
    double Rf = 0.0;
    double Rg = 0.0;
    QVector<double> samples;
    QVector<double> binFidelity;
    QVector<double> binChroma;
    QVector<double> binHue;
    QVector<QPointF> binReference;
    QVector<QPointF> binTest;
};
MeasureStatus figuresFromCoordinates(const std::vector<Vector3D> &test, const std::vector<Vector3D> &reference,
                                     Figures &out);

// Rf and Rg alone, as figuresFromCoordinates gives them (Rg not finite where
// a hue bin is empty).
void indices(const std::vector<Vector3D> &test, const std::vector<Vector3D> &reference, double &Rf, double &Rg);

// Every stage of ColorFidelity(source), with the intermediate values (set
// once the coordinates of both illuminants are known); error, Rf and Rg are
// the class's own, bit for bit.
struct Evaluation {
    MeasureStatus error = MeasureNotComputed;
    double Rf = 0.0;
    double Rg = 0.0;
    double cct = 0.0;
    Vector3D sums1931;        // Σ a x̄, Σ a ȳ, Σ a z̄ (CIE 1931), of the CCT
    std::vector<double> test; // the source on the evaluation grid
    IlluminantSums testSums;
    std::vector<Vector3D> t; // the samples' coordinates under the source
    std::vector<Vector3D> r; // and under the reference
};
void evaluate(const Spectrum &source, Evaluation &out);

// The hue bin (0 ... 15) of a sample's reference coordinates J', a', b'.
int hueBin(const Vector3D &reference);

// The shoelace area of the polygon of the bins' average a', b'.
double polygonArea(const QVector<QPointF> &points);

} // namespace ColorFidelityDetail
} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_COLORFIDELITYSTAGES_P_H
