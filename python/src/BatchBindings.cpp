// Batch entry points over 2-D NumPy arrays: one spectrum or waveform a row,
// all on one grid. Each loops in C++ with the GIL released, so that threads
// of one process (and Dask's workers) run in parallel; a row that has no
// result gets NaN and its status code instead of an exception.
#include "Bindings.h"

#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/FlickerStandards.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace LumetraPython {

using namespace Lumetra;

Flicker analyseFlicker(QVector<double> samples, double samplingInterval, double maximumSearchFrequency);

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A batch of spectra on one grid: rows × points, contiguous.
struct SpectrumBatch {
    const double *data = nullptr;
    py::ssize_t rows = 0;
    int points = 0;
    double start = 0.0;
    double end = 0.0;
    double delta = 0.0;
};

SpectrumBatch spectrumBatch(const DoubleArray &amplitudes, double start, double end, double delta)
{
    requireMatrix(amplitudes, "amplitudes");
    const int n = requireGrid(start, end, delta);
    if (amplitudes.shape(1) != n)
        raise(Error::InvalidInput,
              "the grid has " + std::to_string(n) + " points, the rows " + std::to_string(amplitudes.shape(1)));
    return SpectrumBatch{amplitudes.data(), amplitudes.shape(0), n, start, end, delta};
}

// Calls f(row, spectrum) for every row, reusing one amplitude buffer (the
// spectrum shares it and is gone before the next row is copied in); a row
// holding a non-finite amplitude goes to skip(row) instead, since the
// library's colorimetry gives zeros for it, which are no result.
template <typename F, typename G>
void forEachSpectrum(const SpectrumBatch &batch, F &&f, G &&skip)
{
    QVector<double> buffer(batch.points);
    for (py::ssize_t r = 0; r < batch.rows; ++r) {
        const double *row = batch.data + r * batch.points;
        bool finite = true;
        for (int i = 0; i < batch.points; ++i)
            finite &= std::isfinite(row[i]);
        if (!finite) {
            skip(r);
            continue;
        }
        std::copy(row, row + batch.points, buffer.data());
        const Spectrum spectrum(batch.start, batch.end, batch.delta, buffer);
        f(r, spectrum);
    }
}

enum class Space { xy, uv, upvp };

Space space(const std::string &name)
{
    if (name == "xy")
        return Space::xy;
    if (name == "uv")
        return Space::uv;
    if (name == "upvp")
        return Space::upvp;
    raise(Error::InvalidInput, "unknown chromaticity space '" + name + "' (xy, uv or upvp)");
}

QPointF chromaticity(Space s, double X, double Y, double Z)
{
    switch (s) {
    case Space::uv:
        return CIE::XYZ_to_uv(X, Y, Z);
    case Space::upvp:
        return CIE::XYZ_to_upvp(X, Y, Z);
    case Space::xy:
        break;
    }
    return CIE::XYZ_to_xy(X, Y, Z);
}

// CCT, Duv and flag of a uv point into row r of the outputs.
void cctInto(double u, double v, int method, py::ssize_t r, double *cct, double *duv, std::int8_t *flag)
{
    double t = 0.0;
    double mired = 0.0;
    double d = 0.0;
    const CCT::WarningFlag w = searchCct(u, v, method, t, mired, d);
    flag[r] = static_cast<std::int8_t>(w);
    if (w == CCT::OutOfRange) {
        cct[r] = kNaN;
        duv[r] = kNaN;
    } else {
        cct[r] = t;
        duv[r] = d;
    }
}

py::array_t<double> xyzOf(const SpectrumBatch &batch, ColorMatchingFunctionType observer)
{
    py::array_t<double> out({batch.rows, py::ssize_t(3)});
    double *o = out.mutable_data();
    {
        py::gil_scoped_release release;
        forEachSpectrum(
            batch,
            [&](py::ssize_t r, const Spectrum &s) {
                const Tristimulus t = s.toTristimulus(observer);
                o[3 * r] = t.X();
                o[3 * r + 1] = t.Y();
                o[3 * r + 2] = t.Z();
            },
            [&](py::ssize_t r) { o[3 * r] = o[3 * r + 1] = o[3 * r + 2] = kNaN; });
    }
    return out;
}

