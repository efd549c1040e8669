// Grating conversions and the wavelength map against plain loops.
//
// Each BM_<Case> has a BM_<Case>_Baseline with the same arguments (the
// arrangement: 0 centered, 1 reversed, 2 forward): the same formulas written
// inline over the same 2048 pixels, with the constants of the geometry
// hoisted out of the loop, so that scripts/bench_ratios.py can print what the
// calls through the class cost. The wavelength map is built for 2048 sensor
// elements and 1024 bins; its baseline writes into a vector it allocates,
// as calculate_vmap does.

#include <lumetra/grating/Grating.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using Lumetra::Grating;

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

constexpr int kPixels = 2048;
constexpr int kBins = 1024;

// A 600 lines/mm grating 100 mm from 2048 pixels of 14 um, 700 nm on pixel
// 1024; the bins are 0.25 nm from 580 nm.
struct Geometry {
    int configuration;
    double distance = 100.0;
    double normalAngle;    // degrees
    double zeroOrderAngle; // degrees
    double linesPerMillimetre = 600.0;
    double start = 580.0, end = 820.0;
    double pixelWidth = 0.014;
    double alignmentWavelength = 700.0;
    double alignmentPixel = 1024.0;
    double delta = 0.25;
};

Geometry geometry(int configuration)
{
    Geometry g;
    g.configuration = configuration;
    g.normalAngle = configuration == 0 ? 0.0 : configuration == 1 ? 12.5 : -12.5;
    g.zeroOrderAngle = configuration == 0 ? 0.0 : -11.5;
    return g;
}

Grating grating(const Geometry &g)
{
    Grating grating;
    grating.setGratingConfiguration(static_cast<Grating::GratingConfiguration>(g.configuration));
    grating.setGratingDistance(g.distance);
    grating.setAngleNormalToDetector(g.normalAngle);
    grating.setAngleToZeroOrderReflection(g.zeroOrderAngle);
    grating.setGratingConstant(g.linesPerMillimetre);
    grating.setNominalStartWavelength(g.start);
    grating.setNominalEndWavelength(g.end);
    grating.setPixelWidth(g.pixelWidth);
    grating.setSensorElements(kPixels);
    grating.setPixelCount(kBins);
    grating.setNominalWavelengthDelta(g.delta);
    grating.setAlignmentWavelengthCenterPixelIndex(g.alignmentPixel);
    grating.setAlignmentWavelength(g.alignmentWavelength);
    return grating;
}

// The formulas of the model, written plainly with everything hoisted.
struct Plain {
    int configuration;
    double distance, normalDegrees, normalRadians, sinZeroOrder, g, center;
    double alignmentPosition, pixelWidth, alignmentPixel;

    explicit Plain(const Geometry &geometry)
        : configuration(geometry.configuration)
        , distance(geometry.distance)
        , normalDegrees(geometry.normalAngle)
        , normalRadians(geometry.normalAngle * kDegreesToRadians)
        , sinZeroOrder(std::sin(geometry.zeroOrderAngle * kDegreesToRadians))
        , g(geometry.linesPerMillimetre / 1e6)
        , center(geometry.start + (geometry.end - geometry.start) * 0.5)
        , alignmentPosition(0.0)
        , pixelWidth(geometry.pixelWidth)
        , alignmentPixel(geometry.alignmentPixel)
    {
        alignmentPosition = position(geometry.alignmentWavelength);
    }

    double position(double wavelength) const
    {
        double beta;
        if (configuration == 0)
            beta = std::asin((wavelength - center) * g);
        else if (configuration == 1)
            beta = (normalDegrees - std::asin(g * wavelength + sinZeroOrder) * kRadiansToDegrees) * kDegreesToRadians;
        else
            beta = std::asin(g * wavelength + sinZeroOrder) + normalRadians;
        return distance * std::tan(beta);
    }

    double wavelength(double position) const
    {
        const double x = position / distance;
        if (configuration == 0)
            return std::sin(std::atan(x)) / g + center;
        const double beta = configuration == 1 ? (normalDegrees - std::atan(x) * kRadiansToDegrees) * kDegreesToRadians
                                               : std::atan(x) - normalRadians;
        return (std::sin(beta) - sinZeroOrder) / g;
    }

    double pixelPosition(int pixel) const
    {
        return configuration == 1 ? alignmentPosition + pixelWidth * (alignmentPixel - pixel)
                                  : alignmentPosition + pixelWidth * (pixel - alignmentPixel);
    }
};

std::vector<double> wavelengths()
{
    std::vector<double> w(kPixels);
    for (int i = 0; i < kPixels; ++i)
        w[i] = 465.0 + i * (460.0 / kPixels);
    return w;
}

std::vector<double> positions()
{
    std::vector<double> s(kPixels);
    for (int i = 0; i < kPixels; ++i)
        s[i] = -14.3 + i * 0.014;
    return s;
}

