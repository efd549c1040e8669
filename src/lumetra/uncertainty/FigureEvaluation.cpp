#include "lumetra/uncertainty/FigureEvaluation_p.h"

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/StandardTables.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/UncertaintyOptions.h>

#include "lumetra/internal/Constants_p.h"
#include "lumetra/internal/GridTableCache_p.h"
#include "lumetra/internal/HalfArea_p.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Lumetra {
namespace UncertaintyDetail {

int groupOf(int f)
{
    if (isTristimulusFigure(f))
        return GroupTristimulus;
    if (f == FigureCentroid)
        return GroupCentroid;
    if (f < FigureRa)
        return GroupAlphaOpic;
    if (f < FigureRf)
        return GroupRendering;
    return GroupFidelity;
}

int groupsOf(const std::vector<int> &figures)
{
    int groups = 0;
    for (int f : figures) {
        groups |= groupOf(f);
        if (f == FigureDominantWavelength || f == FigurePurity)
            groups |= GroupDominant;
        if (f == FigureCCTOhno || f == FigureDuvOhno)
            groups |= GroupOhno;
    }
    return groups;
}

namespace {

void set(FigureValues &out, int f, double value, bool defined, int flag = 0)
{
    out.value[f] = value;
    out.defined[f] = defined && std::isfinite(value);
    out.flag[f] = flag;
}

std::vector<double> onGrid(const Spectrum &table, const Spectrum &grid)
{
    const int n = grid.length();
    const Spectrum ones(grid.start(), grid.end(), grid.delta(), 1.0);
    const QVector<double> product = (ones * table).data();
    std::vector<double> out(n, 0.0);
    std::copy(product.begin(), product.begin() + std::min(n, int(product.size())), out.begin());
    return out;
}

void appendRow(std::vector<double> &w, const std::vector<double> &row, double scale)
{
    for (double x : row)
        w.push_back(x * scale);
}

void appendProductRow(std::vector<double> &w, const std::vector<double> &a, const std::vector<double> &b, double scale)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        w.push_back(a[i] * b[i] * scale);
}

} // namespace

void cctFromUv(double u, double v, FigureValues &out)
{
    double cct = 0.0, mired = 0.0, duv = 0.0;
    const CCT::WarningFlag flag = CCT::uv_to_CCT(u, v, cct, mired, duv);
    const bool ok = flag != CCT::OutOfRange;
    set(out, FigureCCT, cct, ok, flag);
    set(out, FigureDuv, duv, ok, flag);
}

void ohnoFromUv(double u, double v, FigureValues &out)
{
    double cct = 0.0, duv = 0.0;
    const CCT::WarningFlag flag = AccurateCCT::uv_to_CCT(u, v, AccurateCCT::Ohno2014, cct, duv);
    const bool ok = flag != CCT::OutOfRange;
    set(out, FigureCCTOhno, cct, ok, flag);
    set(out, FigureDuvOhno, duv, ok, flag);
}

void centroidOf(const double *a, int n, double start, double delta, FigureValues &out)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += a[i];
    bool found = false;
    const double position = sum * delta > 0.0
        ? Internal::halfAreaPosition(a, n, 0, n - 1, n, Internal::HalfAreaTenth::SampleOverThousand, &found)
        : 0.0;
    const double wavelength = start + position * delta;
    const double end = start + (n - 1) * delta;
    set(out, FigureCentroid, found ? wavelength : 0.0, found && wavelength >= start && wavelength <= end);
}

bool centroidSensitivities(const double *a, int n, double delta, std::vector<double> &g)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += a[i];
    if (!(sum * delta > 0.0) || !std::isfinite(sum))
        return false;
    const double half = 0.5 * sum;
    double below = 0.0;
    int b = 0;
    while (b < n && !(below + a[b] >= half && a[b] > 0.0))
        below += a[b++];
    if (b == n)
        return false;
    const double f = (half - below) / a[b];
    g.assign(std::size_t(n), 0.0);
    for (int i = 0; i < n; ++i)
        g[std::size_t(i)] = delta * (i < b ? -0.5 : i == b ? 0.5 - f : 0.5) / a[b];
    return true;
}

void dominantFromXy(double x, double y, const UncertaintyOptions &options, FigureValues &out)
{
    const DominantWavelength dw(options.observer(), options.whiteX(), options.whiteY(), x, y);
    const bool ok = dw.error() == DominantWavelength::NoError || dw.error() == DominantWavelength::PurityAboveLimit;
    set(out, FigureDominantWavelength, dw.dominantWavelength(), ok, dw.error());
    set(out, FigurePurity, dw.purity(), ok, dw.error());
}

