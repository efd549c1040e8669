#ifndef LUMETRA_COLORIMETRY_CRISTAGES_P_H
#define LUMETRA_COLORIMETRY_CRISTAGES_P_H

// Private to Lumetra1: not installed.

#include <lumetra/colorimetry/CRI.h>

#include "lumetra/internal/ObserverIntegral_p.h"

#include <QPointF>

#include <array>
#include <memory>
#include <vector>

namespace Lumetra {

namespace Internal {
struct GridTables;
}

// The colour rendering index in its two stages, as CRI computes it: a
// linear one (the tristimulus values of an illuminant scaled to Y = 1 and of
// the test colour samples under it, sums over the grid) and a non-linear
// one (adaptation, U*V*W*, the indices) on those few values. The reference
// side depends on the source only through its CCT.
namespace CRIDetail {

constexpr int kSampleCount = 14;
using Xyz = Internal::ObserverXYZ;

// The linear stage of one illuminant.
struct IlluminantSums {
    Xyz white;
    std::array<Xyz, kSampleCount> samples;
};

// The CIE 1931 observer and the test colour samples on one grid, as CRI
// takes them (Interpolation::linear of the tables, made once per grid).
class CriGrid
{
public:
    // False when the tables cannot be had (a grid the resampler refuses).
    // May throw std::bad_alloc.
    bool load(double start, double end, double delta, int n);

    int size() const { return m_n; }
    double delta() const { return m_delta; }
    // Rows 0 ... 2: x̄, ȳ, z̄; row 3 + i: test colour sample i + 1.
    const double *row(int r) const;
    Internal::ObserverOnGrid observer() const;

private:
    std::shared_ptr<const Internal::GridTables> m_hold;
    const Internal::GridTables *m_tables = nullptr;
    int m_n = 0;
    double m_delta = 0.0;
};

// Scales the illuminant a (the grid's n values) to Y = 1 in place (one whose
// Y is not positive stays as it is) and gives its linear stage.
void illuminantSums(const CriGrid &grid, std::vector<double> &a, IlluminantSums &out);

// The synthesized reference of a source of correlated colour temperature
// cct on the grid: Planckian below referenceTemperature, CIE daylight from
// it on; Spectrum() when it cannot be made.
Spectrum referenceIlluminant(double start, double end, double delta, double cct, double referenceTemperature);

// What every sample's index needs of the two whites.
struct Whites {
    QPointF uvR;
    double cRatio = 0.0;
    double dRatio = 0.0;
};

// The whites' terms and their distance DC in uv; false where a chromaticity
// is degenerate (distance is set all the same once both uv are usable).
bool whitesOf(const Xyz &source, const Xyz &reference, Whites &whites, double &distance);

// Ri of one sample from its values under the source and the reference
// (NaN where undefined: negative luminance, or a sample without light).
double sampleIndex(const Whites &whites, const Xyz &underSource, const Xyz &underReference);

// The non-linear stage: R1 ... R14 and Ra from both illuminants' sums.
CRI::ErrorFlag indicesFromSums(const IlluminantSums &source, const IlluminantSums &reference, double &distance,
                               std::array<double, kSampleCount> &indices, double &average);

// Every stage of CRI(source, Spectrum(), referenceTemperature), with the
// intermediate values; error is the CRI's own outcome (and the figures are
// bit for bit the class's).
struct Evaluation {
    CRI::ErrorFlag error = CRI::InvalidTemperature;
    double cct = 0.0;
    double distance = 0.0;
    CriGrid grid;
    IlluminantSums source;
    IlluminantSums reference;
    std::array<double, kSampleCount> indices{};
    double average = 0.0;
};

// May throw std::bad_alloc.
void evaluate(const Spectrum &source, double referenceTemperature, Evaluation &out);

} // namespace CRIDetail
} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_CRISTAGES_P_H