py::array_t<double> chromaticityOfXyz(const DoubleArray &xyz, const SpaceName &spaceName)
{
    requireMatrix(xyz, "xyz");
    if (xyz.shape(1) != 3)
        raise(Error::InvalidInput, "xyz must have three columns X, Y, Z");
    const Space s = space(spaceName);
    const py::ssize_t rows = xyz.shape(0);
    py::array_t<double> out({rows, py::ssize_t(2)});
    const double *in = xyz.data();
    double *o = out.mutable_data();
    {
        py::gil_scoped_release release;
        for (py::ssize_t r = 0; r < rows; ++r) {
            const QPointF p = chromaticity(s, in[3 * r], in[3 * r + 1], in[3 * r + 2]);
            o[2 * r] = p.x();
            o[2 * r + 1] = p.y();
        }
    }
    return out;
}

} // namespace

void registerBatch(py::module_ &parent)
{
    py::module_ m = parent.def_submodule("_batch", "Batch entry points; see lumetra.batch.");

    m.def(
        "on_grid",
        [](const DoubleArray &amplitudes, const DoubleArray &wavelengths, double step) {
            requireMatrix(amplitudes, "amplitudes");
            const SampleGrid g = sampleGrid(wavelengths, step);
            if (amplitudes.shape(1) != wavelengths.size())
                raise(Error::InvalidInput,
                      "the rows have " + std::to_string(amplitudes.shape(1)) + " values, the wavelengths "
                          + std::to_string(wavelengths.size()));
            const py::ssize_t rows = amplitudes.shape(0);
            const py::ssize_t n = wavelengths.size();
            py::array_t<double> out({rows, py::ssize_t(g.points)});
            const double *in = amplitudes.data();
            const double *w = wavelengths.data();
            double *o = out.mutable_data();
            {
                py::gil_scoped_release release;
                for (py::ssize_t r = 0; r < rows; ++r)
                    resampleSamples(g, w, in + r * n, n, o + r * g.points);
            }
            return py::make_tuple(out, g.start, g.end, g.delta);
        },
        py::arg("amplitudes"), py::arg("wavelengths"), py::arg("step") = 0.0);

    m.def(
        "tristimulus",
        [](const DoubleArray &amplitudes, double start, double end, double delta, ColorMatchingFunctionType observer) {
            return xyzOf(spectrumBatch(amplitudes, start, end, delta), observer);
        },
        py::arg("amplitudes"), py::arg("start"), py::arg("end"), py::arg("delta"), py::arg("observer") = CIE1931);

    m.def(
        "chromaticity",
        [](const DoubleArray &amplitudes, double start, double end, double delta, ColorMatchingFunctionType observer,
           const SpaceName &spaceName) {
            const Space s = space(spaceName);
            const SpectrumBatch batch = spectrumBatch(amplitudes, start, end, delta);
            py::array_t<double> out({batch.rows, py::ssize_t(2)});
            double *o = out.mutable_data();
            {
                py::gil_scoped_release release;
                forEachSpectrum(
                    batch,
                    [&](py::ssize_t r, const Spectrum &spectrum) {
                        const Tristimulus t = spectrum.toTristimulus(observer);
                        const QPointF p = chromaticity(s, t.X(), t.Y(), t.Z());
                        o[2 * r] = p.x();
                        o[2 * r + 1] = p.y();
                    },
                    [&](py::ssize_t r) { o[2 * r] = o[2 * r + 1] = kNaN; });
            }
            return out;
        },
        py::arg("amplitudes"), py::arg("start"), py::arg("end"), py::arg("delta"), py::arg("observer") = CIE1931,
        py::arg("space") = "xy");

    m.def("xyz_to_chromaticity", &chromaticityOfXyz, py::arg("xyz"), py::arg("space") = "xy");

    m.def(
        "cct",
        [](const DoubleArray &amplitudes, double start, double end, double delta, const CctMethod &methodName) {
            const int method = cctMethod(methodName);
            const SpectrumBatch batch = spectrumBatch(amplitudes, start, end, delta);
            py::array_t<double> cct(batch.rows);
            py::array_t<double> duv(batch.rows);
            py::array_t<std::int8_t> flag(batch.rows);
            double *c = cct.mutable_data();
            double *d = duv.mutable_data();
            std::int8_t *f = flag.mutable_data();
            {
                py::gil_scoped_release release;
                forEachSpectrum(
                    batch,
                    [&](py::ssize_t r, const Spectrum &s) {
                        const QPointF uv = s.toTristimulus(CIE1931).CIEuv();
                        cctInto(uv.x(), uv.y(), method, r, c, d, f);
                    },
                    [&](py::ssize_t r) {
                        c[r] = d[r] = kNaN;
                        f[r] = static_cast<std::int8_t>(CCT::OutOfRange);
                    });
            }
            return py::make_tuple(cct, duv, flag);
        },
        py::arg("amplitudes"), py::arg("start"), py::arg("end"), py::arg("delta"), py::arg("method") = "table");

    m.def(
        "cct_from_chromaticity",
        [](const DoubleArray &points, const SpaceName &spaceName, const CctMethod &methodName) {
            const int method = cctMethod(methodName);
            requireMatrix(points, "points");
            if (points.shape(1) != 2)
                raise(Error::InvalidInput, "points must have two columns");
            const Space s = space(spaceName);
            const py::ssize_t rows = points.shape(0);
            py::array_t<double> cct(rows);
            py::array_t<double> duv(rows);
            py::array_t<std::int8_t> flag(rows);
            const double *in = points.data();
            double *c = cct.mutable_data();
            double *d = duv.mutable_data();
            std::int8_t *f = flag.mutable_data();
            {
                py::gil_scoped_release release;
                for (py::ssize_t r = 0; r < rows; ++r) {
                    const QPointF p(in[2 * r], in[2 * r + 1]);
                    const QPointF uv = s == Space::xy ? CIE::xy_to_uv(p) : s == Space::upvp ? CIE::upvp_to_uv(p) : p;
                    cctInto(uv.x(), uv.y(), method, r, c, d, f);
                }
            }
            return py::make_tuple(cct, duv, flag);
        },
        py::arg("points"), py::arg("space") = "xy", py::arg("method") = "table");

    m.def(
        "cri",
        [](const DoubleArray &amplitudes, double start, double end, double delta, double referenceTemperature) {
            const SpectrumBatch batch = spectrumBatch(amplitudes, start, end, delta);
            const int indices = CRI::maximumIndices();
            py::array_t<double> ra(batch.rows);
            py::array_t<double> r({batch.rows, py::ssize_t(indices)});
            py::array_t<std::int8_t> flag(batch.rows);
            double *a = ra.mutable_data();
            double *ri = r.mutable_data();
            std::int8_t *f = flag.mutable_data();
            {
                py::gil_scoped_release release;
                const Spectrum noReference;
                forEachSpectrum(
                    batch,
                    [&](py::ssize_t row, const Spectrum &s) {
                        CRI cri(s, noReference, referenceTemperature);
                        const CRI::ErrorFlag e = cri.calculate();
                        f[row] = static_cast<std::int8_t>(e);
                        const bool ok = e == CRI::Success && cri.length() == indices;
                        a[row] = ok ? cri.average() : kNaN;
                        for (int i = 0; i < indices; ++i)
                            ri[row * indices + i] = ok ? cri.at(i) : kNaN;
                    },
                    [&](py::ssize_t row) {
                        // The library reads a spectrum without a colour temperature so.
                        f[row] = static_cast<std::int8_t>(CRI::InvalidTemperature);
                        a[row] = kNaN;
                        for (int i = 0; i < indices; ++i)
                            ri[row * indices + i] = kNaN;
                    });
            }
            return py::make_tuple(ra, r, flag);
        },
        py::arg("amplitudes"), py::arg("start"), py::arg("end"), py::arg("delta"),
        py::arg("reference_temperature") = CRI::defaultReferenceColorTemperature());

    m.def(
        "alpha_opic",
        [](const DoubleArray &amplitudes, double start, double end, double delta) {
            const SpectrumBatch batch = spectrumBatch(amplitudes, start, end, delta);
            constexpr int q = AlphaOpic::quantityCount;
            py::array_t<double> illuminance(batch.rows);
            py::array_t<double> irradiance({batch.rows, py::ssize_t(q)});
            py::array_t<double> efficacy({batch.rows, py::ssize_t(q)});
            py::array_t<double> edi({batch.rows, py::ssize_t(q)});
            py::array_t<double> der({batch.rows, py::ssize_t(q)});
            py::array_t<std::int8_t> flags(batch.rows);
            py::array_t<std::int8_t> status(batch.rows);
            double *ev = illuminance.mutable_data();
            double *ee = irradiance.mutable_data();
            double *k = efficacy.mutable_data();
            double *e = edi.mutable_data();
            double *g = der.mutable_data();
            std::int8_t *f = flags.mutable_data();
            std::int8_t *st = status.mutable_data();
            {
                py::gil_scoped_release release;
                forEachSpectrum(
                    batch,
                    [&](py::ssize_t r, const Spectrum &s) {
                        const AlphaOpic a(s);
                        f[r] = static_cast<std::int8_t>(a.flags());
                        st[r] = static_cast<std::int8_t>(a.status());
                        const bool valid = a.isValid();
                        const bool ratios = valid && a.isRatioDefined();
                        ev[r] = valid ? a.illuminance() : kNaN;
                        for (int i = 0; i < q; ++i) {
                            const auto quantity = static_cast<AlphaOpic::Quantity>(i);
                            ee[r * q + i] = valid ? a.irradiance(quantity) : kNaN;
                            e[r * q + i] = valid ? a.equivalentDaylightIlluminance(quantity) : kNaN;
                            k[r * q + i] = ratios ? a.efficacy(quantity) : kNaN;
                            g[r * q + i] = ratios ? a.daylightEfficacyRatio(quantity) : kNaN;
                        }
                    },
                    [&](py::ssize_t r) {
                        // As the library flags a non-finite amplitude.
                        f[r] = static_cast<std::int8_t>(AlphaOpic::RatioUndefined);
                        st[r] = static_cast<std::int8_t>(MeasureNonFiniteValue);
                        ev[r] = kNaN;
                        for (int i = 0; i < q; ++i)
                            ee[r * q + i] = e[r * q + i] = k[r * q + i] = g[r * q + i] = kNaN;
                    });
            }
            py::dict result;
            result["illuminance"] = illuminance;
            result["irradiance"] = irradiance;
            result["efficacy"] = efficacy;
            result["edi"] = edi;
            result["der"] = der;
            result["flags"] = flags;
            result["status"] = status;
            return result;
        },
        py::arg("amplitudes"), py::arg("start"), py::arg("end"), py::arg("delta"));

    m.def(
        "color_fidelity",
        [](const DoubleArray &amplitudes, double start, double end, double delta) {
            const SpectrumBatch batch = spectrumBatch(amplitudes, start, end, delta);
            py::array_t<double> rf(batch.rows);
            py::array_t<double> rg(batch.rows);
            py::array_t<std::int8_t> flag(batch.rows);
            double *f = rf.mutable_data();
            double *g = rg.mutable_data();
            std::int8_t *e = flag.mutable_data();
            {
                py::gil_scoped_release release;
                forEachSpectrum(
                    batch,
                    [&](py::ssize_t r, const Spectrum &s) {
                        const ColorFidelity c(s);
                        e[r] = static_cast<std::int8_t>(c.error());
                        const bool ok = c.error() == MeasureOk;
                        f[r] = ok ? c.Rf() : kNaN;
                        g[r] = ok ? c.Rg() : kNaN;
                    },
                    [&](py::ssize_t r) {
                        e[r] = static_cast<std::int8_t>(MeasureNonFiniteValue);
                        f[r] = g[r] = kNaN;
                    });
            }
            return py::make_tuple(rf, rg, flag);
        },
        py::arg("amplitudes"), py::arg("start"), py::arg("end"), py::arg("delta"));

    m.def(
        "flicker",
        [](const DoubleArray &waveforms, double samplingRate, double maximumSearchFrequency) {
            requireMatrix(waveforms, "waveforms");
            const double interval = requireRate(samplingRate);
            requireSearchFrequency(maximumSearchFrequency);
            if (waveforms.shape(1) < 2)
                raise(Error::InvalidInput, "a waveform needs at least two samples");
            const py::ssize_t rows = waveforms.shape(0);
            const int points = static_cast<int>(waveforms.shape(1));
            const char *names[] = {"flicker_frequency", "percent_flicker", "flicker_index", "modulation_amplitude",
                                   "flicker_level"};
            constexpr int kFigures = 5;
            py::array_t<double> figures[kFigures] = {py::array_t<double>(rows), py::array_t<double>(rows),
                                                     py::array_t<double>(rows), py::array_t<double>(rows),
                                                     py::array_t<double>(rows)};
            double *out[kFigures];
            for (int i = 0; i < kFigures; ++i)
                out[i] = figures[i].mutable_data();
            py::array_t<std::int8_t> status(rows);
            std::int8_t *st = status.mutable_data();
            const double *in = waveforms.data();
            {
                py::gil_scoped_release release;
                for (py::ssize_t r = 0; r < rows; ++r) {
                    if (!allFinite(in + r * points, points)) {
                        // The analysis would give an OK record of zeros for it.
                        for (int i = 0; i < kFigures; ++i)
                            out[i][r] = kNaN;
                        st[r] = static_cast<std::int8_t>(kFlickerNonFiniteSample);
                        continue;
                    }
                    QVector<double> samples(points);
                    std::copy(in + r * points, in + (r + 1) * points, samples.data());
                    const Flicker f = analyseFlicker(std::move(samples), interval, maximumSearchFrequency);
                    out[0][r] = f.flickerFrequency();
                    out[1][r] = f.percentFlicker();
                    out[2][r] = f.flickerIndex();
                    out[3][r] = f.flickerModulationAmplitude();
                    out[4][r] = f.flickerLevel();
                    st[r] = static_cast<std::int8_t>(f.status());
                }
            }
            py::dict result;
            for (int i = 0; i < kFigures; ++i)
                result[names[i]] = figures[i];
            result["status"] = status;
            return result;
        },
        py::arg("waveforms"), py::arg("sampling_rate"),
        py::arg("max_search_frequency") = Flicker::defaultMaximumFlickerSearchFrequency);

    m.def(
        "flicker_standards",
        [](const DoubleArray &waveforms, double samplingRate, double fundamental) {
            requireMatrix(waveforms, "waveforms");
            requireRate(samplingRate);
            const py::ssize_t rows = waveforms.shape(0);
            const int points = static_cast<int>(waveforms.shape(1));
            const char *names[] = {"fundamental_frequency",    "percent_flicker",           "flicker_index",
                                   "ieee1789_low_risk_margin", "ieee1789_no_effect_margin", "svm"};
            const char *statusNames[] = {"ies_status", "ieee1789_region", "ieee1789_status", "svm_status"};
            constexpr int kFigures = 6;
            constexpr int kStatuses = 4;
            std::vector<py::array_t<double>> figures;
            std::vector<py::array_t<std::int8_t>> statuses;
            for (int i = 0; i < kFigures; ++i)
                figures.emplace_back(rows);
            for (int i = 0; i < kStatuses; ++i)
                statuses.emplace_back(rows);
            double *out[kFigures];
            std::int8_t *st[kStatuses];
            for (int i = 0; i < kFigures; ++i)
                out[i] = figures[i].mutable_data();
            for (int i = 0; i < kStatuses; ++i)
                st[i] = statuses[i].mutable_data();
            const double *in = waveforms.data();
            {
                py::gil_scoped_release release;
                for (py::ssize_t r = 0; r < rows; ++r) {
                    QVector<double> samples(points);
                    std::copy(in + r * points, in + (r + 1) * points, samples.data());
                    const FlickerStandards f(samplingRate, std::move(samples), fundamental);
                    out[0][r] = f.fundamentalFrequency();
                    out[1][r] = f.percentFlicker();
                    out[2][r] = f.flickerIndex();
                    out[3][r] = f.ieee1789LowRiskMargin();
                    out[4][r] = f.ieee1789NoEffectMargin();
                    out[5][r] = f.svm();
                    st[0][r] = static_cast<std::int8_t>(f.iesStatus());
                    st[1][r] = static_cast<std::int8_t>(f.ieee1789Region());
                    st[2][r] = static_cast<std::int8_t>(f.ieee1789Status());
                    st[3][r] = static_cast<std::int8_t>(f.svmStatus());
                }
            }
            py::dict result;
            for (int i = 0; i < kFigures; ++i)
                result[names[i]] = figures[i];
            for (int i = 0; i < kStatuses; ++i)
                result[statusNames[i]] = statuses[i];
            return result;
        },
        py::arg("waveforms"), py::arg("sampling_rate"), py::arg("fundamental") = 0.0);
}

} // namespace LumetraPython