void figuresFromTristimulus(double X, double Y, double Z, const UncertaintyOptions &options, bool dominant, bool ohno,
                            FigureValues &out)
{
    set(out, FigureX, X, true);
    set(out, FigureY, Y, true);
    set(out, FigureZ, Z, true);
    const double sum = X + Y + Z;
    const bool chromatic = std::isfinite(sum) && sum != 0.0;
    const QPointF xy = CIE::XYZ_to_xy(X, Y, Z);
    const QPointF uv = CIE::XYZ_to_uv(X, Y, Z);
    const QPointF upvp = CIE::XYZ_to_upvp(X, Y, Z);
    set(out, Figure_x, xy.x(), chromatic);
    set(out, Figure_y, xy.y(), chromatic);
    set(out, Figure_u, uv.x(), chromatic);
    set(out, Figure_v, uv.y(), chromatic);
    set(out, Figure_up, upvp.x(), chromatic);
    set(out, Figure_vp, upvp.y(), chromatic);
    if (chromatic) {
        cctFromUv(uv.x(), uv.y(), out);
    } else {
        set(out, FigureCCT, 0.0, false, CCT::OutOfRange);
        set(out, FigureDuv, 0.0, false, CCT::OutOfRange);
    }
    if (chromatic && ohno) {
        ohnoFromUv(uv.x(), uv.y(), out);
    } else {
        set(out, FigureCCTOhno, 0.0, false, CCT::OutOfRange);
        set(out, FigureDuvOhno, 0.0, false, CCT::OutOfRange);
    }
    if (chromatic && dominant) {
        dominantFromXy(xy.x(), xy.y(), options, out);
    } else {
        set(out, FigureDominantWavelength, 0.0, false, DominantWavelength::CoincidentPoints);
        set(out, FigurePurity, 0.0, false, DominantWavelength::CoincidentPoints);
    }
}

void evaluateFigures(const Spectrum &spectrum, int groups, const UncertaintyOptions &options, FigureValues &out)
{
    if (groups & GroupTristimulus) {
        const Tristimulus t = spectrum.toTristimulus(options.observer());
        figuresFromTristimulus(t.X(), t.Y(), t.Z(), options, (groups & GroupDominant) != 0, (groups & GroupOhno) != 0,
                               out);
        double energy = 0.0, photons = 0.0;
        const bool ok = spectrum.radiometricEnergy(energy, photons);
        set(out, FigureRadiantEnergy, energy, ok);
        set(out, FigurePhotonRate, photons, ok);
    }
    if (groups & GroupCentroid) {
        const QVector<double> a = spectrum.data();
        centroidOf(a.constData(), spectrum.isValid() ? a.size() : 0, spectrum.start(), spectrum.delta(), out);
    }
    if (groups & GroupAlphaOpic) {
        const AlphaOpic a(spectrum, options.radiometricType());
        const bool ok = a.status() != MeasureInvalidSpectrum && a.status() != MeasureNonFiniteValue;
        for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
            const AlphaOpic::Quantity quantity = AlphaOpic::Quantity(q);
            set(out, FigureAlphaOpicIrradiance + q, a.irradiance(quantity), ok, a.flags());
            set(out, FigureEquivalentDaylightIlluminance + q, a.equivalentDaylightIlluminance(quantity),
                ok && a.isRatioDefined(), a.flags());
            set(out, FigureDaylightEfficacyRatio + q, a.daylightEfficacyRatio(quantity), ok && a.isRatioDefined(),
                a.flags());
        }
    }
    if (groups & GroupRendering) {
        const CRI cri(spectrum, Spectrum());
        const bool ok = cri.errorFlag() == CRI::Success;
        set(out, FigureRa, cri.average(), ok, cri.errorFlag());
        for (int i = 0; i < CRI::maximumIndices(); ++i)
            set(out, FigureR1 + i, ok && i < cri.length() ? cri.at(i) : 0.0, ok, cri.errorFlag());
    }
    if (groups & GroupFidelity) {
        const ColorFidelity fidelity(spectrum);
        const MeasureStatus e = fidelity.error();
        set(out, FigureRf, fidelity.Rf(), e == MeasureOk || e == MeasureEmptyHueBin, e);
        set(out, FigureRg, fidelity.Rg(), e == MeasureOk, e);
    }
}