void countPixels(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// ---- wavelength to position ----------------------------------------------

void BM_GratingWToS(benchmark::State &state)
{
    const Grating g = grating(geometry(int(state.range(0))));
    const std::vector<double> in = wavelengths();
    std::vector<double> out(kPixels);
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            out[i] = g.w_to_s(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_GratingWToS)->DenseRange(0, 2);

void BM_GratingWToS_Baseline(benchmark::State &state)
{
    const Plain p(geometry(int(state.range(0))));
    const std::vector<double> in = wavelengths();
    std::vector<double> out(kPixels);
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            out[i] = p.position(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_GratingWToS_Baseline)->DenseRange(0, 2);

// ---- position to wavelength ----------------------------------------------

void BM_GratingSToW(benchmark::State &state)
{
    const Grating g = grating(geometry(int(state.range(0))));
    const std::vector<double> in = positions();
    std::vector<double> out(kPixels);
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            out[i] = g.s_to_w(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_GratingSToW)->DenseRange(0, 2);

void BM_GratingSToW_Baseline(benchmark::State &state)
{
    const Plain p(geometry(int(state.range(0))));
    const std::vector<double> in = positions();
    std::vector<double> out(kPixels);
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            out[i] = p.wavelength(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_GratingSToW_Baseline)->DenseRange(0, 2);

// ---- pixel to wavelength -------------------------------------------------

void BM_GratingTheoryWl(benchmark::State &state)
{
    const Grating g = grating(geometry(int(state.range(0))));
    std::vector<double> out(kPixels);
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            out[i] = g.theory_wl(i);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_GratingTheoryWl)->DenseRange(0, 2);

void BM_GratingTheoryWl_Baseline(benchmark::State &state)
{
    const Plain p(geometry(int(state.range(0))));
    std::vector<double> out(kPixels);
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i)
            out[i] = p.wavelength(p.pixelPosition(i));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    countPixels(state);
}
BENCHMARK(BM_GratingTheoryWl_Baseline)->DenseRange(0, 2);

// ---- the wavelength map: 2048 elements, 1024 bins -------------------------

void BM_GratingVmap(benchmark::State &state)
{
    Grating g = grating(geometry(int(state.range(0))));
    for (auto _ : state) {
        const int status = g.calculate_vmap();
        benchmark::DoNotOptimize(status);
    }
    if (g.calculate_vmap() != 0)
        state.SkipWithError("the map was refused");
    state.SetItemsProcessed(state.iterations() * (kPixels + kBins));
}
BENCHMARK(BM_GratingVmap)->DenseRange(0, 2);

// Element centres, their upper edges, and one forward walk over them for the
// bins, with the checks calculate_vmap makes.
int plainMap(const Plain &p, const Geometry &geometry, std::vector<double> &upper, QVector<int> &map)
{
    upper.assign(kPixels, 0.0);
    double previous = p.wavelength(p.pixelPosition(0));
    const double first = previous;
    double second = 0.0;
    for (int i = 1; i < kPixels; ++i) {
        const double center = p.wavelength(p.pixelPosition(i));
        if (!std::isfinite(center) || !(center > previous))
            return -1;
        if (i == 1)
            second = center;
        upper[i - 1] = previous + (center - previous) * 0.5;
        if (i == kPixels - 1)
            upper[i] = center + (center - previous) * 0.5;
        previous = center;
    }
    const double lowerEdge = first - (second - first) * 0.5;
    const double binStart = geometry.start - geometry.delta * 0.5;
    const double lastUpper = geometry.start + geometry.delta * 0.5 + (kBins - 1) * geometry.delta;
    if (!(binStart >= lowerEdge) || !(lastUpper <= upper.back()))
        return -1;
    map = QVector<int>(kBins);
    int *out = map.data();
    int element = 0;
    for (int k = 0; k < kBins; ++k) {
        const double lower = binStart + k * geometry.delta;
        while (element < kPixels - 1 && !(upper[element] > lower))
            ++element;
        out[k] = element;
    }
    return 0;
}

void BM_GratingVmap_Baseline(benchmark::State &state)
{
    const Geometry geometryValues = geometry(int(state.range(0)));
    const Plain p(geometryValues);
    std::vector<double> upper;
    QVector<int> map;
    for (auto _ : state) {
        upper = std::vector<double>();
        const int status = plainMap(p, geometryValues, upper, map);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(map.data());
    }
    if (plainMap(p, geometryValues, upper, map) != 0)
        state.SkipWithError("the map was refused");
    state.SetItemsProcessed(state.iterations() * (kPixels + kBins));
}
BENCHMARK(BM_GratingVmap_Baseline)->DenseRange(0, 2);

// The map's cost per element and bin stays flat from 512 elements (256 bins)
// to 32767 elements (16383 bins): linear in elements plus bins. Forward, the
// bins 0.25 nm apart over as many narrower elements (the pixel width scaled
// to keep the detector's span).
void BM_GratingVmapScaling(benchmark::State &state)
{
    const int elements = int(state.range(0));
    Geometry geometryValues = geometry(2);
    geometryValues.pixelWidth = 0.014 * kPixels / elements;
    geometryValues.alignmentPixel = elements / 2;
    geometryValues.delta = 0.25 * kPixels / elements;
    Grating g = grating(geometryValues);
    g.setSensorElements(elements);
    g.setPixelCount(elements / 2);
    for (auto _ : state) {
        const int status = g.calculate_vmap();
        benchmark::DoNotOptimize(status);
    }
    if (g.calculate_vmap() != 0)
        state.SkipWithError("the map was refused");
    state.SetItemsProcessed(state.iterations() * (elements + elements / 2));
}
BENCHMARK(BM_GratingVmapScaling)->Arg(512)->Arg(2048)->Arg(8192)->Arg(32767);

} // namespace