namespace {

void appendTristimulusRows(std::vector<double> &w, const Spectrum &spectrum, ColorMatchingFunctionType o)
{
    const double km = Internal::kMaximumLuminousEfficacy * spectrum.delta();
    const int n = spectrum.length();
    appendRow(w, onGrid(StandardTables::xBar(o), spectrum), km);
    appendRow(w, onGrid(StandardTables::yBar(o), spectrum), km);
    appendRow(w, onGrid(StandardTables::zBar(o), spectrum), km);
    for (int i = 0; i < n; ++i)
        w.push_back(spectrum.delta());
    for (int i = 0; i < n; ++i)
        w.push_back(Internal::kPhotonFactor * spectrum.delta() * (spectrum.start() + i * spectrum.delta()));
}

// Grid tables of the GUM's tristimulus rows: this kind plus the observer.
constexpr int kTristimulusWeightsKind = 300;

std::shared_ptr<const Internal::GridTables> makeTristimulusWeights(const Internal::GridKey &key)
{
    auto tables = std::make_shared<Internal::GridTables>();
    tables->values.reserve(std::size_t(5) * key.n);
    appendTristimulusRows(tables->values, Spectrum(key.start, key.end, key.delta, 1.0),
                          ColorMatchingFunctionType(key.kind - kTristimulusWeightsKind));
    tables->values.resize(std::size_t(5) * key.n, 0.0);
    return tables;
}

} // namespace

const double *tristimulusWeights(const Spectrum &spectrum, ColorMatchingFunctionType observer,
                                 std::shared_ptr<const Internal::GridTables> &hold)
{
    const int n = spectrum.length();
    const Internal::GridKey key{kTristimulusWeightsKind + int(observer), spectrum.start(), spectrum.end(),
                                spectrum.delta(), n};
    const Internal::GridTables *tables = Internal::gridTables(key, sizeof(double) * 5 * std::size_t(n),
                                                              makeTristimulusWeights, hold, true);
    if (!tables)
        throw std::bad_alloc();
    return tables->values.data();
}

std::vector<double> groupWeights(int group, const Spectrum &spectrum, const UncertaintyOptions &options, int &rows)
{
    std::vector<double> w;
    const double km = Internal::kMaximumLuminousEfficacy * spectrum.delta();
    const int n = spectrum.length();
    switch (group) {
    case GroupTristimulus:
        appendTristimulusRows(w, spectrum, options.observer());
        break;
    case GroupAlphaOpic:
        for (int q = 0; q < StandardTables::alphaOpicActionSpectrumCount; ++q)
            appendRow(w, onGrid(StandardTables::alphaOpicActionSpectrum(q), spectrum), spectrum.delta());
        appendRow(w, onGrid(StandardTables::yBar(CIE1931), spectrum), km);
        break;
    case GroupRendering: {
        const std::vector<double> x = onGrid(StandardTables::xBar(CIE1931), spectrum);
        const std::vector<double> y = onGrid(StandardTables::yBar(CIE1931), spectrum);
        const std::vector<double> z = onGrid(StandardTables::zBar(CIE1931), spectrum);
        appendRow(w, x, km);
        appendRow(w, y, km);
        appendRow(w, z, km);
        for (int s = 0; s < StandardTables::testColorSampleCount; ++s) {
            const std::vector<double> r = onGrid(StandardTables::testColorSample(s), spectrum);
            appendProductRow(w, r, x, km);
            appendProductRow(w, r, y, km);
            appendProductRow(w, r, z, km);
        }
        break;
    }
    case GroupFidelity: {
        for (ColorMatchingFunctionType o : {CIE1931, CIE1964}) {
            appendRow(w, onGrid(StandardTables::xBar(o), spectrum), km);
            appendRow(w, onGrid(StandardTables::yBar(o), spectrum), km);
            appendRow(w, onGrid(StandardTables::zBar(o), spectrum), km);
        }
        const std::vector<double> x = onGrid(StandardTables::xBar(CIE1964), spectrum);
        const std::vector<double> y = onGrid(StandardTables::yBar(CIE1964), spectrum);
        const std::vector<double> z = onGrid(StandardTables::zBar(CIE1964), spectrum);
        for (int s = 0; s < StandardTables::colorEvaluationSampleCount; ++s) {
            const std::vector<double> r = onGrid(StandardTables::colorEvaluationSample(s), spectrum);
            appendProductRow(w, r, x, km);
            appendProductRow(w, r, y, km);
            appendProductRow(w, r, z, km);
        }
        break;
    }
    default:
        break;
    }
    rows = n > 0 ? int(w.size() / std::size_t(n)) : 0;
    return w;
}

} // namespace UncertaintyDetail
} // namespace Lumetra
